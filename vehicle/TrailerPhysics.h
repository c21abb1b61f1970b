#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/data/Registry.h"
#include "vehicle/WheelSpec.h"

class btGeneric6DofSpring2Constraint;
class btRigidBody;

namespace hl {

class TrailerAxles;
class VehicleBody;
class VehicleController;
class WheelSystem;

// A semi-trailer on its own axles, coupled to a truck's fifth wheel. The
// coupling lets the trailer swing (yaw) and nod (pitch) within limits but
// never roll against the truck. Showing the trailer's object hitches it
// behind the truck, lined up and moving with it; hiding it unhitches.
class TrailerPhysics : public Behaviour {
public:
    TrailerPhysics();
    ~TrailerPhysics() override;

    // The game switches this between its centre-of-mass points (a loaded
    // long trailer and a short one sit differently). Unset: defaultCenterOfMass.
    Ref<GameObject> centerOfMass;
    // Which truck to hitch to, asked whenever the trailer is shown and not yet
    // hitched (null: none yet). Unset: the controller on this object or a parent.
    std::function<VehicleController*()> controllerSource;

    // The body: the trailer weighs its tare plus its load. The game sets
    // the load of the job being hauled; a change takes effect at the next
    // step. The box is used only when the scene gives the trailer no solid
    // collider of its own.
    float tareMass = 7000;            // kg, empty
    float cargoMass = 5000;           // kg of load
    Vec3 bodyCenter{0, 1.3f, -0.2f};  // collision box, object frame
    Vec3 bodyHalfExtents{1.25f, 1.2f, 6.5f};
    Vec3 defaultCenterOfMass{0, 1.0f, -0.5f};
    Vec3 kingpin{0, 0, 5.6f};  // coupling point, object frame
    // The wheels when no shown look of the trailer carries its own axles
    // (TrailerAxles on a child); empty: two rear axles.
    std::vector<WheelSpec> wheels;
    SuspensionSpec suspension;
    float maxYaw = 80;    // degrees either way: the jackknife stop
    float maxPitch = 12;  // degrees either way
    // What its brakes slow the trailer's own mass by at the truck's full
    // brake: a heavier load gets more brake pressure, as air brakes do.
    float brakeDeceleration = 5.8f;  // m/s^2
    float rollingResistance = 0.008f;

    bool attached() const { return truck_ != nullptr; }
    VehicleController* truck() const { return truck_; }
    VehicleBody* body() const { return body_.get(); }
    WheelSystem* wheelSystem() const { return wheels_.get(); }
    Vec3 kingpinWorld() const;
    // Heading of the trailer relative to the truck, degrees, positive when
    // the trailer points to the truck's right (its tail swings out left).
    float articulation() const;

    void detach();
    // The body's mass now (tare plus load).
    float totalMass() const { return tareMass + cargoMass; }

    static std::vector<WheelSpec> defaultWheels();
    static void reflect(TypeBuilder<TrailerPhysics>& t);

protected:
    void onCreate() override;
    void onEnable() override;
    void onFixedStep() override;
    void onFrame() override;
    void onDisable() override;
    void onDestroy() override;

private:
    bool tryAttach();
    Vec3 wantedCenterOfMass() const;
    void applyCenterOfMass();
    void setJointFrames();
    void easeNoseLoad(float dt);
    bool jointInWorld() const;
    // The axles of the look shown now, or null for the trailer's own wheels.
    const TrailerAxles* shownAxles() const;
    // Rolls on the wheels of the look shown now, if that changed.
    void followAxles();
    void applyMass();

    std::unique_ptr<VehicleBody> body_;
    std::unique_ptr<WheelSystem> wheels_;
    std::vector<Ref<TrailerAxles>> looks_;  // every look's axles, shown or not
    const TrailerAxles* axles_ = nullptr;   // the ones the wheels are built from
    std::unique_ptr<btGeneric6DofSpring2Constraint> joint_;
    VehicleController* truck_ = nullptr;
    Ref<VehicleController> truckRef_;
    // The Bullet bodies the hitch joins; a Rigidbody switched off and on has
    // a new one and the hitch must be made again.
    btRigidBody* truckBody_ = nullptr;
    btRigidBody* ownBody_ = nullptr;
    bool wantAttach_ = false;
    float settle_ = 1;  // 0 just hitched .. 1 the truck carries the full nose load
};

}  // namespace hl
