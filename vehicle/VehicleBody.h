#pragma once
#include <cstdint>
#include <memory>

#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

class btBoxShape;
class btCompoundShape;
class btRigidBody;

namespace hl {

class GameObject;
class VehicleWorld;

// The rigid body of a truck or trailer, tied to its scene object: the object
// follows the body after every step, and a pose set on the object from
// outside (a placement) is carried over to the body before the next one.
// The centre of mass is a point in the object's own frame and can be moved
// while the body lives; the object's pose stays where it is.
class VehicleBody {
public:
    struct Shape {
        float mass = 1000;
        Vec3 boxCenter;       // object frame
        Vec3 boxHalfExtents{1, 1, 1};
        Vec3 centerOfMass;    // object frame
    };

    VehicleBody(VehicleWorld& world, GameObject& owner, const Shape& shape);
    ~VehicleBody();
    VehicleBody(const VehicleBody&) = delete;
    VehicleBody& operator=(const VehicleBody&) = delete;

    btRigidBody& rigidBody() { return *body_; }
    GameObject& owner() { return owner_; }
    VehicleWorld& world() { return world_; }

    // In the dynamics world (stepped, collides) or out of it.
    void setInWorld(bool in);
    bool inWorld() const { return inWorld_; }

    void setCenterOfMass(const Vec3& local);
    const Vec3& centerOfMass() const { return com_; }
    Vec3 worldCenterOfMass() const;

    // A kinematic body is held by its object: physics no longer moves it.
    void setKinematic(bool k);
    bool kinematic() const { return kinematic_; }
    // Freezes translation on all three axes; rotation stays free.
    void setPositionFrozen(bool frozen);
    bool positionFrozen() const { return frozen_; }
    // Held on the ground: no sliding along it and no turning on the spot,
    // while the springs still work. Wheel friction acts outside Bullet's
    // solver, so a standing truck and trailer pulling on each other through
    // the hitch would otherwise creep by centimetres a second.
    void setGroundHold(bool hold);
    bool groundHold() const { return hold_; }

    // Places the object (and the body) at a pose with a velocity.
    void place(const Vec3& position, const Quat& rotation, const Vec3& linear = {}, const Vec3& angular = {});

    Vec3 position() const;  // the object's origin, as the body has it
    Quat rotation() const;
    Vec3 velocity() const;
    Vec3 angularVelocity() const;
    Vec3 pointVelocity(const Vec3& worldPoint) const;
    float mass() const { return mass_; }

    // Called by the world around each step.
    void beforeStep();
    void afterStep();
    int depth() const;
    void worldGone();

private:
    void readObjectPose(bool keepVelocity);
    void writeObjectPose();
    void applyFactors();

    VehicleWorld& world_;
    GameObject& owner_;
    std::unique_ptr<btBoxShape> box_;
    std::unique_ptr<btCompoundShape> compound_;
    std::unique_ptr<btRigidBody> body_;
    Vec3 boxCenter_;
    Vec3 com_;
    float mass_;
    uint64_t seenVersion_ = 0;
    bool inWorld_ = false;
    bool kinematic_ = false;
    bool frozen_ = false;
    bool hold_ = false;
    bool worldAlive_ = true;
};

}  // namespace hl
