#include "vehicle/WheelSystem.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "vehicle/VehicleBody.h"
#include "vehicle/WheelRaycaster.h"

namespace hl {

WheelSystem::WheelSystem(VehicleBody& body, const std::vector<WheelSpec>& wheels, const SuspensionSpec& s)
    : body_(body), specs_(wheels), suspension_(s) {
    for (const WheelSpec& w : specs_) {
        if (w.driven) ++driven_;
        if (w.model) hasModels_ = true;
    }
    // An axle is a left and a right wheel at the same distance along the body.
    for (int i = 0; i < count(); ++i) {
        for (int j = i + 1; j < count(); ++j) {
            const Vec3 &a = specs_[size_t(i)].position, &b = specs_[size_t(j)].position;
            if (std::fabs(a.z - b.z) < 0.05f && a.x * b.x < 0) axles_.emplace_back(a.x < 0 ? i : j, a.x < 0 ? j : i);
        }
    }
}

WheelSystem::~WheelSystem() { remove(); }

bool WheelSystem::sync() {
    btRigidBody* live = body_.bullet();
    if (live != chassis_ || (live && !vehicle_)) {
        remove();
        if (live) hang(body_.physics().bulletWorld(), *live);
    } else if (vehicle_ && body_.centerOfMass() != com_) {
        placeHardPoints();
    }
    return vehicle_ != nullptr;
}

void WheelSystem::hang(btDiscreteDynamicsWorld& world, btRigidBody& chassis) {
    world_ = &world;
    chassis_ = &chassis;
    rigidbody_ = body_.rigidbody();
    raycaster_ = std::make_unique<WheelRaycaster>(world);
    raycaster_->ignore(&chassis);
    const SuspensionSpec& s = suspension_;
    btRaycastVehicle::btVehicleTuning tuning;
    tuning.m_suspensionStiffness = s.stiffness;
    tuning.m_suspensionCompression = s.compressionDamping;
    tuning.m_suspensionDamping = s.relaxationDamping;
    tuning.m_maxSuspensionTravelCm = s.maxTravel * 100.0f;
    tuning.m_frictionSlip = s.friction;
    tuning.m_maxSuspensionForce = s.maxForce;
    vehicle_ = std::make_unique<btRaycastVehicle>(tuning, &chassis, raycaster_.get());
    // x right, y up, z forward. With the axle pointing left, Bullet's
    // forward (up x axle) is +z.
    vehicle_->setCoordinateSystem(0, 1, 2);
    const btVector3 down(0, -1, 0), axle(-1, 0, 0);
    com_ = body_.centerOfMass();
    for (const WheelSpec& w : specs_) {
        btWheelInfo& info = vehicle_->addWheel(toBullet(w.position - com_), down, axle, s.restLength, w.radius, tuning,
                                               w.steered);
        info.m_rollInfluence = s.rollInfluence;
    }
    vehicle_->resetSuspension();
    setSteering(steering_);
    world.addAction(this);
}

void WheelSystem::remove() {
    if (!vehicle_) return;
    // The chassis may be gone already; taking the action out never touches it.
    world_->removeAction(this);
    vehicle_.reset();
    raycaster_.reset();
    chassis_ = nullptr;
    world_ = nullptr;
    rigidbody_.reset();
}

void WheelSystem::ignore(const btCollisionObject* o) {
    if (raycaster_) raycaster_->ignore(o);
}
void WheelSystem::unignore(const btCollisionObject* o) {
    if (raycaster_) raycaster_->unignore(o);
}

void WheelSystem::setSteering(float radians) {
    steering_ = radians;
    if (!vehicle_) return;
    // Straight into the wheels (as Bullet's setters do, without a call per
    // wheel): this runs every physics step for every vehicle.
    for (int i = 0; i < count(); ++i)
        if (specs_[size_t(i)].steered) vehicle_->m_wheelInfo[i].m_steering = radians;
}

void WheelSystem::setParked(bool parked) {
    parked_ = parked;
    body_.setGroundHold(parked);
}

void WheelSystem::setDrive(float force, float brake, float handbrake, float dt) {
    if (!vehicle_) return;
    for (int i = 0; i < count(); ++i) {
        const WheelSpec& w = specs_[size_t(i)];
        bool held = w.handbrake && handbrake > 0;
        // Bullet takes the brake as the largest impulse the wheel may use in
        // one step to stop rolling; engine force on a wheel overrides it.
        btWheelInfo& info = vehicle_->m_wheelInfo[i];
        info.m_engineForce = w.driven && !held ? force : 0.0f;
        info.m_brake = (brake + (held ? handbrake : 0.0f)) * dt;
    }
}

bool WheelSystem::wheelOnGround(int i) const {
    return vehicle_ && vehicle_->getWheelInfo(i).m_raycastInfo.m_isInContact;
}

int WheelSystem::wheelsOnGround() const {
    int n = 0;
    for (int i = 0; i < count(); ++i) n += wheelOnGround(i);
    return n;
}

float WheelSystem::suspensionLength(int i) const {
    return vehicle_ ? vehicle_->getWheelInfo(i).m_raycastInfo.m_suspensionLength : suspension_.restLength;
}

void WheelSystem::resetSuspension() {
    if (vehicle_) vehicle_->resetSuspension();
}

void WheelSystem::placeHardPoints() {
    // The wheels hang from the same places on the object; Bullet keeps them
    // relative to the centre of mass.
    com_ = body_.centerOfMass();
    for (int i = 0; i < count(); ++i)
        vehicle_->getWheelInfo(i).m_chassisConnectionPointCS = toBullet(specs_[size_t(i)].position - com_);
}

void WheelSystem::updateAction(btCollisionWorld*, btScalar dt) {
    // Switched off or taken away since the wheels were hung: the chassis is
    // gone and the next sync takes the wheels out.
    if (!rigidbody_ || rigidbody_->bulletBody() != chassis_) return;
    // A held (kinematic) body has no mass to push: Bullet's vehicle would
    // divide by it.
    if (chassis_->isStaticOrKinematicObject()) return;
    batchRays();
    vehicle_->updateVehicle(dt);
    raycaster_->endBatch();
    applyAntiRoll(dt);
}

void WheelSystem::batchRays() {
    // Where each wheel's ray runs this step, as Bullet's vehicle works it
    // out from the chassis: the rays are looked up together, with room for
    // rounding (a ray that reaches past the room is looked up on its own).
    const btTransform& xf = chassis_->getCenterOfMassTransform();
    btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
    for (int i = 0; i < vehicle_->getNumWheels(); ++i) {
        const btWheelInfo& w = vehicle_->getWheelInfo(i);
        const btVector3 from = xf(w.m_chassisConnectionPointCS);
        const btVector3 to = from +
                             (xf.getBasis() * w.m_wheelDirectionCS) * (w.getSuspensionRestLength() + w.m_wheelsRadius);
        lo.setMin(from);
        lo.setMin(to);
        hi.setMax(from);
        hi.setMax(to);
    }
    constexpr btScalar kRoom = 0.05f;
    const btVector3 room(kRoom, kRoom, kRoom);
    raycaster_->beginBatch(lo - room, hi + room);
}

void WheelSystem::applyAntiRoll(float dt) {
    if (suspension_.antiRoll <= 0) return;
    btRigidBody& rb = *chassis_;
    const btVector3 up = rb.getWorldTransform().getBasis().getColumn(1);
    for (auto [l, r] : axles_) {
        const btWheelInfo& wl = vehicle_->getWheelInfo(l);
        const btWheelInfo& wr = vehicle_->getWheelInfo(r);
        // A wheel in the air hangs at full droop, which is what a real bar
        // sees too; only with both off the ground is there nothing to resist.
        if (!wl.m_raycastInfo.m_isInContact && !wr.m_raycastInfo.m_isInContact) continue;
        const float travel = wr.m_raycastInfo.m_suspensionLength - wl.m_raycastInfo.m_suspensionLength;
        const btVector3 impulse = up * (travel * suspension_.antiRoll * dt);
        // The more compressed side is lifted, the other pulled down: a couple
        // against the roll, no net lift.
        rb.applyImpulse(impulse, wl.m_raycastInfo.m_hardPointWS - rb.getWorldTransform().getOrigin());
        rb.applyImpulse(-impulse, wr.m_raycastInfo.m_hardPointWS - rb.getWorldTransform().getOrigin());
    }
}

void WheelSystem::syncModels(bool drawn) {
    if (!hasModels_) return;
    // The wheel poses are worked out from the chassis: it must still be there.
    // Undrawn, the models are left where they are; the chassis is still
    // kept hung as it is when they are placed.
    if (!sync() || !drawn) return;
    for (int i = 0; i < count(); ++i) {
        GameObject* m = specs_[size_t(i)].model.get();
        if (!m) continue;
        vehicle_->updateWheelTransform(i, false);
        const btTransform& t = vehicle_->getWheelTransformWS(i);
        m->transform().setPositionAndRotation(fromBullet(t.getOrigin()), fromBullet(t.getRotation()));
    }
}

}  // namespace hl
