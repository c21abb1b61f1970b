#pragma once
#include "engine/core/GameObject.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

class btRigidBody;

namespace hl {

class PhysicsWorld;
class Rigidbody;

// The physics body of a truck or trailer: the Rigidbody on its object, in
// the world's physics like every other body, so the game can hold and
// release it and its colliders meet triggers and buildings. A scene may
// author the Rigidbody and the colliders; what is missing is built here
// from the vehicle's own figures (a Rigidbody with its mass and centre of
// mass, one chassis box).
//
// The Rigidbody's fields stay the game's. The one thing added on top is the
// ground hold of a parked vehicle, laid over the game's constraints on the
// Bullet body each step and never written into them.
class VehicleBody {
public:
    struct Shape {
        float mass = 1000;
        Vec3 boxCenter;  // object frame
        Vec3 boxHalfExtents{1, 1, 1};
        Vec3 centerOfMass;  // object frame
    };

    VehicleBody(GameObject& owner, const Shape& shape);

    GameObject& owner() const { return owner_; }
    // The component, or null if game code removed it.
    Rigidbody* rigidbody() const { return rb_.get(); }
    // The Bullet body while the Rigidbody is live; a new one after every
    // time it was switched off and on.
    btRigidBody* bullet() const;
    bool inWorld() const;
    PhysicsWorld& physics() const { return physics_; }

    float mass() const;
    Vec3 centerOfMass() const;  // object frame
    bool kinematic() const;
    // The game's holds, written into the Rigidbody as it would write them:
    // kinematic (physics no longer moves it), or frozen in place on all
    // three axes with rotation free.
    void setKinematic(bool kinematic);
    void setPositionFrozen(bool frozen);
    bool positionFrozen() const;

    // Held on the ground: no sliding along it and no turning on the spot,
    // while the springs still work. Wheel friction acts outside Bullet's
    // solver, so a standing truck and trailer pulling on each other through
    // the hitch would otherwise creep by centimetres a second.
    void setGroundHold(bool hold) { hold_ = hold; }
    bool groundHold() const { return hold_; }
    // Lays the hold over the game's constraints on the body's live Bullet
    // body; runs before each step.
    void applyHold(btRigidBody& body);

    // Puts the object (and the body) at a pose moving with a velocity.
    void place(const Vec3& position, const Quat& rotation, const Vec3& linear = {}, const Vec3& angular = {});

    Vec3 position() const;  // the object's origin, as physics has it
    Quat rotation() const;
    Vec3 velocity() const;
    Vec3 angularVelocity() const;
    Vec3 pointVelocity(const Vec3& worldPoint) const;

private:
    GameObject& owner_;
    PhysicsWorld& physics_;  // the owner's world's, which outlives its objects
    Ref<Rigidbody> rb_;
    bool hold_ = false;
};

}  // namespace hl
