#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "vehicle/ChaseCamera.h"
#include "vehicle/OrbitCamera.h"
#include "vehicle/VehicleTypes.h"

namespace hl::test {
namespace {

struct CameraScene {
    World world;
    GameObject* car;
    GameObject* rig;
    CameraScene() {
        registerVehicleTypes();
        car = &world.createObject("Car");
        rig = &world.createObject("Rig");
    }
    void frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) world.tick(dt);
    }
};

TEST(ChaseCamera, SettlesBehindAndAboveWhicheverWayTheCarFaces) {
    for (float heading : {0.0f, 90.0f, 200.0f, -135.0f}) {
        SCOPED_TRACE(heading);
        CameraScene s;
        s.car->transform().setPositionAndRotation({10, 2, -4}, Quat::euler(0, heading, 0));
        auto& chase = s.rig->addComponent<ChaseCamera>();
        chase.playerCar = s.car;
        chase.distance = 12;
        chase.height = 4;
        s.frames(600);
        Vec3 back = s.car->transform().position() - s.car->transform().forward() * 12.0f;
        Vec3 cam = s.rig->transform().position();
        EXPECT_NEAR(cam.x, back.x, 0.05f);
        EXPECT_NEAR(cam.z, back.z, 0.05f);
        EXPECT_NEAR(cam.y, 2 + 4, 0.05f);
        // Looking at the car.
        Vec3 toCar = (s.car->transform().position() + Vec3::up() * chase.lookHeight - cam).normalized();
        EXPECT_GT(s.rig->transform().forward().dot(toCar), 0.999f);
    }
}

TEST(ChaseCamera, BlendsFromWhereItWasPlacedAndWaitsForATarget) {
    CameraScene s;
    auto& chase = s.rig->addComponent<ChaseCamera>();
    s.rig->transform().setPosition({30, 20, 30});
    s.frames(5);  // nothing to follow yet: it stays put
    EXPECT_EQ(s.rig->transform().position(), Vec3(30, 20, 30));
    chase.playerCar = s.car;
    s.frames(1);
    // One frame later it has moved towards its place but not jumped there.
    EXPECT_GT(s.rig->transform().position().y, 5.5f);
    EXPECT_LT(s.rig->transform().position().y, 20.0f);
    // Paused game: the camera holds still.
    s.world.setTimeScale(0);
    Vec3 p = s.rig->transform().position();
    s.frames(10);
    EXPECT_LT(Vec3::distance(p, s.rig->transform().position()), 1e-3f);
}

TEST(OrbitCamera, DragTurnsAroundTheTargetWithinTheTiltLimits) {
    CameraScene s;
    auto& orbit = s.rig->addComponent<OrbitCamera>();
    orbit.target = s.car;
    orbit.distance = 20;
    s.frames(1);
    float yaw0 = orbit.yaw();
    Input& in = s.world.input();
    in.setPointer({100, 100}, true);
    s.frames(1);
    in.setPointer({200, 100}, true);  // 100 px to the right
    s.frames(1);
    EXPECT_NEAR(orbit.yaw() - yaw0, 100 * orbit.xSpeed, 1e-3f);
    in.setPointer({200, -5000}, true);  // far down: tilt stops at its limit
    s.frames(1);
    EXPECT_FLOAT_EQ(orbit.pitch(), orbit.yMaxLimit);
    in.setPointer({200, -5000}, false);
    s.frames(1);
    in.setPointer({900, 900}, true);  // a new drag starts where the finger lands
    s.frames(1);
    EXPECT_NEAR(orbit.yaw() - yaw0, 100 * orbit.xSpeed, 1e-3f);
    EXPECT_NEAR(Vec3::distance(s.rig->transform().position(), s.car->transform().position()), 20, 1e-3f);
    EXPECT_GT(s.rig->transform().forward().dot((s.car->transform().position() - s.rig->transform().position()).normalized()), 0.999f);
}

// The rig's camera takes the view's field of view while a view drives it;
// a view without one leaves what the camera rig last set.
TEST(VehicleCameras, DriveTheFieldOfViewOfTheCameraOnTheirObject) {
    struct Case {
        const char* name;
        std::function<void(CameraScene&, float fov)> add;
        float fov, expected;
    };
    auto chase = [](CameraScene& s, float fov) {
        auto& c = s.rig->addComponent<ChaseCamera>();
        c.playerCar = s.car;
        c.fieldOfView = fov;
    };
    auto orbit = [](CameraScene& s, float fov) {
        auto& c = s.rig->addComponent<OrbitCamera>();
        c.target = s.car;
        c.fieldOfView = fov;
    };
    const Case cases[] = {
        {"chase with its own", chase, 45, 45},
        {"chase leaving the rig's", chase, 0, 80},
        {"orbit with its own", orbit, 70, 70},
        {"orbit leaving the rig's", orbit, 0, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CameraScene s;
        auto& camera = s.rig->addComponent<Camera>();
        camera.fieldOfView = 80;  // as the rig set it for the last view
        c.add(s, c.fov);
        s.frames(2);
        EXPECT_FLOAT_EQ(camera.fieldOfView, c.expected);
    }
    // No camera on the object: nothing to drive, nothing breaks.
    CameraScene bare;
    chase(bare, 50);
    bare.frames(2);
    EXPECT_EQ(bare.rig->getComponent<Camera>(), nullptr);
}

}  // namespace
}  // namespace hl::test
