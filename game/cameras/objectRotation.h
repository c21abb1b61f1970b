#pragma once
#include "engine/core/Behaviour.h"
#include "engine/data/Registry.h"
#include "engine/math/Vec3.h"

namespace hl {

// Spins its object about a world axis, `speed` degrees per second of game
// time: by default the world's forward (z) axis (a wheel or a fan seen face
// on); a turntable turns about the world's up axis instead.
class objectRotation : public Behaviour {
public:
    float speed = 1.0f;
    Vec3 axis = Vec3::forward();

    static void reflect(TypeBuilder<objectRotation>& t);

protected:
    void onAfterFrame() override;
};

}  // namespace hl
