#include "vehicle/ChaseCamera.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "vehicle/CameraObstruction.h"
#include "vehicle/TrailerPhysics.h"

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

// How quickly the room for a trailer opens or closes, per second: a hitch
// is a moment, the camera's move back should not be.
constexpr float kRoomRate = 1.5f;
}  // namespace

float ChaseCamera::hitchedTrailerLength() {
    const GameObject* car = playerCar.get();
    if (!car) return 0;
    // The trailer hangs under the truck's object; looked up again only when
    // the followed vehicle changes or the trailer goes.
    if (car != trailerOf_ || !trailer_ || trailer_->isDestroyed()) {
        trailerOf_ = car;
        trailer_ = car->getComponentInChildren<TrailerPhysics>(true);
    }
    const TrailerPhysics* t = trailer_.get();
    if (!t || !t->isActiveAndEnabled() || !t->attached()) return 0;
    return 2 * t->bodyHalfExtents.z;
}

Vec3 ChaseCamera::aimPoint(const Transform& car) const {
    Vec3 flat = car.forward();
    flat.y = 0;
    if (flat.lengthSquared() > 1e-6f) flat = flat.normalized();
    return car.position() + Vec3::up() * lookHeight + flat * (room_ * trailerLookAhead);
}

void ChaseCamera::place(const Vec3& wanted, const Vec3& aim) {
    Transform& t = transform();
    Vec3 pos = wanted;
    // Pulled in along the line from the aim point (over the cab, in the
    // open) to the camera: the first wall or bank on the way stops it.
    if (avoidObstacles) pos = CameraObstruction::pullIn(world(), aim, wanted);
    t.setPosition(pos);
    t.lookAt(aim);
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

void ChaseCamera::snapBehind() {
    GameObject* car = playerCar.get();
    if (!car) return;
    room_ = hitchedTrailerLength();
    const Transform& c = car->transform();
    Vec3 flat = c.forward();
    flat.y = 0;
    flat = flat.lengthSquared() > 1e-6f ? flat.normalized() : Vec3::forward();
    Vec3 pos = c.position() - flat * (distance + room_ * trailerPullBack);
    pos.y = c.position().y + height + room_ * trailerRise;
    place(pos, aimPoint(c));
}

void ChaseCamera::onAfterFrame() {
    GameObject* car = playerCar.get();
    if (!car) return;
    if (world().headless()) {
        // Nobody sees the chase: its rays into the scenery are the dearest
        // thing in a headless frame. What the ray's query does to the
        // physics world is still done.
        if (avoidObstacles) {
            if (!physics_) physics_ = world().findSystem<PhysicsWorld>();
            if (physics_) physics_->syncForQueries();
        }
        return;
    }
    const float dt = world().deltaTime();
    Transform& t = transform();
    const Vec3 target = car->transform().position();
    const Vec3 carForward = car->transform().forward();
    const float wantedYaw = std::atan2(carForward.x, carForward.z) * Quat::kRadToDeg;
    const float wantedRoom = hitchedTrailerLength();
    room_ += (wantedRoom - room_) * approach(kRoomRate, dt);
    const float wantedHeight = target.y + height + room_ * trailerRise;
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
    Vec3 pos = target - back * (distance + room_ * trailerPullBack);
    pos.y = y;
    place(pos, aimPoint(car->transform()));
}

void ChaseCamera::reflect(TypeBuilder<ChaseCamera>& t) {
    t.field("playerCar", &ChaseCamera::playerCar)
        .field("distance", &ChaseCamera::distance)
        .field("height", &ChaseCamera::height)
        .field("rotationDamping", &ChaseCamera::rotationDamping)
        .field("heightDamping", &ChaseCamera::heightDamping)
        .field("lookHeight", &ChaseCamera::lookHeight)
        .field("fieldOfView", &ChaseCamera::fieldOfView)
        .field("trailerPullBack", &ChaseCamera::trailerPullBack)
        .field("trailerRise", &ChaseCamera::trailerRise)
        .field("trailerLookAhead", &ChaseCamera::trailerLookAhead)
        .field("avoidObstacles", &ChaseCamera::avoidObstacles)
        .method("snapBehind", &ChaseCamera::snapBehind);
}

}  // namespace hl
