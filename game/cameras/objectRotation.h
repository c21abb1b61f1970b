#pragma once
#include "engine/core/Behaviour.h"
#include "engine/data/Registry.h"

namespace hl {

// Spins its object about the world's forward (z) axis, `speed` degrees per
// second of game time (a wheel or a fan seen face on).
class objectRotation : public Behaviour {
public:
    float speed = 1.0f;

    static void reflect(TypeBuilder<objectRotation>& t);

protected:
    void onAfterFrame() override;
};

}  // namespace hl
