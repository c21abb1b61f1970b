#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/data/Registry.h"
#include "vehicle/WheelSpec.h"

namespace hl {

// The axles of one look of a trailer. A trailer that comes in several
// lengths carries one of these on each look's object; the trailer rolls on
// the wheels of the look that is shown (positions in the trailer's frame).
class TrailerAxles : public Component {
public:
    std::vector<WheelSpec> wheels;

    static void reflect(TypeBuilder<TrailerAxles>& t);
};

}  // namespace hl
