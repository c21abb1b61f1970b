#include "vehicle/VehicleBody.h"

#include "engine/core/GameObject.h"
#include "vehicle/BulletMath.h"
#include "vehicle/VehicleWorld.h"

namespace hl {

namespace {
btTransform objectPose(const btTransform& body, const Vec3& com) {
    return body * btTransform(btQuaternion::getIdentity(), -toBt(com));
}
}  // namespace

VehicleBody::VehicleBody(VehicleWorld& world, GameObject& owner, const Shape& shape)
    : world_(world), owner_(owner), boxCenter_(shape.boxCenter), com_(shape.centerOfMass), mass_(shape.mass) {
    if (!(mass_ > 0)) mass_ = 1;
    box_ = std::make_unique<btBoxShape>(toBt(shape.boxHalfExtents));
    compound_ = std::make_unique<btCompoundShape>(false, 1);
    compound_->addChildShape(btTransform(btQuaternion::getIdentity(), toBt(boxCenter_ - com_)), box_.get());
    btVector3 inertia;
    compound_->calculateLocalInertia(mass_, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass_, nullptr, compound_.get(), inertia);
    info.m_friction = 0.6f;
    // Without a little damping a 20 t rig keeps rocking on its springs long
    // after a bump; real trucks settle in a second or two.
    info.m_linearDamping = 0.01f;
    info.m_angularDamping = 0.05f;
    body_ = std::make_unique<btRigidBody>(info);
    body_->setActivationState(DISABLE_DEACTIVATION);
    body_->setUserPointer(&owner_);
    readObjectPose(false);
}

VehicleBody::~VehicleBody() {
    if (worldAlive_) {
        setInWorld(false);
        world_.untrack(*this);
    }
}

void VehicleBody::worldGone() {
    worldAlive_ = false;
    inWorld_ = false;
}

void VehicleBody::setInWorld(bool in) {
    if (!worldAlive_ || in == inWorld_) return;
    if (in) {
        readObjectPose(true);
        inWorld_ = true;
        world_.dynamics().addRigidBody(body_.get());
        world_.track(*this);
    } else {
        inWorld_ = false;
        world_.dynamics().removeRigidBody(body_.get());
        world_.untrack(*this);
    }
}

Vec3 VehicleBody::position() const { return fromBt(objectPose(body_->getWorldTransform(), com_).getOrigin()); }
Quat VehicleBody::rotation() const { return fromBt(body_->getWorldTransform().getRotation()); }
Vec3 VehicleBody::velocity() const { return fromBt(body_->getLinearVelocity()); }
Vec3 VehicleBody::angularVelocity() const { return fromBt(body_->getAngularVelocity()); }
Vec3 VehicleBody::worldCenterOfMass() const { return fromBt(body_->getWorldTransform().getOrigin()); }
Vec3 VehicleBody::pointVelocity(const Vec3& p) const {
    return fromBt(body_->getVelocityInLocalPoint(toBt(p) - body_->getWorldTransform().getOrigin()));
}

void VehicleBody::setCenterOfMass(const Vec3& local) {
    if (local == com_) return;
    btTransform obj = objectPose(body_->getWorldTransform(), com_);
    btVector3 oldCom = body_->getWorldTransform().getOrigin();
    com_ = local;
    compound_->updateChildTransform(0, btTransform(btQuaternion::getIdentity(), toBt(boxCenter_ - com_)));
    btTransform t = obj * btTransform(btQuaternion::getIdentity(), toBt(com_));
    // The body turns about a new point: keep the velocity of the material
    // there so moving the reference does not kick the trailer.
    btVector3 v = body_->getVelocityInLocalPoint(t.getOrigin() - oldCom);
    body_->setWorldTransform(t);
    body_->setInterpolationWorldTransform(t);
    if (!kinematic_) {
        btVector3 inertia;
        compound_->calculateLocalInertia(mass_, inertia);
        body_->setMassProps(mass_, inertia);
        body_->updateInertiaTensor();
        body_->setLinearVelocity(v);
    }
    if (inWorld_) world_.dynamics().updateSingleAabb(body_.get());
}

void VehicleBody::setKinematic(bool k) {
    if (k == kinematic_) return;
    kinematic_ = k;
    if (k) {
        body_->setCollisionFlags(body_->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        body_->setMassProps(0, btVector3(0, 0, 0));
        body_->setLinearVelocity(btVector3(0, 0, 0));
        body_->setAngularVelocity(btVector3(0, 0, 0));
    } else {
        body_->setCollisionFlags(body_->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        btVector3 inertia;
        compound_->calculateLocalInertia(mass_, inertia);
        body_->setMassProps(mass_, inertia);
        body_->updateInertiaTensor();
        body_->setLinearVelocity(btVector3(0, 0, 0));
        body_->setAngularVelocity(btVector3(0, 0, 0));
    }
    body_->clearForces();
    body_->setActivationState(DISABLE_DEACTIVATION);
    if (inWorld_) {
        // The world sorts bodies into static and dynamic sets on insertion.
        world_.dynamics().removeRigidBody(body_.get());
        world_.dynamics().addRigidBody(body_.get());
    }
}

void VehicleBody::setPositionFrozen(bool frozen) {
    frozen_ = frozen;
    applyFactors();
}

void VehicleBody::setGroundHold(bool hold) {
    hold_ = hold;
    applyFactors();
}

void VehicleBody::applyFactors() {
    btVector3 linear = frozen_ ? btVector3(0, 0, 0) : hold_ ? btVector3(0, 1, 0) : btVector3(1, 1, 1);
    btVector3 angular = hold_ ? btVector3(1, 0, 1) : btVector3(1, 1, 1);
    body_->setLinearFactor(linear);
    body_->setAngularFactor(angular);
    body_->setLinearVelocity(body_->getLinearVelocity() * linear);
    body_->setAngularVelocity(body_->getAngularVelocity() * angular);
}

void VehicleBody::place(const Vec3& position, const Quat& rotation, const Vec3& linear, const Vec3& angular) {
    owner_.transform().setPositionAndRotation(position, rotation);
    readObjectPose(false);
    if (!kinematic_) {
        body_->setLinearVelocity(toBt(linear));
        body_->setAngularVelocity(toBt(angular));
    }
}

void VehicleBody::readObjectPose(bool keepVelocity) {
    const Transform& tr = owner_.transform();
    btTransform obj(toBt(tr.rotation()), toBt(tr.position()));
    btTransform t = obj * btTransform(btQuaternion::getIdentity(), toBt(com_));
    body_->setWorldTransform(t);
    body_->setInterpolationWorldTransform(t);
    if (!keepVelocity) {
        body_->setLinearVelocity(btVector3(0, 0, 0));
        body_->setAngularVelocity(btVector3(0, 0, 0));
    }
    body_->clearForces();
    if (inWorld_) world_.dynamics().updateSingleAabb(body_.get());
    seenVersion_ = tr.version();
}

void VehicleBody::writeObjectPose() {
    btTransform obj = objectPose(body_->getWorldTransform(), com_);
    owner_.transform().setPositionAndRotation(fromBt(obj.getOrigin()), fromBt(obj.getRotation()));
    seenVersion_ = owner_.transform().version();
}

void VehicleBody::beforeStep() {
    // Someone placed the object (a spawn, a hold, its parent moved): the
    // body starts from there, at rest, as a placed vehicle would.
    if (owner_.transform().version() != seenVersion_) readObjectPose(kinematic_);
}

void VehicleBody::afterStep() {
    if (!kinematic_) writeObjectPose();
}

int VehicleBody::depth() const {
    int d = 0;
    for (const Transform* t = owner_.transform().parent(); t; t = t->parent()) ++d;
    return d;
}

}  // namespace hl
