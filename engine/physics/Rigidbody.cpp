/*
 * Forwards a component's velocity, force and sleep calls to the Bullet body that PhysicsWorld
 * keeps for it. Nearly every call first asks liveBody for that body, which is null while the
 * component is disabled or has none. Reads then fall back on the transform or the pending
 * velocities, velocity setters store their value for later, and forces, sleep and wakeUp do
 * nothing. Calls that push a body refuse kinematic ones and end by activating it, since Bullet
 * does not move a sleeping body.
 */
#include "engine/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include "engine/core/World.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorld.h"

namespace hl {

// physics_ is set before registering, because liveBody answers null without it.
void Rigidbody::onEnable() {
    physics_ = &world().system<PhysicsWorld>();
    physics_->rigidbodyEnabled(*this);
}

// Uses findSystem and tests the result, so disabling also works in a world that has no physics
// system. Clearing the pending velocities keeps values from this life out of the next enable.
void Rigidbody::onDisable() {
    if (auto* p = world().findSystem<PhysicsWorld>()) p->rigidbodyDisabled(*this);
    physics_ = nullptr;
    pendingVelocity_ = pendingAngular_ = {};
}

btRigidBody* Rigidbody::liveBody() const {
    if (!isActiveAndEnabled() || !physics_) return nullptr;
    return physics_->bulletBodyOf(*this);
}

btRigidBody* Rigidbody::bulletBody() const { return liveBody(); }

Vec3 Rigidbody::velocity() const {
    btRigidBody* b = liveBody();
    return b ? fromBullet(b->getLinearVelocity()) : pendingVelocity_;
}

// Without a body the value is only stored, before any kinematic test. With one, either the field
// or Bullet's own flag is enough to refuse, so the call holds even where the two differ.
void Rigidbody::setVelocity(const Vec3& v) {
    btRigidBody* b = liveBody();
    if (!b) {
        pendingVelocity_ = v;
        return;
    }
    if (isKinematic || b->isKinematicObject()) return;  // moved by its transform only
    // setLinearVelocity ignores the linear factor, so it is applied here: with factor (1, 0, 1), a
    // velocity of (3, 4, 0) becomes (3, 0, 0).
    b->setLinearVelocity(toBullet(v) * b->getLinearFactor());
    b->activate(true);
}

Vec3 Rigidbody::angularVelocity() const {
    btRigidBody* b = liveBody();
    return b ? fromBullet(b->getAngularVelocity()) : pendingAngular_;
}

void Rigidbody::setAngularVelocity(const Vec3& w) {
    btRigidBody* b = liveBody();
    if (!b) {
        pendingAngular_ = w;
        return;
    }
    if (isKinematic || b->isKinematicObject()) return;
    b->setAngularVelocity(toBullet(w) * b->getAngularFactor());
    b->activate(true);
}

// Bullet wants the point relative to the centre of mass, in world axes, and adds the spin's share
// there to the linear velocity. Without a body, pending spin is left out.
Vec3 Rigidbody::pointVelocity(const Vec3& worldPoint) const {
    btRigidBody* b = liveBody();
    if (!b) return pendingVelocity_;
    return fromBullet(b->getVelocityInLocalPoint(toBullet(worldPoint) - b->getCenterOfMassPosition()));
}

Vec3 Rigidbody::worldCenterOfMass() const {
    btRigidBody* b = liveBody();
    return b ? fromBullet(b->getCenterOfMassPosition()) : transform().transformPoint(centerOfMass);
}

// Bullet's origin is the centre of mass, so the scaled and rotated offset is taken off to get the
// object's origin. Unrotated at scale 2, a Bullet origin of (0, 5, 0) and centerOfMass (0, 1, 0)
// give (0, 3, 0).
Vec3 Rigidbody::position() const {
    btRigidBody* b = liveBody();
    if (!b) return transform().position();
    const btTransform& xf = b->getWorldTransform();
    Quat r = fromBullet(xf.getRotation());
    return fromBullet(xf.getOrigin()) - r * centerOfMass.scaled(transform().lossyScale());
}

Quat Rigidbody::rotation() const {
    btRigidBody* b = liveBody();
    return b ? fromBullet(b->getWorldTransform().getRotation()).normalized() : transform().rotation();
}

void Rigidbody::addForce(const Vec3& force, ForceMode mode) {
    btRigidBody* b = liveBody();
    if (!b || isKinematic || b->isKinematicObject()) return;
    btVector3 f = toBullet(force);
    switch (mode) {
        case ForceMode::Force:
            b->applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            // Multiplies by mass, which Bullet divides out again: at mass 4, an acceleration of 3
            // becomes a force of 12.
            b->applyCentralForce(f * (1 / b->getInvMass()));
            break;
        case ForceMode::Impulse:
            b->applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            // The force and impulse calls apply the linear factor themselves; setting the velocity
            // does not, hence the product here.
            b->setLinearVelocity(b->getLinearVelocity() + f * b->getLinearFactor());
            break;
    }
    b->activate(true);
}

void Rigidbody::addTorque(const Vec3& torque, ForceMode mode) {
    btRigidBody* b = liveBody();
    if (!b || isKinematic || b->isKinematicObject()) return;
    btVector3 t = toBullet(torque);
    // Bullet integrates torque through the inverse inertia; the modes that
    // ignore the body's inertia go through it backwards.
    auto inertiaTimes = [&](const btVector3& v) {
        const btMatrix3x3& inv = b->getInvInertiaTensorWorld();
        // A singular tensor cannot be inverted, so the result is then zero torque.
        return inv.determinant() != 0 ? inv.inverse() * v : btVector3(0, 0, 0);
    };
    switch (mode) {
        case ForceMode::Force:
            b->applyTorque(t);
            break;
        case ForceMode::Acceleration:
            b->applyTorque(inertiaTimes(t));
            break;
        case ForceMode::Impulse:
            b->applyTorqueImpulse(t);
            break;
        case ForceMode::VelocityChange:
            b->setAngularVelocity(b->getAngularVelocity() + t * b->getAngularFactor());
            break;
    }
    b->activate(true);
}

void Rigidbody::addForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode) {
    btRigidBody* b = liveBody();
    if (!b || isKinematic || b->isKinematicObject()) return;
    btVector3 f = toBullet(force);
    btVector3 rel = toBullet(worldPoint) - b->getCenterOfMassPosition();
    switch (mode) {
        case ForceMode::Force:
            b->applyForce(f, rel);
            break;
        case ForceMode::Acceleration:
            b->applyForce(f * (1 / b->getInvMass()), rel);
            break;
        case ForceMode::Impulse:
            b->applyImpulse(f, rel);
            break;
        case ForceMode::VelocityChange:
            // Scaling by mass makes the linear change independent of it: at mass 2, a change of 3
            // becomes an impulse of 6. The spin it causes still depends on the body's inertia.
            b->applyImpulse(f * (1 / b->getInvMass()), rel);
            break;
    }
    b->activate(true);
}

