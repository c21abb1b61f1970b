#include "vehicle/ChaseCamera.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/render/Camera.h"

namespace hl {

namespace {
float approach(float rate, float dt) { return 1.0f - std::exp(-rate * dt); }

// The remainder of x by 360 for x >= 0, as std::fmod gives it. Yaws come from
// atan2, so x lies in [180, 900] and one exact subtraction does; fmod is
// several times dearer and this runs every frame.
float wrap360(float x) {
    if (x >= 0.0f && x < 360.0f) return x;
    // Exact by Sterbenz's lemma: x - 360 for x in [360, 720], x - 720 for x in [720, 1440].
    if (x >= 360.0f && x < 720.0f) return x - 360.0f;
    if (x >= 720.0f && x < 1080.0f) return x - 720.0f;
    return std::fmod(x, 360.0f);
}

float lerpAngle(float from, float to, float t) {
    float d = wrap360(to - from + 540.0f) - 180.0f;  // shortest way round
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
    // The smoothing factors change only with the frame time or the rates.
    if (dt != factorsDt_ || rotationDamping != factorsRotation_ || heightDamping != factorsHeight_) {
        factorsDt_ = dt;
        factorsRotation_ = rotationDamping;
        factorsHeight_ = heightDamping;
        rotationFactor_ = approach(rotationDamping, dt);
        heightFactor_ = approach(heightDamping, dt);
    }

    // Start from where the camera is now, so a placement by someone else
    // (a camera point at the end of the intro) blends into the chase.
    const Vec3 from = t.position();
    Vec3 ahead = target - from;
    ahead.y = 0;
    float yaw = ahead.lengthSquared() > 1e-6f ? std::atan2(ahead.x, ahead.z) * Quat::kRadToDeg : wantedYaw;
    yaw = lerpAngle(yaw, wantedYaw, rotationFactor_);
    float y = from.y;
    y += (wantedHeight - y) * heightFactor_;

    Vec3 back = Quat::euler(0, yaw, 0) * Vec3::forward();
    Vec3 pos = target - back * distance;
    pos.y = y;
    t.setPosition(pos);
    t.lookAt(target + Vec3::up() * lookHeight);
    if (fieldOfView > 0) {
        // The first camera on this object stays the first while it lives;
        // looked up again only once it is gone (or going).
        Camera* camera = camera_.get();
        if (!camera || camera->isDestroyed()) {
            camera = gameObject().getComponent<Camera>();
            camera_ = camera;
        }
        if (camera) camera->fieldOfView = fieldOfView;
    }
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
