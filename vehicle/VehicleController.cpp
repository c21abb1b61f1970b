/*
 * Drives a truck from player input. Each fixed step hangs the wheels on the live Bullet body,
 * measures the forward speed, merges widgets, keys and axes into one set of controls, and turns
 * those into wheel drive, braking and steering plus drag on the chassis. Lamps come last because
 * they read what the step decided. The reverse flag and the steering angle carry over between
 * steps, so the same pedal can mean drive in one step and brake in another. Coupled trailers have
 * to let go before the body goes away, and the wheels go before the body they were built on.
 */
#include "vehicle/VehicleController.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "vehicle/TrailerPhysics.h"
#include "vehicle/VehicleBody.h"
#include "vehicle/WheelSystem.h"

namespace hl {

VehicleController::VehicleController() = default;
VehicleController::~VehicleController() = default;

namespace {
constexpr float kStandstill = 1.5f;  // km/h below which the pedals may change direction
constexpr float kPressed = 0.05f;    // a pedal below this is released

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Skips lamps that are gone or already switched as wanted. It compares the lamp's own flag, so a
// lamp under a hidden parent is still set correctly for when the parent shows again.
void showAll(const std::vector<Ref<GameObject>>& lamps, bool on) {
    for (const auto& l : lamps)
        if (GameObject* g = l.get(); g && g->activeSelf() != on) g->setActive(on);
}
}  // namespace

SuspensionSpec VehicleController::defaultSuspension() {
    SuspensionSpec s;
    // The tractor carries the trailer's nose on its rear axles: stiffer
    // springs than its own weight would need.
    s.stiffness = 30;
    s.compressionDamping = 3.6f;
    s.relaxationDamping = 4.6f;
    return s;
}

std::vector<WheelSpec> VehicleController::defaultWheels() {
    std::vector<WheelSpec> w;
    auto axle = [&](float z, bool steered, bool driven) {
        for (float x : {-1.05f, 1.05f}) {
            WheelSpec s;
            s.position = {x, 0.3f, z};
            s.steered = steered;
            s.driven = driven;
            // The hand-brake sits on the driven wheels, so with this layout its force is shared by
            // the four rear ones.
            s.handbrake = driven;
            w.push_back(s);
        }
    };
    axle(2.1f, true, false);
    axle(-1.3f, false, true);
    axle(-2.65f, false, true);
    return w;
}

// These switches just set the flag, which drive() reads at its next step; with the engine off the
// brakes and steering still work.
void VehicleController::StartEngine() { engineRunning = true; }
void VehicleController::StopEngine() { engineRunning = false; }
void VehicleController::ToggleEngine() { engineRunning = !engineRunning; }

// The lock shrinks as max / (1 + v / k) and stops at minSteerAngle. With a maximum of 40 and k of
// 30, 30 km/h leaves 20 degrees, if the minimum is lower. The sign of the speed is dropped, so
// reversing narrows it too.
float VehicleController::steerLimit(float speedKmh) const {
    float v = std::fabs(speedKmh);
    float k = steerNarrowingSpeed > 0 ? steerNarrowingSpeed : 1.0f;
    return std::max(minSteerAngle, maxSteerAngle / (1.0f + v / k));
}

float VehicleController::steerAngle() const { return steerDegrees_; }

Vec3 VehicleController::fifthWheelWorld() const { return transform().transformPoint(fifthWheel); }

// Called by a trailer once its joint is made. A trailer is listed once however often it reports;
// the list picks the reverse speed limit and tells which hitches to release.
void VehicleController::coupled(TrailerPhysics& t) {
    if (std::find(trailers_.begin(), trailers_.end(), &t) == trailers_.end()) trailers_.push_back(&t);
}

void VehicleController::uncoupled(TrailerPhysics& t) { std::erase(trailers_, &t); }

void VehicleController::onCreate() {
    if (wheels.empty()) wheels = defaultWheels();
    VehicleBody::Shape shape;
    shape.mass = mass;
    shape.boxCenter = bodyCenter;
    shape.boxHalfExtents = bodyHalfExtents;
    shape.centerOfMass = centerOfMass;
    body_ = std::make_unique<VehicleBody>(gameObject(), shape);
    wheels_ = std::make_unique<WheelSystem>(*body_, wheels, suspension);
    drivetrain_.peakTorque = engineTorque;
    drivetrain_.gears = gearRatios;
    drivetrain_.reset();
}

// Highest speed in km/h the truck can hold on a slope, found by stepping up 0.25 m/s at a time. It
// returns 0 if even 0.5 m/s is too much. A separate gearbox is used so that the running one keeps
// its gear.
float VehicleController::climbingSpeed(float grossMass, float grade) const {
    Drivetrain box;
    box.peakTorque = engineTorque;
    box.gears = gearRatios;
    const float radius = driveWheelRadius();
    // Grade is rise over run, so these are the sine and cosine of the slope angle: 0.06 gives
    // 0.0599 and 0.998.
    const float rise = grade / std::sqrt(1 + grade * grade), run = 1 / std::sqrt(1 + grade * grade);
    const float top = topSpeed / 3.6f;
    float held = 0;
    // From a walk upwards: the first speed the wheels cannot keep up ends it.
    for (float v = 0.5f; v <= top; v += 0.25f) {
        const float push = box.fitted() ? box.maxForce(v, radius)
                                        : std::min(maxEngineForce, enginePower / std::max(v, 1.0f));
        // Weight along the slope, rolling resistance on the part pressing into the road, and air
        // drag growing with the square of speed. For 40 t on a 0.06 grade the slope part alone is
        // about 23500 N.
        const float need = grossMass * 9.81f * (rise + rollingResistance * run) + 0.5f * 1.2f * dragArea * v * v;
        if (push < need) break;
        held = v;
    }
    return held * 3.6f;
}

// The first driven wheel speaks for all driven ones. The later fallbacks keep the radius usable
// with no driven wheel, or with an empty list before onCreate() has filled it.
float VehicleController::driveWheelRadius() const {
    for (const WheelSpec& w : wheels)
        if (w.driven) return w.radius;
    return wheels.empty() ? 0.5f : wheels.front().radius;
}

void VehicleController::onEnable() {
    if (wheels_) wheels_->sync();
}

void VehicleController::onStart() {
    if (startEngineOnWake) StartEngine();
}

void VehicleController::releaseTrailers() {
    // A trailer joint holds this body: it has to go before the body does.
    auto coupledNow = trailers_;
    // detach() calls back into uncoupled(), which erases from trailers_; walking the list itself
    // would invalidate the loop, hence the copy.
    for (TrailerPhysics* t : coupledNow) t->detach();
    trailers_.clear();
}

// The body and wheel objects are kept, so onEnable() can hang the wheels again with sync().
void VehicleController::onDisable() {
    releaseTrailers();
    if (wheels_) wheels_->remove();
}

void VehicleController::onDestroy() {
    releaseTrailers();
    // The wheel system was built on *body_, so it must go first.
    wheels_.reset();
    body_.reset();
}

// A widget that is not bound leaves its touch value alone, so values the game writes into touch
// itself stay in force.
void VehicleController::readWidgets() {
    if (HoldButton* b = acceleratorPedal.get()) touch.accelerator = b->value();
    if (HoldButton* b = brakePedal.get()) touch.brake = b->value();
    if (HoldButton* b = steerLeftButton.get()) touch.steerLeft = b->value();
    if (HoldButton* b = steerRightButton.get()) touch.steerRight = b->value();
    if (HoldButton* b = handbrakeButton.get()) touch.handbrake = b->pressed();
    if (HoldButton* b = boostButton.get()) touch.boost = b->pressed();
    if (HoldButton* b = passLightButton.get()) touch.passLight = b->pressed();
    // Maps a slider range of 0 to 1 onto -1 to 1: the middle is straight ahead and 0.75 becomes
    // 0.5.
    if (Slider* w = steeringWheel.get()) touch.steeringWheel = w->normalizedValue() * 2 - 1;
}

VehicleController::Controls VehicleController::readControls() {
    Controls c;
    // Without control the touch values are not even read, and the stored pedals are cleared so
    // updateLamps() does not act on old ones.
    if (!canControl) {
        throttle_ = brake_ = 0;
        return c;
    }
    readWidgets();
    const Input& in = world().input();
    if (pedalRouting) {
        // The routing fills both pedals from the accelerator value; touch.brake is not passed to
        // it. Keys and axes are still added afterwards.
        pedalRouting(touch.accelerator, pedalThrottle_, pedalBrake_);
    } else {
        pedalThrottle_ = touch.accelerator;
        pedalBrake_ = touch.brake;
    }
    // Keyboard: the arrow keys, space for the hand-brake, shift for boost.
    // Other layouts and gamepads come in through the axes the app fills.
    if (axesOf_ != &in) {
        // Slots are looked up by name once for each Input object, and again should the world hand
        // out a different one.
        axesOf_ = &in;
        throttleAxis_ = in.axisSlot("throttle");
        brakeAxis_ = in.axisSlot("brake");
        steerAxis_ = in.axisSlot("steer");
        handbrakeAxis_ = in.axisSlot("handbrake");
    }
    static const std::string kUp = "up", kDown = "down", kLeft = "left", kRight = "right", kSpace = "space",
                             kShift = "shift";
    // The strongest source wins instead of adding up: a touch pedal at 0.4 with the up key held
    // gives 1.
    c.throttle = clamp01(std::max({pedalThrottle_, in.axis(throttleAxis_), in.key(kUp) ? 1.0f : 0.0f}));
    c.brake = clamp01(std::max({pedalBrake_, in.axis(brakeAxis_), in.key(kDown) ? 1.0f : 0.0f}));

    float steer;
    if (useAccelerometer) {
        float tilt = in.acceleration().x;
        // A phone held in the hands is never quite level.
        steer = std::fabs(tilt) < 0.03f ? 0.0f : tilt * accelerometerSensitivity;
    } else if (steeringWheelControl) {
        steer = touch.steeringWheel;
    } else {
        steer = touch.steerRight - touch.steerLeft;
    }
    // Left and right together cancel out. The keyboard and axis sum replaces the touch steering
    // when it is larger in size, whatever the side: touch 0.3 with the left key held gives -1.
    float keys = in.axis(steerAxis_) + (in.key(kRight) ? 1.0f : 0.0f) - (in.key(kLeft) ? 1.0f : 0.0f);
    if (std::fabs(keys) > std::fabs(steer)) steer = keys;
    c.steer = std::clamp(steer, -1.0f, 1.0f);
    if (steerRouting) {
        steerRouting(c.steer);
        // Clamped again because the routing may have changed the value.
        c.steer = std::clamp(c.steer, -1.0f, 1.0f);
    }

    c.handbrake = touch.handbrake || in.axis(handbrakeAxis_) > 0.5f || in.key(kSpace);
    c.boost = touch.boost || in.key(kShift);
    c.passLight = touch.passLight;
    throttle_ = c.throttle;
    brake_ = c.brake;
    return c;
}

// Settles direction first, then drive and brake demand, then forces, steering and drag. The order
// matters: reverse_ decides which pedal means what for all that follows.
void VehicleController::drive(const Controls& c, float dt) {
    const float v = signedSpeed;
    const float av = std::fabs(v);

    // Direction: only at a standstill may the pedals swap roles.
    if (av <= kStandstill) {
        // The throttle wins if both pedals are down. Above standstill the flag stays, so in
        // reverse the throttle brakes until the truck is nearly stopped, then drives it forwards.
        // A brake pedal at 0.8 at rest gives a drive demand of -0.8 in this same step.
        if (c.brake > kPressed && c.throttle <= kPressed && engineRunning)
            reverse_ = true;
        else if (c.throttle > kPressed)
            reverse_ = false;
    } else if (reverse_ && v > kStandstill) {
        reverse_ = false;  // pushed forwards while in reverse
    }
    float want = reverse_ ? -c.brake : c.throttle;  // drive demand, negative backwards
    float stop = reverse_ ? c.throttle : c.brake;   // brake demand
    if (!engineRunning) want = 0;
    if (stop > kPressed) want = 0;  // braking cuts the drive

    float force = 0;
    const int driven = std::max(1, wheels_->drivenCount());
    // The box keeps choosing its gear forwards, so it is in the right one
    // the moment the pedal goes down.
    const float pull = drivetrain_.fitted() ? drivetrain_.update(std::max(0.0f, v) / 3.6f, driveWheelRadius(), dt) : 0;
    if (want > 0) {
        float boost = c.boost ? boostFactor : 1.0f;
        // Power divided by speed would grow without bound near rest, so speed counts as at least 1
        // m/s.
        float ms = std::max(av / 3.6f, 1.0f);
        // Fades the drive out over the last 5 km/h: with a top speed of 90, 87 km/h leaves 0.6 of
        // the force. Boost raises this limit as well as the force.
        float governor = clamp01((topSpeed * boost - v) / 5.0f);
        float full = drivetrain_.fitted() ? pull * boost : std::min(maxEngineForce * boost, enginePower * boost / ms);
        force = want * full * governor;
    } else if (want < 0) {
        float top = trailers_.empty() ? reverseTopSpeed : std::min(reverseTopSpeed, reverseTopSpeedTowing);
        // v is negative when backing, so the sum is what is left to the limit: a top of 20 at
        // -18.5 km/h gives 0.5. The force comes out negative because want is.
        float governor = clamp01((top + v) / 3.0f);
        force = want * reverseForce * governor;
    }

    const int n = std::max(1, wheels_->count());
    float brakePerWheel = stop * brakeForce / n;
    // Reached with both pedals up, and also with the throttle down while the engine is off.
    // Rolling with the engine off gets no engine braking.
    if (want == 0 && stop <= kPressed) {
        if (av < kStandstill)
            brakePerWheel = brakeForce / n;  // parked: hold, do not creep
        else if (engineRunning)
            brakePerWheel = engineBrakeForce / n;  // coasting in gear
    }
    int held = 0;
    // Counts the wheels with a hand-brake; with none the force stays 0 and nothing is divided by
    // zero.
    for (int i = 0; i < wheels_->count(); ++i) held += wheels_->spec(i).handbrake;
    float handbrake = c.handbrake && held ? handbrakeForce / held : 0.0f;
    // Drive is split over the driven wheels and braking over all: 12000 N on four driven wheels is
    // 3000 N each.
    wheels_->setDrive(force / driven, brakePerWheel, handbrake, dt);
    brakeLevel_ = clamp01(std::max(stop, c.handbrake ? 1.0f : 0.0f));
    const bool parked = want == 0 && stop <= kPressed && av < kStandstill;
    // A parked truck counts as fully braked, which also lights its brake lamps.
    if (parked) brakeLevel_ = 1.0f;
    wheels_->setParked(parked);
    body_->applyHold(*wheels_->chassis());

    // Steering: the lock narrows with speed; the wheels turn at a finite rate.
    steerTarget_ = c.steer * steerLimit(v);
    // The most the wheels may turn in one step: a rate of 60 degrees a second at 0.02 s allows 1.2
    // degrees.
    float step = steerRate * dt;
    steerDegrees_ += std::clamp(steerTarget_ - steerDegrees_, -step, step);
    wheels_->setSteering(steerDegrees_ * Quat::kDegToRad);

    btRigidBody& rb = *wheels_->chassis();
    if (rb.isStaticOrKinematicObject()) return;  // held by the game
    // A body left to sleep by the scene's settings must hear the pedals.
    if (!parked && rb.getActivationState() == ISLAND_SLEEPING) body_->rigidbody()->wakeUp();
    // Air and rolling resistance, so coasting slows and top speed is real.
    btVector3 vel = rb.getLinearVelocity();
    float vl = vel.length();
    // Dividing by the speed below gives the direction of travel, which has no meaning near rest.
    if (vl > 0.1f) {
        float resist = rollingResistance * body_->mass() * 9.81f + 0.5f * 1.2f * dragArea * vl * vl;
        rb.applyCentralForce(vel * (-resist / vl));
    }
}

void VehicleController::updateLamps(const Controls& c) {
    bool head = headLightsOn || c.passLight;
    // The raw pedals are read by direction, so even a light touch of the braking one lights the
    // lamps, while backing on the brake pedal does not.
    bool brake = brakeLevel_ > 0.6f || (brake_ > kPressed && !reverse_) || (throttle_ > kPressed && reverse_);
    bool rev = reverse_ && engineRunning;
    // One bit for each lamp group, so head and reverse lamps together make 5. Objects are touched
    // only when this number changes.
    int state = (head ? 1 : 0) | (brake ? 2 : 0) | (rev ? 4 : 0);
    if (state == lampState_) return;
    lampState_ = state;
    showAll(headLights, head);
    showAll(brakeLights, brake);
    showAll(reverseLights, rev);
}

void VehicleController::onFixedStep() {
    // Hung again under a new body after the Rigidbody came back; none while
    // it is switched off.
    if (!wheels_ || !wheels_->sync()) {
        // Input is not read and lamps stay as they were until the body is back.
        speed = signedSpeed = 0;
        return;
    }
    // Speed as the body has it after the last step.
    const btRigidBody& rb = *wheels_->chassis();
    // The third column of the basis is the truck's forward axis in the world. Velocity along it
    // keeps its sign, so backing at 2 m/s reads -7.2 km/h, which drive() relies on.
    btVector3 fwd = rb.getWorldTransform().getBasis().getColumn(2);
    signedSpeed = rb.getLinearVelocity().dot(fwd) * 3.6f;
    speed = std::fabs(signedSpeed);

    Controls c = readControls();
    drive(c, world().deltaTime());
    updateLamps(c);
}

void VehicleController::onFrame() {
    if (wheels_) wheels_->syncModels(!world().headless());
}

// The strings are the names these fields are registered under and need not change with the
// members. Working state such as the reverse flag and the steering angle is not registered.
void VehicleController::reflect(TypeBuilder<VehicleController>& t) {
    t.field("canControl", &VehicleController::canControl)
        .field("engineRunning", &VehicleController::engineRunning)
        .field("speed", &VehicleController::speed)
        .field("signedSpeed", &VehicleController::signedSpeed)
        .field("headLightsOn", &VehicleController::headLightsOn)
        .field("steeringWheelControl", &VehicleController::steeringWheelControl)
        .field("useAccelerometer", &VehicleController::useAccelerometer)
        .field("startEngineOnWake", &VehicleController::startEngineOnWake)
        .field("touch", &VehicleController::touch)
        .field("acceleratorPedal", &VehicleController::acceleratorPedal)
        .field("brakePedal", &VehicleController::brakePedal)
        .field("steerLeftButton", &VehicleController::steerLeftButton)
        .field("steerRightButton", &VehicleController::steerRightButton)
        .field("handbrakeButton", &VehicleController::handbrakeButton)
        .field("boostButton", &VehicleController::boostButton)
        .field("passLightButton", &VehicleController::passLightButton)
        .field("steeringWheel", &VehicleController::steeringWheel)
        .field("headLights", &VehicleController::headLights)
        .field("brakeLights", &VehicleController::brakeLights)
        .field("reverseLights", &VehicleController::reverseLights)
        .field("mass", &VehicleController::mass)
        .field("bodyCenter", &VehicleController::bodyCenter)
        .field("bodyHalfExtents", &VehicleController::bodyHalfExtents)
        .field("centerOfMass", &VehicleController::centerOfMass)
        .field("fifthWheel", &VehicleController::fifthWheel)
        .field("wheels", &VehicleController::wheels)
        .field("suspension", &VehicleController::suspension)
        .field("maxEngineForce", &VehicleController::maxEngineForce)
        .field("enginePower", &VehicleController::enginePower)
        .field("engineTorque", &VehicleController::engineTorque)
        .field("gearRatios", &VehicleController::gearRatios)
        .field("topSpeed", &VehicleController::topSpeed)
        .field("reverseForce", &VehicleController::reverseForce)
        .field("reverseTopSpeed", &VehicleController::reverseTopSpeed)
        .field("reverseTopSpeedTowing", &VehicleController::reverseTopSpeedTowing)
        .field("engineBrakeForce", &VehicleController::engineBrakeForce)
        .field("brakeForce", &VehicleController::brakeForce)
        .field("handbrakeForce", &VehicleController::handbrakeForce)
        .field("boostFactor", &VehicleController::boostFactor)
        .field("maxSteerAngle", &VehicleController::maxSteerAngle)
        .field("minSteerAngle", &VehicleController::minSteerAngle)
        .field("steerNarrowingSpeed", &VehicleController::steerNarrowingSpeed)
        .field("steerRate", &VehicleController::steerRate)
        .field("accelerometerSensitivity", &VehicleController::accelerometerSensitivity)
        .field("rollingResistance", &VehicleController::rollingResistance)
        .field("dragArea", &VehicleController::dragArea);
    t.method("StartEngine", &VehicleController::StartEngine)
        .method("StopEngine", &VehicleController::StopEngine)
        .method("ToggleEngine", &VehicleController::ToggleEngine);
}

}  // namespace hl
