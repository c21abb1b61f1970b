#pragma once
#include "engine/core/Behaviour.h"
#include "engine/data/Registry.h"

namespace hl {

// Marks the wheel view point (low, beside a front wheel) on a truck's child object; the camera rig
// takes its local pose.
class WheelCamera : public Behaviour {
public:
    static void reflect(TypeBuilder<WheelCamera>& t);
};

}  // namespace hl
