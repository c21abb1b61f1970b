#pragma once
#include <BulletDynamics/Dynamics/btActionInterface.h>

#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Vec3.h"
#include "vehicle/WheelSpec.h"

class btRaycastVehicle;
class btCollisionObject;
class btDiscreteDynamicsWorld;
class btRigidBody;

namespace hl {

class Rigidbody;
class VehicleBody;
class WheelRaycaster;

// The wheels of one body on Bullet's raycast vehicle, plus what a heavy
// vehicle needs on top of it: anti-roll bars per axle, wheel hard points
// that follow a moving centre of mass, and the visible wheels.
//
// The wheels hang under whatever Bullet body the vehicle's Rigidbody has
// now: the physics world makes a new one each time the Rigidbody is
// switched on, so sync() hangs them again (and takes them out of the world
// while there is none).
class WheelSystem : public btActionInterface {
public:
    WheelSystem(VehicleBody& body, const std::vector<WheelSpec>& wheels, const SuspensionSpec& suspension);
    ~WheelSystem() override;
    WheelSystem(const WheelSystem&) = delete;
    WheelSystem& operator=(const WheelSystem&) = delete;

    // Follows the body: returns whether the wheels are in the world now.
    bool sync();
    void remove();
    bool inWorld() const { return vehicle_ != nullptr; }
    // The Bullet body the wheels hang under, or null.
    btRigidBody* chassis() const { return chassis_; }
    // Bullet's vehicle while the wheels are hung, or null: for code that
    // works with Bullet directly (a benchmark replaying recorded inputs).
    btRaycastVehicle* raycastVehicle() const { return vehicle_.get(); }

    // Rays of this vehicle pass through o (a coupled truck or trailer) until
    // the wheels are hung again.
    void ignore(const btCollisionObject* o);
    void unignore(const btCollisionObject* o);

    int count() const { return static_cast<int>(specs_.size()); }
    const WheelSpec& spec(int i) const { return specs_[static_cast<size_t>(i)]; }
    int drivenCount() const { return driven_; }

    void setSteering(float radians);  // steered wheels; positive turns right
    float steering() const { return steering_; }
    // Engine force in newtons on each driven wheel (wheels held by the hand
    // brake get none), brake in newtons on every wheel, hand brake on the
    // wheels that carry it.
    void setDrive(float forcePerDrivenWheel, float brakePerWheel, float handbrakePerWheel, float dt);

    // Parked: every wheel locked, the body held where it stands.
    void setParked(bool parked);
    bool parked() const { return parked_; }

    int wheelsOnGround() const;
    bool wheelOnGround(int i) const;
    float suspensionLength(int i) const;
    // Springs at rest length, as for a vehicle just set down.
    void resetSuspension();

    // Moves the visible wheels to the simulated ones.
    void syncModels(bool drawn = true);  // drawn: false keeps the models still

    // btActionInterface: runs inside the physics step.
    void updateAction(btCollisionWorld* world, btScalar dt) override;
    void debugDraw(btIDebugDraw*) override {}

private:
    void hang(btDiscreteDynamicsWorld& world, btRigidBody& chassis);
    void placeHardPoints();
    void applyAntiRoll(float dt);
    // Tells the ray caster where this step's wheel rays run.
    void batchRays();

    VehicleBody& body_;
    std::vector<WheelSpec> specs_;
    SuspensionSpec suspension_;
    Ref<Rigidbody> rigidbody_;
    btDiscreteDynamicsWorld* world_ = nullptr;
    btRigidBody* chassis_ = nullptr;
    std::unique_ptr<WheelRaycaster> raycaster_;
    std::unique_ptr<btRaycastVehicle> vehicle_;
    std::vector<std::pair<int, int>> axles_;  // left, right wheel of each axle
    Vec3 com_;
    int driven_ = 0;
    float steering_ = 0;
    bool parked_ = false;
    bool hasModels_ = false;
};

}  // namespace hl
