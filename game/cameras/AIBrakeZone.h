#pragma once
#include "engine/core/Behaviour.h"
#include "engine/data/Registry.h"

namespace hl {

// A marker for a stretch of road where traffic should slow down. Nothing
// reads it yet; the speed is kept with the scene.
class AIBrakeZone : public Behaviour {
public:
    float targetSpeed = 50.0f;

    static void reflect(TypeBuilder<AIBrakeZone>& t);
};

}  // namespace hl
