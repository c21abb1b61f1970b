#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/CameraTimerStartupTypes.h"
#include "game/cameras/Rotate.h"
#include "game/cameras/objectRotation.h"

namespace hl {
namespace {

struct RotatorFixture : ::testing::Test {
    World w;
    void SetUp() override {
        registerCameraTimerStartupTypes();
        Log::setEcho(false);
        w.makeCurrent();
    }
    void TearDown() override { Log::setEcho(true); }
};

TEST_F(RotatorFixture, RotateTurnsTwoDegreesAFrameAtFiftyFramesASecondAndStopsWhenPaused) {
    GameObject& o = w.createObject("turntable");
    o.transform().setEulerAngles({10, 30, 0});
    o.addComponent<Rotate>();
    w.tick(0.02);  // start + first frame
    EXPECT_NEAR(o.transform().eulerAngles().y, 32.0f, 1e-3f);
    EXPECT_NEAR(o.transform().eulerAngles().x, 10.0f, 1e-3f);  // the other angles stay
    for (int i = 0; i < 9; ++i) w.tick(0.02);
    EXPECT_NEAR(o.transform().eulerAngles().y, 50.0f, 1e-3f);
    w.setTimeScale(0);
    w.tick(0.02);
    EXPECT_NEAR(o.transform().eulerAngles().y, 50.0f, 1e-3f);
}

TEST_F(RotatorFixture, RotateKeepsTurningPastAFullCircle) {
    GameObject& o = w.createObject("turntable");
    o.addComponent<Rotate>();
    for (int i = 0; i < 40; ++i) w.tick(0.1);  // 400 degrees
    EXPECT_NEAR(o.transform().eulerAngles().y, 40.0f, 1e-2f);
}

TEST_F(RotatorFixture, ObjectRotationSpinsAboutTheWorldForwardAxisWhateverTheParent) {
    GameObject& parent = w.createObject("hub");
    parent.transform().setEulerAngles({0, 90, 0});
    GameObject& o = w.createObject("fan", &parent);
    auto& r = o.addComponent<objectRotation>();
    r.speed = 45.0f;
    for (int i = 0; i < 2; ++i) w.tick(1.0);  // 90 degrees about world z
    // The object's up axis, world y at the start, now lies along world -x.
    Vec3 up = o.transform().up();
    EXPECT_NEAR(up.x, -1.0f, 1e-4f);
    EXPECT_NEAR(up.y, 0.0f, 1e-4f);
    EXPECT_NEAR(up.z, 0.0f, 1e-4f);
}

// The showroom's turntable: about the world's up axis, the truck stays on
// its wheels and on the floor however long it turns.
TEST_F(RotatorFixture, ObjectRotationAboutTheUpAxisKeepsAStandLevel) {
    GameObject& stand = w.createObject("stand");
    GameObject& truck = w.createObject("truck", &stand);
    truck.transform().setLocalPosition({0, 0.5f, 3});
    auto& r = stand.addComponent<objectRotation>();
    r.speed = 12.0f;
    r.axis = Vec3::up();
    for (float t : {7.5f, 7.5f}) {
        for (int i = 0, n = int(t * 10); i < n; ++i) w.tick(0.1);
        EXPECT_NEAR(truck.transform().up().y, 1.0f, 1e-4f) << "the truck rolled";
        EXPECT_NEAR(truck.transform().position().y, 0.5f, 1e-4f) << "the truck left the floor";
    }
    // 15 s at 12 degrees a second: half a turn, so the truck faces back.
    EXPECT_NEAR(truck.transform().forward().z, -1.0f, 1e-3f);
    EXPECT_NEAR(truck.transform().position().z, -3.0f, 1e-3f);
}

}  // namespace
}  // namespace hl
