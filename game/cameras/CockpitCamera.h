#pragma once
#include "engine/core/Behaviour.h"
#include "engine/data/Registry.h"

namespace hl {

// Marks the cockpit view point on a truck's child object; the camera rig
// takes its local pose.
class CockpitCamera : public Behaviour {
public:
    static void reflect(TypeBuilder<CockpitCamera>& t);
};

}  // namespace hl
