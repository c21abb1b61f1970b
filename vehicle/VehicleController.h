#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/data/Registry.h"
#include "engine/ui/HoldButton.h"
#include "engine/ui/Slider.h"
#include "vehicle/Drivetrain.h"
#include "vehicle/VehicleInput.h"
#include "vehicle/WheelSpec.h"

namespace hl {

class TrailerPhysics;
class VehicleBody;
class WheelSystem;

// A heavy tractor unit on raycast wheels: a steered front axle and two driven
// rear axles. It reads the on-screen controls, keyboard and gamepad, and the
// device tilt, and turns them into engine force, brakes and steering.
//
// Pedals work as in arcade truck games: the brake slows the truck down and,
// held at a standstill, drives it backwards; while reversing the accelerator
// is the brake.
class VehicleController : public Behaviour {
public:
    VehicleController();
    ~VehicleController() override;

    // ---- what the game reads and writes
    bool canControl = true;  // the driver's inputs are read
    bool engineRunning = false;
    float speed = 0;        // km/h, always >= 0
    float signedSpeed = 0;  // km/h, negative when rolling backwards
    bool headLightsOn = false;
    bool steeringWheelControl = false;  // steer with the wheel widget, not the arrow buttons
    bool useAccelerometer = false;      // steer by tilting the device
    bool startEngineOnWake = true;      // the engine starts when the scene starts

    // Decides throttle and brake from the accelerator pedal each time the
    // on-screen controls are read. Both come in holding their values from the
    // last read, so a rule may leave one as it was. Unset: the pedal is the
    // throttle and the brake pedal the brake.
    std::function<void(float pedal, float& throttle, float& brake)> pedalRouting;
    VehicleInput touch;  // the on-screen controls, as last read
    // May replace the steering (-1 full left .. 1 full right) after every
    // control has been read, as a driving aid does. Unset: as read.
    std::function<void(float& steer)> steerRouting;

    // The driving HUD's controls. Each one that is set is read into touch
    // every step; unset ones leave their part of touch to whoever writes it.
    Ref<HoldButton> acceleratorPedal, brakePedal, steerLeftButton, steerRightButton;
    Ref<HoldButton> handbrakeButton, boostButton, passLightButton;
    Ref<Slider> steeringWheel;  // its range maps onto full left .. full right

    std::vector<Ref<GameObject>> headLights, brakeLights, reverseLights;

    // ---- tuning (scene data; the defaults are a loaded tractor unit)
    // The body: a truck whose scene gives it no Rigidbody gets one with this
    // mass and centre of mass; one without a solid collider of its own gets
    // this box. Authored components keep their own figures.
    float mass = 8000;                // kg
    Vec3 bodyCenter{0, 1.35f, 0.2f};  // collision box, object frame
    Vec3 bodyHalfExtents{1.25f, 1.0f, 3.3f};
    Vec3 centerOfMass{0, 0.5f, 0.3f};  // low: the chassis and engine carry the weight
    Vec3 fifthWheel{0, 1.1f, -1.95f};  // where a trailer's kingpin sits
    std::vector<WheelSpec> wheels;     // empty: the standard three axles
    SuspensionSpec suspension = defaultSuspension();

    float maxEngineForce = 36000;  // N at the wheels in the low gears
    float enginePower = 300000;    // W; limits the force at speed
    // An engine and gearbox in place of the two figures above: the peak
    // torque (N m) and each gear's overall ratio, first gear first. With
    // these a truck's pull loaded and on grades is its torque and gearing.
    float engineTorque = 0;
    std::vector<float> gearRatios;
    float topSpeed = 100;                   // km/h, governed
    float reverseForce = 22000;             // N
    float reverseTopSpeed = 20;             // km/h
    float reverseTopSpeedTowing = 10;       // km/h with a trailer: backing a rig is slow work
    float engineBrakeForce = 7000;          // N when coasting in gear
    float brakeForce = 50000;               // N, all wheels together
    float handbrakeForce = 60000;           // N, on the wheels the hand-brake holds
    float boostFactor = 1.4f;               // engine force and top speed with boost held
    float maxSteerAngle = 35;               // degrees at the front wheels, at a standstill
    float minSteerAngle = 5;                // degrees, never narrower
    float steerNarrowingSpeed = 20;         // km/h at which the lock has halved
    float steerRate = 70;                   // degrees per second the wheels turn
    float accelerometerSensitivity = 2.5f;  // steering per g of sideways tilt
    float rollingResistance = 0.008f;
    float dragArea = 6.0f;  // drag coefficient times frontal area, m^2

    void StartEngine();
    void StopEngine();
    void ToggleEngine();

    // ---- for the package and for tests
    VehicleBody* body() const { return body_.get(); }
    WheelSystem* wheelSystem() const { return wheels_.get(); }
    // Front-wheel lock in degrees allowed at a speed in km/h.
    float steerLimit(float speedKmh) const;
    float steerAngle() const;                           // degrees at the front wheels now, positive right
    float steerTarget() const { return steerTarget_; }  // degrees the wheels are turning towards
    float throttleInput() const { return throttle_; }   // after the pedal routing
    float brakeInput() const { return brake_; }
    float brakeLevel() const { return brakeLevel_; }  // 0..1 of full braking, for a trailer
    bool reversing() const { return reverse_; }
    const Drivetrain& drivetrain() const { return drivetrain_; }
    int gear() const { return drivetrain_.gear() + 1; }  // 1 = first; 1 too without a gearbox
    float engineRpm() const { return drivetrain_.rpm(); }
    float driveWheelRadius() const;
    // The steady speed (km/h) the truck holds at full throttle up a grade
    // (rise over run) moving `grossMass` kg in all, itself and any trailer
    // included; 0 when it cannot climb it. From the scene's figures, so it
    // answers for a truck that is not on the road too.
    float climbingSpeed(float grossMass, float grade) const;
    Vec3 fifthWheelWorld() const;
    const std::vector<TrailerPhysics*>& trailers() const { return trailers_; }
    void coupled(TrailerPhysics& t);
    void uncoupled(TrailerPhysics& t);

    static SuspensionSpec defaultSuspension();
    static std::vector<WheelSpec> defaultWheels();
    static void reflect(TypeBuilder<VehicleController>& t);

protected:
    void onCreate() override;
    void onEnable() override;
    void onStart() override;
    void onFixedStep() override;
    void onFrame() override;
    void onDisable() override;
    void onDestroy() override;

private:
    struct Controls {
        float throttle = 0, brake = 0, steer = 0;
        bool handbrake = false, boost = false, passLight = false;
    };
    void readWidgets();
    Controls readControls();
    void drive(const Controls& c, float dt);
    void updateLamps(const Controls& c);
    void releaseTrailers();

    std::unique_ptr<VehicleBody> body_;
    std::unique_ptr<WheelSystem> wheels_;
    std::vector<TrailerPhysics*> trailers_;
    Drivetrain drivetrain_;
    float pedalThrottle_ = 0, pedalBrake_ = 0;  // kept between reads for the routing rule
    float throttle_ = 0, brake_ = 0, brakeLevel_ = 0;
    float steerDegrees_ = 0, steerTarget_ = 0;
    bool reverse_ = false;
    int lampState_ = -1;
    // The driving axes by slot, taken from the world's input the first time
    // it is read.
    const Input* axesOf_ = nullptr;
    Input::AxisSlot throttleAxis_, brakeAxis_, steerAxis_, handbrakeAxis_;
};

}  // namespace hl
