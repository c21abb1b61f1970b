#include "game/cameras/objectRotation.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Quat.h"

namespace hl {

void objectRotation::onAfterFrame() {
    Transform& t = transform();
    t.setRotation(Quat::angleAxis(speed * Time::deltaTime(), Vec3::forward()) * t.rotation());
}

void objectRotation::reflect(TypeBuilder<objectRotation>& t) { t.field("speed", &objectRotation::speed); }

}  // namespace hl