// A body that Bullet merely marks as wanting to deactivate still counts as awake.
bool Rigidbody::isSleeping() const {
    btRigidBody* b = liveBody();
    return b && b->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::sleep() {
    btRigidBody* b = liveBody();
    if (!b || isKinematic || b->isKinematicObject()) return;
    // Velocities are cleared first, or the body would resume its old motion on waking.
    b->setLinearVelocity(btVector3(0, 0, 0));
    b->setAngularVelocity(btVector3(0, 0, 0));
    b->forceActivationState(ISLAND_SLEEPING);
}

void Rigidbody::wakeUp() {
    btRigidBody* b = liveBody();
    if (b && !b->isKinematicObject()) {
        // Forcing the state would also overwrite one that disables sleeping, so it is limited to
        // sleeping bodies; activate leaves such a state alone and restarts the idle timer.
        if (b->getActivationState() == ISLAND_SLEEPING) b->forceActivationState(ACTIVE_TAG);
        b->activate(true);
    }
}

void Rigidbody::reflect(TypeBuilder<Rigidbody>& t) {
    t.field("mass", &Rigidbody::mass);
    t.field("drag", &Rigidbody::drag);
    t.field("angularDrag", &Rigidbody::angularDrag);
    t.field("useGravity", &Rigidbody::useGravity);
    t.field("isKinematic", &Rigidbody::isKinematic);
    t.field("constraints", &Rigidbody::constraints);
    t.field("centerOfMass", &Rigidbody::centerOfMass);
    t.field("sleepThreshold", &Rigidbody::sleepThreshold);
    // Velocities go through the accessors, so reflected writes follow the same pending and
    // kinematic rules as direct calls.
    t.template property<Vec3>(
        "velocity", [](const Rigidbody& r) { return r.velocity(); }, [](Rigidbody& r, Vec3 v) { r.setVelocity(v); });
    t.template property<Vec3>(
        "angularVelocity", [](const Rigidbody& r) { return r.angularVelocity(); },
        [](Rigidbody& r, Vec3 v) { r.setAngularVelocity(v); });
    t.method("WakeUp", &Rigidbody::wakeUp);
    t.method("Sleep", &Rigidbody::sleep);
}

}  // namespace hl
