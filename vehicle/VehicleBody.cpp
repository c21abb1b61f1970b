#include "vehicle/VehicleBody.h"

#include <btBulletDynamicsCommon.h>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace hl {

namespace {
// Whether a solid collider of this body is already there: on the object, or
// on a child that has no Rigidbody of its own between (a trailer below a
// truck brings its own). Colliders of components not yet live count too, so
// an authored cab box switched on later is not doubled.
bool hasOwnSolidCollider(GameObject& owner) {
    for (Collider* c : owner.getComponentsInChildren<Collider>(true)) {
        if (c->isTrigger) continue;
        const Transform* t = &c->transform();
        while (t && &t->gameObject() != &owner && !t->gameObject().getComponent<Rigidbody>()) t = t->parent();
        if (t && &t->gameObject() == &owner) return true;
    }
    return false;
}
}  // namespace

VehicleBody::VehicleBody(GameObject& owner, const Shape& shape)
    : owner_(owner), physics_(owner.world()->system<PhysicsWorld>()) {
    Rigidbody* rb = owner.getComponent<Rigidbody>();
    if (!rb) {
        rb = &owner.addComponent<Rigidbody>();
        rb->mass = shape.mass > 0 ? shape.mass : 1;
        rb->centerOfMass = shape.centerOfMass;
        // Without a little damping a 20 t rig keeps rocking on its springs
        // long after a bump; real trucks settle in a second or two.
        rb->drag = 0.01f;
        rb->angularDrag = 0.05f;
        // A parked truck must answer the pedals at once: it never sleeps.
        rb->sleepThreshold = 0;
    }
    rb_ = rb;
    if (!hasOwnSolidCollider(owner)) {
        auto& box = owner.addComponent<BoxCollider>();
        box.center = shape.boxCenter;
        box.size = shape.boxHalfExtents * 2.0f;
    }
}

btRigidBody* VehicleBody::bullet() const {
    // As Rigidbody::bulletBody(), without looking the physics world up again.
    Rigidbody* rb = rb_.get();
    return rb && rb->isActiveAndEnabled() ? physics_.bulletBodyOf(*rb) : nullptr;
}

bool VehicleBody::inWorld() const {
    // Whether there is a body, without bringing its settings up to date.
    Rigidbody* rb = rb_.get();
    return rb && rb->isActiveAndEnabled() && physics_.hasBody(*rb);
}

float VehicleBody::mass() const { return rb_ ? rb_->mass : 0.0f; }
Vec3 VehicleBody::centerOfMass() const { return rb_ ? rb_->centerOfMass : Vec3{}; }
bool VehicleBody::kinematic() const { return !rb_ || rb_->isKinematic; }

void VehicleBody::setKinematic(bool kinematic) {
    if (rb_) rb_->isKinematic = kinematic;
}

bool VehicleBody::positionFrozen() const {
    using C = RigidbodyConstraints;
    return rb_ && (rb_->constraints & C::FreezePosition) == C::FreezePosition;
}

void VehicleBody::setPositionFrozen(bool frozen) {
    if (rb_) rb_->constraints = frozen ? RigidbodyConstraints::FreezePosition : RigidbodyConstraints::None;
}

void VehicleBody::applyHold(btRigidBody& body) {
    // The game's constraints were brought up to date when the body was
    // asked for this step.
    btRigidBody* b = &body;
    if (!rb_) return;
    const int c = rb_->constraints;
    btVector3 lin(c & RigidbodyConstraints::FreezePositionX ? 0 : 1, c & RigidbodyConstraints::FreezePositionY ? 0 : 1,
                  c & RigidbodyConstraints::FreezePositionZ ? 0 : 1);
    btVector3 ang(c & RigidbodyConstraints::FreezeRotationX ? 0 : 1, c & RigidbodyConstraints::FreezeRotationY ? 0 : 1,
                  c & RigidbodyConstraints::FreezeRotationZ ? 0 : 1);
    if (hold_) {
        lin.setX(0);
        lin.setZ(0);
        ang.setY(0);
    }
    if (b->getLinearFactor() != lin) {
        b->setLinearFactor(lin);
        b->setLinearVelocity(b->getLinearVelocity() * lin);
    }
    if (b->getAngularFactor() != ang) {
        b->setAngularFactor(ang);
        b->setAngularVelocity(b->getAngularVelocity() * ang);
    }
}

void VehicleBody::place(const Vec3& position, const Quat& rotation, const Vec3& linear, const Vec3& angular) {
    Transform& t = owner_.transform();
    t.setPositionAndRotation(position, rotation);
    btRigidBody* b = bullet();
    if (!b) return;  // the physics world takes the pose when the body comes
    // At once, not at the next step: a trailer hitched now must be where its
    // truck can pull it, and rays cast before the step must find it there.
    btTransform xf = toBullet(t.transformPoint(rb_->centerOfMass), rotation);
    b->setCenterOfMassTransform(xf);
    b->setInterpolationWorldTransform(xf);
    physics().bulletWorld().updateSingleAabb(b);
    b->clearForces();
    rb_->setVelocity(linear);
    rb_->setAngularVelocity(angular);
}

Vec3 VehicleBody::position() const { return rb_ ? rb_->position() : owner_.transform().position(); }
Quat VehicleBody::rotation() const { return rb_ ? rb_->rotation() : owner_.transform().rotation(); }
Vec3 VehicleBody::velocity() const { return rb_ ? rb_->velocity() : Vec3{}; }
Vec3 VehicleBody::angularVelocity() const { return rb_ ? rb_->angularVelocity() : Vec3{}; }
Vec3 VehicleBody::pointVelocity(const Vec3& p) const { return rb_ ? rb_->pointVelocity(p) : Vec3{}; }

}  // namespace hl
