/*
 * Drives a simulated truck in fixed steps and checks its stance, speed, braking, steering, engine,
 * lamps and HUD input. Tests build their own scene, set the inputs, advance the world and then
 * compare position, speed or steer angle with loose bounds, since the results come out of physics.
 * DrivingScene::hands takes throttle, brake and steer in that order, and the values stay in force
 * until they are changed, so a later phase often relies on a pedal set earlier. Because phases
 * build on each other within a test, their order matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "DrivingScene.h"
#include "engine/data/Registry.h"

namespace hl::test {
namespace {

// Size of the turn between two headings in degrees, taken the short way round and without its
// direction. Adding 540 before the fmod and taking 180 off after it folds the difference into -180
// to 180: from 350 to 10 gives 200, then 20; from 10 to 350 gives 880, 160, then -20, returned as
// 20. The difference must not fall below -540, or fmod turns negative and the fold fails.
float headingChange(float from, float to) {
    float d = std::fmod(to - from + 540.0f, 360.0f) - 180.0f;
    return std::fabs(d);
}

// The truck must stand on all six wheels and stay there, on the ground
// shapes a city is built from; a wheel ray that misses a large slab lets the
// truck sink onto its belly.
TEST(VehicleController, StandsLevelOnItsWheels) {
    struct Ground {
        const char* name;
        Vec3 center, size;
        Quat rotation;
    };
    // Each slab has its top face at y = 0, for example -1 + 2/2 for the road tile, so one start
    // height and one set of limits serve all the shapes. A new row must keep to that.
    const Ground grounds[] = {
        {"large slab", {0, -0.5f, 0}, {6000, 1, 6000}, {}},
        {"road tile off centre", {40, -1, 900}, {100, 2, 2000}, {}},
        {"thin road plate", {0, -0.01f, 0}, {200, 0.02f, 200}, {}},
        {"slab turned about the vertical", {0, -0.5f, 0}, {400, 1, 400}, Quat::euler(0, 30, 0)},
    };
    for (const Ground& g : grounds) {
        SCOPED_TRACE(g.name);
        World world;
        registerVehicleTypes();
        staticBox(world, "Ground", g.center, g.size, g.rotation);
        GameObject& o = world.createObject("Truck");
        o.transform().setPosition({0, 0.7f, 0});
        auto& truck = o.addComponent<VehicleController>();
        // These steps let the springs settle before the reference height is taken; measured
        // sooner, the drop from 0.7 would count as sinking.
        for (int i = 0; i < 100; ++i) world.tick(World::kFixedStep);
        float y0 = o.transform().position().y;
        for (int i = 0; i < 200; ++i) {
            world.tick(World::kFixedStep);
            // Checked on every step, not just at the end, so a wheel that loses the ground for a
            // moment is caught too. The assert ends the test at the first miss.
            ASSERT_EQ(truck.wheelSystem()->wheelsOnGround(), 6) << "step " << i;
        }
        EXPECT_NEAR(o.transform().position().y, y0, 0.01f);
        EXPECT_GT(y0, 0.45f);  // riding on its springs, not on the body box
        EXPECT_LT(DrivingScene::tilt(o), 1.0f);
    }
}

TEST(VehicleController, AcceleratesToFiftyAndHoldsItsLine) {
    DrivingScene s;
    s.hands(1, 0, 0);
    float t = s.runUntil(30, [&] { return s.truck->speed >= 50; });
    EXPECT_GT(t, 2.5f) << "a loaded tractor is not a sports car";
    EXPECT_LT(t, 15.0f);
    // The speed carries no sign, so the two agree only while the truck rolls forwards.
    EXPECT_NEAR(s.truck->signedSpeed, s.truck->speed, 1e-4f);
    EXPECT_LT(std::fabs(s.position().x), 0.2f);
    EXPECT_LT(headingChange(0, s.yaw()), 0.5f);

    // A steering pulse, then hands off: the wheels centre and the truck
    // runs straight on its new heading.
    s.hands(0.5f, 0, 1);
    s.run(0.6f);
    s.hands(0.5f, 0, 0);
    // The wheels need time to come back to centre. The heading is read only after this, so the
    // turn from the pulse itself is not counted as drift.
    s.run(2);
    EXPECT_NEAR(s.truck->steerAngle(), 0, 0.01f);
    float yaw = s.yaw();
    s.run(4);
    EXPECT_LT(headingChange(yaw, s.yaw()), 1.0f);
    EXPECT_LT(DrivingScene::tilt(*s.truckObject), 2.0f);
}

TEST(VehicleController, TopSpeedIsGovernedNearAHundred) {
    DrivingScene s;
    s.hands(1, 0, 0);
    // A minute at full throttle is long enough to reach the governed speed, so the lower bound
    // tests the engine's pull and the upper one the governor.
    s.run(60);
    EXPECT_GT(s.truck->speed, 90);
    EXPECT_LT(s.truck->speed, 101);
}

TEST(VehicleController, StopsUnderFullBrakeAndStaysParked) {
    DrivingScene s;
    s.hands(1, 0, 0);
    s.runUntil(30, [&] { return s.truck->speed >= 50; });
    s.hands(0, 1, 0);
    // Taken as the brake goes on. The truck has been running along +z, so the difference in z is
    // the stopping distance.
    float z0 = s.position().z;
    // The wait ends just above standstill, because a brake still held once the truck has stopped
    // would put it into reverse.
    float t = s.runUntil(10, [&] { return s.truck->speed < 0.5f; });
    float distance = s.position().z - z0;
    EXPECT_LT(t, 6.0f);
    EXPECT_GT(distance, 8.0f) << "stopping a truck from 50 km/h takes room";
    EXPECT_LT(distance, 35.0f);
    // Released at a standstill: it neither creeps nor rolls back.
    s.hands(0, 0, 0);
    Vec3 parked = s.position();
    s.run(3);
    EXPECT_LT(Vec3::distance(parked, s.position()), 0.05f);
}

TEST(VehicleController, BrakeHeldAtStandstillReversesAndThrottleStopsIt) {
    DrivingScene s;
    GameObject& lamp = s.world.createObject("ReverseLamp");
    lamp.setActive(false);
    s.truck->reverseLights = {&lamp};
    s.hands(0, 1, 0);
    s.run(6);
    EXPECT_TRUE(s.truck->reversing());
    EXPECT_LT(s.truck->signedSpeed, -10);
    // The signed speed is negative in reverse, so this is the limit on how fast it backs, with 1
    // km/h to spare.
    EXPECT_GT(s.truck->signedSpeed, -s.truck->reverseTopSpeed - 1);
    EXPECT_FLOAT_EQ(s.truck->speed, std::fabs(s.truck->signedSpeed));
    EXPECT_LT(s.position().z, -10);
    EXPECT_TRUE(lamp.activeSelf());
    // Throttle while rolling backwards brakes first, then drives forwards.
    s.hands(1, 0, 0);
    // Ends the braking phase just before the truck stops; the two seconds that follow cover the
    // change to forward drive.
    s.runUntil(5, [&] { return s.truck->signedSpeed > -0.5f; });
    EXPECT_GT(s.truck->signedSpeed, -0.5f);
    s.run(2);
    EXPECT_FALSE(s.truck->reversing());
    EXPECT_GT(s.truck->signedSpeed, 3);
    EXPECT_FALSE(lamp.activeSelf());
}

TEST(VehicleController, HeldKinematicBodyStaysPutUnderFullThrottle) {
    DrivingScene s;
    s.truckBody().isKinematic = true;
    s.hands(1, 0, 0);
    Vec3 held = s.position();
    s.run(3);
    EXPECT_LT(Vec3::distance(held, s.position()), 1e-3f);
    EXPECT_LT(s.truck->speed, 0.1f);
    // The throttle is still down from before, so letting go of the body must be enough to set the
    // truck moving.
    s.truckBody().isKinematic = false;
    s.run(3);
    EXPECT_GT(s.position().z - held.z, 3);
}

TEST(VehicleController, SteeringNarrowsWithSpeed) {
    // Full right lock at a standstill, then at speed: the wheels turn less.
    DrivingScene s;
    s.hands(0, 0, 1);
    s.run(1.5f);
    float parked = s.truck->steerAngle();
    EXPECT_NEAR(parked, s.truck->maxSteerAngle, 0.5f);

    DrivingScene fast;
    fast.hands(1, 0, 0);
    fast.runUntil(40, [&] { return fast.truck->speed >= 80; });
    // The throttle stays down so the speed does not fall off during the turn, which would widen
    // the steering limit again.
    fast.hands(1, 0, 1);
    fast.run(1.0f);
    float atSpeed = fast.truck->steerAngle();
    EXPECT_GT(atSpeed, 0);
    EXPECT_LT(atSpeed, parked * 0.3f);
    EXPECT_LE(fast.truck->steerLimit(100), fast.truck->steerLimit(50));
    EXPECT_LE(fast.truck->steerLimit(50), fast.truck->steerLimit(10));
    // And the truck turns the way it steers, without leaning over.
    float yaw = fast.yaw();
    fast.run(1.0f);
    // A plain difference rather than headingChange, because the sign matters here: steering right
    // must raise the yaw.
    EXPECT_GT(fast.yaw() - yaw, 3);
    EXPECT_LT(DrivingScene::tilt(*fast.truckObject), 5);
}

TEST(VehicleController, SteeringComesFromTheChosenControl) {
    struct Case {
        const char* name;
        std::function<void(DrivingScene&)> set;
        // Zero means the wheels must stay centred although a control is being worked.
        float sign;  // +1 right, -1 left
    };
    const Case cases[] = {
        {"right button", [](DrivingScene& s) { s.truck->touch.steerRight = 1; }, 1},
        {"left button", [](DrivingScene& s) { s.truck->touch.steerLeft = 1; }, -1},
        {"wheel widget ignored without wheel control", [](DrivingScene& s) { s.truck->touch.steeringWheel = 1; }, 0},
        {"wheel widget",
         [](DrivingScene& s) {
             s.truck->steeringWheelControl = true;
             s.truck->touch.steeringWheel = -0.8f;
             // Pressed against the widget on purpose: only a steer to the left shows that the
             // widget won.
             s.truck->touch.steerRight = 1;  // the buttons are not read then
         },
         -1},
        {"device tilt",
         [](DrivingScene& s) {
             s.truck->useAccelerometer = true;
             s.world.input().setAcceleration({0.4f, 0, 0});
         },
         1},
        {"keyboard", [](DrivingScene& s) { s.world.input().pressKey("left"); }, -1},
        {"gamepad axis", [](DrivingScene& s) { s.world.input().setAxis("steer", 0.7f); }, 1},
        {"no control",
         [](DrivingScene& s) {
             s.truck->canControl = false;
             s.truck->touch.steerRight = 1;
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrivingScene s;
        c.set(s);
        s.run(1);
        float a = s.truck->steerAngle();
        if (c.sign == 0)
            EXPECT_NEAR(a, 0, 1e-3f);
        else
            EXPECT_GT(a * c.sign, 10);
    }
}

TEST(VehicleController, PedalRoutingDecidesThrottleAndBrake) {
    // The game's gear rule: forward gear drives, reverse gear brakes and
    // leaves the throttle as it was.
    bool forward = true;
    // Holds the gear flag by reference, so changing it in the loop below changes the rule already
    // handed to the truck. In reverse it leaves the throttle argument untouched, so the value that
    // was passed in survives.
    auto gear = [&](float pedal, float& throttle, float& brake) {
        if (forward) {
            throttle = pedal;
            brake = 0;
        } else {
            brake = pedal;
        }
    };
    struct Step {
        bool routed, forward;
        float accelerator, brakePedal;
        float throttle, brake;  // expected after the read
    };
    // The rows run in order on one truck and cannot be shuffled: the 0.6 expected in the third and
    // fourth comes from the second row's pedal, and only the forward gear in the last row clears
    // it.
    const Step steps[] = {
        {false, true, 0.7f, 0.2f, 0.7f, 0.2f},  // no rule: each pedal is itself
        {true, true, 0.6f, 1.0f, 0.6f, 0.0f},   // forward gear: the brake pedal is not read
        {true, false, 0.9f, 0.0f, 0.6f, 0.9f},  // reverse gear: throttle kept from the last read
        {true, false, 0.0f, 0.0f, 0.6f, 0.0f}, {true, true, 0.0f, 0.0f, 0.0f, 0.0f},
    };
    DrivingScene s;
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        const Step& st = steps[i];
        s.truck->pedalRouting = st.routed ? std::function<void(float, float&, float&)>(gear) : nullptr;
        forward = st.forward;
        s.truck->touch.accelerator = st.accelerator;
        s.truck->touch.brake = st.brakePedal;
        s.step();
        EXPECT_FLOAT_EQ(s.truck->throttleInput(), st.throttle);
        EXPECT_FLOAT_EQ(s.truck->brakeInput(), st.brake);
    }
}

TEST(VehicleController, EngineSwitchesAndWhatAStoppedEngineDoes) {
    DrivingScene s;
    EXPECT_TRUE(s.truck->engineRunning) << "starts on wake by default";
    s.truck->ToggleEngine();
    EXPECT_FALSE(s.truck->engineRunning);
    s.hands(1, 0, 0);
    s.run(2);
    EXPECT_LT(s.truck->speed, 0.5f) << "no drive with the engine off";
    // Called by name through the registry, so this also fails if the method is renamed or no
    // longer registered. The throttle is still held, and the truck should pull away once the
    // engine runs.
    Registry::call(*s.truck, "StartEngine");
    EXPECT_TRUE(s.truck->engineRunning);
    s.run(2);
    EXPECT_GT(s.truck->speed, 5);
    Registry::call(*s.truck, "StopEngine");
    EXPECT_FALSE(s.truck->engineRunning);

    // A truck told not to start on wake (a showroom) stays quiet.
    World w;
    staticBox(w, "Ground", {0, -0.5f, 0}, {100, 1, 100});
    GameObject& o = w.createObject("Showroom");
    auto& quiet = o.addComponent<VehicleController>();
    // Set after the component is added but before the first tick, so the flag must still count at
    // that point.
    quiet.startEngineOnWake = false;
    w.tick(World::kFixedStep);
    EXPECT_FALSE(quiet.engineRunning);
}

TEST(VehicleController, LampsFollowLightsAndBrakes) {
    DrivingScene s;
    GameObject& head = s.world.createObject("Head");
    GameObject& brake = s.world.createObject("Brake");
    // The lamps start hidden, so finding one active later shows that the truck switched it on.
    head.setActive(false);
    brake.setActive(false);
    s.truck->headLights = {&head};
    s.truck->brakeLights = {&brake};
    s.hands(1, 0, 0);
    s.run(3);
    EXPECT_FALSE(head.activeSelf());
    EXPECT_FALSE(brake.activeSelf());
    s.truck->headLightsOn = true;
    s.hands(0, 1, 0);
    s.step();
    EXPECT_TRUE(head.activeSelf());
    EXPECT_TRUE(brake.activeSelf());
    s.truck->headLightsOn = false;
    s.truck->touch.passLight = true;  // flashing the lights works with them off
    s.step();
    EXPECT_TRUE(head.activeSelf());
    s.truck->touch.passLight = false;
    s.step();
    EXPECT_FALSE(head.activeSelf());
}

TEST(VehicleController, HandbrakeHoldsTheRearAxles) {
    DrivingScene s;
    s.truck->touch.handbrake = true;
    s.hands(1, 0, 0);
    s.run(3);
    EXPECT_LT(s.truck->speed, 2);
    // Full throttle is still applied, so only the handbrake was keeping the truck back.
    s.truck->touch.handbrake = false;
    s.run(2);
    EXPECT_GT(s.truck->speed, 10);
}

TEST(VehicleController, HiddenTruckLeavesTheWorldAndComesBackWherePlaced) {
    DrivingScene s;
    s.truckObject->setActive(false);
    EXPECT_FALSE(s.truck->body()->inWorld());
    // Moved while its body is out of the physics world; on its return the body must take up the
    // new place, not the one it left.
    s.truckObject->transform().setPosition({50, 0.7f, 20});
    s.truckObject->setActive(true);
    s.run(1);
    EXPECT_NEAR(s.position().x, 50, 0.05f);
    EXPECT_NEAR(s.position().z, 20, 0.05f);
    EXPECT_EQ(s.truck->wheelSystem()->wheelsOnGround(), 6);
}

}  // namespace
}  // namespace hl::test

namespace hl::test {
namespace {

TEST(VehicleController, ReadsTheHudControls) {
    DrivingScene s;
    GameObject& hud = s.world.createObject("Hud");
    auto& pedal = hud.addComponent<HoldButton>();
    auto& right = hud.addComponent<HoldButton>();
    pedal.sensitivity = 0;  // full at once, and back at once
    pedal.gravity = 0;
    right.sensitivity = 0;
    s.truck->acceleratorPedal = &pedal;
    s.truck->steerRightButton = &right;
    pedal.press();
    right.press(1);
    // Long enough for both the drive and the steering to respond to buttons that are pressed once
    // and then held.
    s.run(2);
    EXPECT_FLOAT_EQ(s.truck->throttleInput(), 1);
    EXPECT_GT(s.truck->speed, 5);
    EXPECT_GT(s.truck->steerAngle(), 5);
    pedal.release();
    s.run(0.1f);
    EXPECT_FLOAT_EQ(s.truck->throttleInput(), 0);

    // The wheel widget: a slider whose range spans full left to full right.
    auto& wheel = hud.addComponent<Slider>();
    // The range is set before the value, so that -90 lies inside it when it is given. As the lower
    // end of the range it must be read as -1, full left.
    wheel.setMinValue(-90);
    wheel.setMaxValue(90);
    wheel.setValue(-90);
    // Released with the same argument it was pressed with, so the right button no longer asks for
    // the opposite turn.
    right.release(1);
    s.truck->steeringWheel = &wheel;
    s.truck->steeringWheelControl = true;
    s.run(1.5f);
    // The slider's reading is expected in the touch state, where the on-screen wheel value is also
    // set directly by other tests.
    EXPECT_FLOAT_EQ(s.truck->touch.steeringWheel, -1);
    EXPECT_LT(s.truck->steerAngle(), -5);
}

}  // namespace
}  // namespace hl::test
