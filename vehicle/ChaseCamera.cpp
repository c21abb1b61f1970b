#include "vehicle/ChaseCamera.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/render/Camera.h"

namespace hl {

namespace {
float approach(float rate, float dt) { return 1.0f - std::exp(-rate * dt); }

float lerpAngle(float from, float to, float t) {
    float d = std::fmod(to - from + 540.0f, 360.0f) - 180.0f;  // shortest way round
    return from + d * t;
}
}  // namespace

void ChaseCamera::onAfterFrame() {
    GameObject* car = playerCar.get();
    if (!car) return;
    const float dt = world().deltaTime();
    Transform& t = transform();
    const Vec3 target = car->transform().position();
    const Vec3 carForward = car->transform().forward();
    const float wantedYaw = std::atan2(carForward.x, carForward.z) * Quat::kRadToDeg;
    const float wantedHeight = target.y + height;

    // Start from where the camera is now, so a placement by someone else
    // (a camera point at the end of the intro) blends into the chase.
    Vec3 ahead = target - t.position();
    ahead.y = 0;
    float yaw = ahead.lengthSquared() > 1e-6f ? std::atan2(ahead.x, ahead.z) * Quat::kRadToDeg : wantedYaw;
    yaw = lerpAngle(yaw, wantedYaw, approach(rotationDamping, dt));
    float y = t.position().y;
    y += (wantedHeight - y) * approach(heightDamping, dt);

    Vec3 back = Quat::euler(0, yaw, 0) * Vec3::forward();
    Vec3 pos = target - back * distance;
    pos.y = y;
    t.setPosition(pos);
    t.lookAt(target + Vec3::up() * lookHeight);
    if (fieldOfView > 0)
        if (Camera* camera = gameObject().getComponent<Camera>()) camera->fieldOfView = fieldOfView;
}

void ChaseCamera::reflect(TypeBuilder<ChaseCamera>& t) {
    t.field("playerCar", &ChaseCamera::playerCar)
        .field("distance", &ChaseCamera::distance)
        .field("height", &ChaseCamera::height)
        .field("rotationDamping", &ChaseCamera::rotationDamping)
        .field("heightDamping", &ChaseCamera::heightDamping)
        .field("lookHeight", &ChaseCamera::lookHeight)
        .field("fieldOfView", &ChaseCamera::fieldOfView);
}

}  // namespace hl
