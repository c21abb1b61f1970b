#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/data/Registry.h"

namespace hl {

// The indicator lamps of a truck, left and right; the indicator routines of
// the game manager switch them.
class LightManager : public Behaviour {
public:
    std::vector<Ref<GameObject>> LightLeft;
    std::vector<Ref<GameObject>> LightRight;

    static void reflect(TypeBuilder<LightManager>& t);
};

}  // namespace hl
