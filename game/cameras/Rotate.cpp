#include "game/cameras/Rotate.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace hl {

void Rotate::onStart() { angle = transform().eulerAngles(); }

void Rotate::onFrame() {
    // The angle is kept here rather than read back each frame, so the turn
    // stays smooth through the Euler wrap-around.
    angle.y += kDegreesPerSecond * Time::deltaTime();
    transform().setEulerAngles(angle);
}

void Rotate::reflect(TypeBuilder<Rotate>&) {}

}  // namespace hl
