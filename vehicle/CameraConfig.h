#pragma once
#include "engine/core/Component.h"
#include "engine/data/Registry.h"

namespace hl {

// Per-vehicle camera settings: a long rig wants the chase camera further
// back and higher than a small one. The camera rig reads them.
class CameraConfig : public Component {
public:
    float distance = 25;
    float height = 5;

    static void reflect(TypeBuilder<CameraConfig>& t);
};

}  // namespace hl
