// The small behaviours a scene places by hand on camera rigs and props: the
// vehicle selection screen, the showroom turntable and the brake-zone
// marker, each built from a scene file the way a level carries it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/SceneLoader.h"
#include "engine/render/RenderRegistry.h"
#include "engine/ui/GuiSystem.h"
#include "game/GameTypes.h"
#include "game/cameras/AIBrakeZone.h"
#include "game/cameras/CamRotation.h"
#include "game/cameras/HomeCamera.h"
#include "game/flow/PlayManager.h"
#include "vehicle/VehicleController.h"

namespace hl {
namespace {

// Three trucks waiting side by side (inactive: only the selection screen
// wakes them), the main camera, the selection rig, a turntable camera and a
// brake zone with its speed set and one left at its default.
const char* kShowroom = R"({"objects": [
  {"id": "cam", "name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 5, -30]},
   "components": [{"type": "Camera"}]},
  {"id": "t0", "name": "Truck0", "active": false, "transform": {"position": [0, 0, 0]},
   "components": [{"type": "VehicleController"}]},
  {"id": "t1", "name": "Truck1", "active": false, "transform": {"position": [10, 0, 0]},
   "components": [{"type": "VehicleController"}]},
  {"id": "t2", "name": "Truck2", "active": false, "transform": {"position": [20, 0, 0]},
   "components": [{"type": "VehicleController"}]},
  {"id": "rig", "name": "Rig", "components": [{"type": "HomeCamera", "fields": {"cameraOffset": [0, 2, 0]}}]},
  {"id": "turn", "name": "Turntable", "transform": {"position": [10, 3, 0]}, "components": [{"type": "CamRotation"}]},
  {"id": "slow", "name": "SchoolZone", "components": [{"type": "AIBrakeZone", "fields": {"targetSpeed": 30}}]},
  {"id": "plain", "name": "PlainZone", "components": [{"type": "AIBrakeZone"}]}
]})";

struct SceneMarkersTest : ::testing::Test {
    World w;
    void SetUp() override {
        registerGameTypes();
        Log::setEcho(false);
        w.makeCurrent();
        w.sceneList().addBuilder("showroom",
                                 [c = SceneLoader::loadText(kShowroom, "showroom.json")](World& wd) { c(wd); });
        w.system<RenderRegistry>().setScreenSize({800, 480});
    }
    void TearDown() override {
        PlayManager::instance = nullptr;
        Log::setEcho(true);
    }
    template <class T>
    T& on(const std::string& name) {
        GameObject* o = w.findAnyByName(name);
        if (!o || !o->getComponent<T>()) throw std::runtime_error(name + " is not in the scene");
        return *o->getComponent<T>();
    }
};

TEST_F(SceneMarkersTest, TheSelectionScreenStepsRoundTheTrucksWithNextAndPrevious) {
    w.loadSceneNow(0);
    w.tick(0.02);
    HomeCamera& home = on<HomeCamera>("Rig");
    ASSERT_EQ(home.vehicles().size(), 3u);
    EXPECT_TRUE(home.selecting());
    struct Step {
        const char* press;
        int shown;
    };
    // Previous from the first truck wraps to the last, Next from the last to the first.
    const Step steps[] = {{"Previous", 2}, {"Next", 0}, {"Next", 1}, {"Next", 2}, {"Next", 0}};
    for (const Step& s : steps) {
        w.system<GuiSystem>().queuePress(s.press);
        w.tick(0.02);
        EXPECT_EQ(home.shownVehicle(), s.shown) << s.press;
    }
    // The trucks on show do not drive themselves.
    EXPECT_FALSE(on<VehicleController>("Truck0").canControl);
}

TEST_F(SceneMarkersTest, TheCameraGlidesToStandBeforeTheTruckShown) {
    w.loadSceneNow(0);
    w.system<GuiSystem>().queuePress("Next");  // truck 1, at x = 10
    for (int i = 0; i < 200; ++i) w.tick(0.02);
    const Vec3 cam = w.findAnyByName("Main Camera")->transform().position();
    // 15 m back along the camera's view (it faces +z) and raised by the offset.
    EXPECT_NEAR(cam.x, 10.0f, 1e-3f);
    EXPECT_NEAR(cam.y, 2.0f, 1e-3f);
    EXPECT_NEAR(cam.z, -15.0f, 1e-3f);
}

TEST_F(SceneMarkersTest, TheButtonsSitWhereTheSelectionScreenDrawsThem) {
    const Vec2 screen{800, 480};
    struct Case {
        const char* what;
        Rect r;
        float x, yFromTop, w, h;
    };
    const Case cases[] = {{"Next", HomeCamera::nextRect(screen), 465, 380, 120, 50},
                          {"Previous", HomeCamera::previousRect(screen), 215, 380, 120, 50},
                          {"Select", HomeCamera::selectRect(screen), 340, 380, 120, 50},
                          {"Select Screen", HomeCamera::selectScreenRect(screen), 530, 350, 240, 50}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.r.x, c.x) << c.what;
        EXPECT_EQ(screen.y - c.r.y - c.r.height, c.yFromTop) << c.what;  // the GUI counts from the bottom
        EXPECT_EQ(c.r.width, c.w) << c.what;
        EXPECT_EQ(c.r.height, c.h) << c.what;
    }
}

TEST_F(SceneMarkersTest, TheTurntableCirclesTheActiveTruckTenDegreesASecond) {
    w.loadSceneNow(0);
    GameObject& pmObject = w.createObject("PlayManager");
    pmObject.setActive(false);  // only the truck it names is wanted here
    PlayManager& pm = pmObject.addComponent<PlayManager>();
    PlayManager::instance = &pm;
    pm.playerIns = w.findAnyByName("Truck1");  // at (10, 0, 0)
    Transform& turn = w.findAnyByName("Turntable")->transform();
    turn.setPosition({10, 3, -8});
    for (int i = 0; i < 450; ++i) w.tick(0.02);  // 9 s: -90 degrees about the truck
    const Vec3 p = turn.position();
    EXPECT_NEAR(p.x, 18.0f, 1e-2f);
    EXPECT_NEAR(p.y, 3.0f, 1e-3f);
    EXPECT_NEAR(p.z, 0.0f, 1e-2f);
}

TEST_F(SceneMarkersTest, ABrakeZoneKeepsItsSpeedFromTheScene) {
    w.loadSceneNow(0);
    EXPECT_EQ(on<AIBrakeZone>("SchoolZone").targetSpeed, 30.0f);
    EXPECT_EQ(on<AIBrakeZone>("PlainZone").targetSpeed, 50.0f);
}

}  // namespace
}  // namespace hl
