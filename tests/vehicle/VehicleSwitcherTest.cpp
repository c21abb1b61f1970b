/*
 * Checks how the switcher moves between choosing a vehicle and driving it, how it refuses an
 * unusable list, and how its static instance pointer follows object lifetimes. Where driving
 * matters, a rig is put into a DrivingScene's world, so one Select call can be judged by the
 * truck, the cameras and the selecting flag together.
 */
#include <gtest/gtest.h>

#include "DrivingScene.h"
#include "engine/data/Registry.h"
#include "vehicle/ChaseCamera.h"
#include "vehicle/OrbitCamera.h"
#include "vehicle/VehicleSwitcher.h"

namespace hl::test {
namespace {

TEST(VehicleSwitcher, SelectTogglesBetweenChoosingAndDriving) {
    DrivingScene s;
    // The truck starts stopped and without control, so the true values seen in onDrive must come
    // from Select.
    s.truck->canControl = false;
    s.truck->StopEngine();
    GameObject& rig = s.world.createObject("Rig");
    auto& chase = rig.addComponent<ChaseCamera>();
    auto& orbit = rig.addComponent<OrbitCamera>();
    auto& sw = rig.addComponent<VehicleSwitcher>();
    EXPECT_EQ(VehicleSwitcher::instance, &sw);
    sw.vehicles = {s.truck};
    int handedOver = 0;
    sw.onDrive = [&](VehicleController& v) {
        ++handedOver;
        // By the time the camera rig hears of it, the truck is ready.
        EXPECT_TRUE(v.canControl);
        EXPECT_TRUE(v.engineRunning);
        EXPECT_EQ(chase.playerCar.get(), s.truckObject);
    };

    Registry::call(sw, "Select");  // as a button or the game reaches it
    EXPECT_FALSE(sw.selecting);
    EXPECT_EQ(handedOver, 1);
    EXPECT_FALSE(orbit.enabled());
    s.hands(1, 0, 0);
    s.run(2);
    EXPECT_GT(s.truck->speed, 5);

    // The first Select left the orbit camera off; unless it is switched on again, the last check
    // would pass without Select doing anything.
    orbit.setEnabled(true);
    sw.Select();
    EXPECT_TRUE(sw.selecting);
    EXPECT_EQ(handedOver, 1);
    EXPECT_FALSE(s.truck->canControl);
    EXPECT_FALSE(s.truck->engineRunning);
    EXPECT_FALSE(orbit.enabled());
}

TEST(VehicleSwitcher, ABadListIsAFaultThatChangesNothing) {
    DrivingScene s;
    GameObject& rig = s.world.createObject("Rig");
    auto& orbit = rig.addComponent<OrbitCamera>();
    auto& sw = rig.addComponent<VehicleSwitcher>();
    // Index 0 in an empty list and index 2 in a list of one are both past the end.
    for (int index : {0, 2}) {
        sw.vehicles.clear();
        if (index == 2) sw.vehicles = {s.truck};
        sw.activeVehicle = index;
        EXPECT_THROW(sw.Select(), ConfigError);
        EXPECT_TRUE(sw.selecting);
        EXPECT_TRUE(orbit.enabled());
    }
    // A destroyed vehicle in the list is a missing reference.
    GameObject& gone = s.world.createObject("Gone");
    sw.vehicles = {&gone.addComponent<VehicleController>()};
    sw.activeVehicle = 0;
    s.world.destroyImmediate(gone);
    EXPECT_THROW(sw.Select(), ConfigError);
    EXPECT_TRUE(sw.selecting);
}

TEST(VehicleSwitcher, NewestInstanceWinsAndLeavesWithItsObject) {
    World w;
    registerVehicleTypes();
    GameObject& a = w.createObject("A");
    auto& first = a.addComponent<VehicleSwitcher>();
    GameObject& b = w.createObject("B");
    auto& second = b.addComponent<VehicleSwitcher>();
    EXPECT_EQ(VehicleSwitcher::instance, &second);
    // Destroying the older switcher must not clear a pointer that names the newer one.
    w.destroyImmediate(a);
    EXPECT_EQ(VehicleSwitcher::instance, &second);
    w.destroyImmediate(b);
    EXPECT_EQ(VehicleSwitcher::instance, nullptr);
    (void)first;
}

}  // namespace
}  // namespace hl::test
