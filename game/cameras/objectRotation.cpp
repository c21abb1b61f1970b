/*
 * Adds a small turn after each frame, leaving the object alone when the axis is too short to
 * normalize.
 */
#include "game/cameras/objectRotation.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Quat.h"

namespace hl {

void objectRotation::onAfterFrame() {
    Transform& t = transform();
    if (axis.lengthSquared() < 1e-12f) return;  // no axis to turn about
    // Multiplying on the left turns about the world's axis; the other order would use the object's
    // own.
    t.setRotation(Quat::angleAxis(speed * Time::deltaTime(), axis.normalized()) * t.rotation());
}

void objectRotation::reflect(TypeBuilder<objectRotation>& t) {
    t.field("speed", &objectRotation::speed, rules::range(-1e4, 1e4)).field("axis", &objectRotation::axis);
}

}  // namespace hl
