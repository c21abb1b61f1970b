#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "tests/vehicle/DrivingScene.h"
#include "vehicle/CameraObstruction.h"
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
    EXPECT_GT(
        s.rig->transform().forward().dot((s.car->transform().position() - s.rig->transform().position()).normalized()),
        0.999f);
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

// Whatever stands between the vehicle and where a camera wants to be, the
// camera ends up on the vehicle's side of it: a wall behind, a wall behind
// an orbit. The rig's own bodies are looked through.
TEST(CameraObstruction, CamerasStopShortOfWallsButNotOfTheirOwnRig) {
    struct Case {
        const char* name;
        Vec3 wallCentre, wallSize;  // no wall when the size is zero
        bool orbit;
        float maxBehind;  // metres the camera may stand behind the truck's origin
    };
    const Case cases[] = {
        {"open street", {}, {}, false, 30},
        {"wall 8 m behind", {0, 5, -8.5f}, {30, 10, 1}, false, 8 - CameraObstruction::kMargin + 0.01f},
        {"wall 3 m behind", {0, 5, -3.5f}, {30, 10, 1}, false, 3 - CameraObstruction::kMargin + 0.01f},
        {"orbit into a wall", {0, 5, -6.5f}, {30, 10, 1}, true, 6 - CameraObstruction::kMargin + 0.01f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrivingScene s;
        if (c.wallSize.x > 0) staticBox(s.world, "Wall", c.wallCentre, c.wallSize);
        GameObject& rig = s.world.createObject("Rig");
        if (c.orbit) {
            auto& orbit = rig.addComponent<OrbitCamera>();
            orbit.target = s.truckObject;
            orbit.distance = 20;
        } else {
            auto& chase = rig.addComponent<ChaseCamera>();
            chase.playerCar = s.truckObject;
            chase.distance = 20;
            chase.height = 4;
        }
        s.run(6);
        const Vec3 cam = rig.transform().position();
        const float behind = s.position().z - cam.z;
        EXPECT_LE(behind, c.maxBehind);
        EXPECT_GT(cam.y, 0.3f) << "under the ground";
        if (c.wallSize.x == 0) {
            EXPECT_NEAR(behind, 20, 0.5f);
        }
    }
}

// A hitched trailer takes the chase camera back and up by the trailer's
// length, eased in; a dropped one gives the room back.
TEST(ChaseCamera, MakesRoomForAHitchedTrailer) {
    DrivingScene s(true);
    GameObject& rig = s.world.createObject("Rig");
    auto& chase = rig.addComponent<ChaseCamera>();
    chase.playerCar = s.truckObject;
    chase.distance = 20;
    chase.height = 5;
    s.run(4);
    EXPECT_FLOAT_EQ(chase.trailerRoom(), 0);
    const Vec3 solo = rig.transform().position();
    s.trailerObject->setActive(true);
    const float length = 2 * s.trailer->bodyHalfExtents.z;
    s.run(0.2f);
    EXPECT_GT(chase.trailerRoom(), 0);
    EXPECT_LT(chase.trailerRoom(), length * 0.5f) << "the room opens over time, not at once";
    s.run(6);
    EXPECT_NEAR(chase.trailerRoom(), length, 0.05f);
    const Vec3 hitched = rig.transform().position();
    EXPECT_NEAR(solo.z - hitched.z, length * chase.trailerPullBack, 0.2f);
    EXPECT_NEAR(hitched.y - solo.y, length * chase.trailerRise, 0.2f);
    // Looking over the rig at the road ahead of the truck.
    EXPECT_GT(rig.transform().forward().z, 0.9f);

    // Snapping lands on the settled place at once.
    rig.transform().setPosition({200, 40, 200});
    chase.snapBehind();
    EXPECT_LT(Vec3::distance(rig.transform().position(), hitched), 0.2f);

    s.trailerObject->setActive(false);
    s.run(6);
    EXPECT_NEAR(chase.trailerRoom(), 0, 0.05f);
    EXPECT_LT(Vec3::distance(rig.transform().position(), solo), 0.3f);
}

// Turns the truck in the middle of a frame, as game code moves things in its
// frame hooks and routines.
class FrameTurn : public Behaviour {
public:
    GameObject* truck = nullptr;
    int frame = 0;

protected:
    void onFrame() override {
        if (++frame % 40 == 20) truck->transform().setRotation(Quat::euler(0, 25, 0) * truck->transform().rotation());
    }
};

// Headless the chase casts no ray and stays where it stands, and the drive
// comes out the same to the bit: a move made in a frame reaches the physics
// world before the next step either way, as the chase's ray query brought it.
TEST(ChaseCamera, HeadlessItRestsAndTheDriveComesOutTheSame) {
    struct Run {
        std::vector<Vec3> truck;
        Vec3 camera;
    };
    auto drive = [](bool headless) {
        DrivingScene s;
        s.world.setHeadless(headless);
        staticBox(s.world, "Wall", {0, 2, -20}, {40, 4, 1});  // behind the truck, in the chase's way
        GameObject& rig = s.world.createObject("Rig");
        rig.transform().setPosition({0, 6, -30});
        auto& chase = rig.addComponent<ChaseCamera>();
        chase.playerCar = s.truckObject;
        s.world.createObject("Turner").addComponent<FrameTurn>().truck = s.truckObject;
        s.hands(0.8f, 0, 0.2f);
        Run r;
        for (int i = 0; i < 300; ++i) {
            s.step();
            r.truck.push_back(s.position());
        }
        r.camera = rig.transform().position();
        return r;
    };
    const Run drawn = drive(false), headless = drive(true);
    ASSERT_EQ(drawn.truck.size(), headless.truck.size());
    EXPECT_GT(Vec3::distance(drawn.truck.front(), drawn.truck.back()), 20.0f);
    for (size_t i = 0; i < drawn.truck.size(); ++i) ASSERT_EQ(drawn.truck[i], headless.truck[i]) << "step " << i;
    EXPECT_EQ(headless.camera, Vec3(0, 6, -30));
    EXPECT_FALSE(drawn.camera == Vec3(0, 6, -30));
}

}  // namespace
}  // namespace hl::test
