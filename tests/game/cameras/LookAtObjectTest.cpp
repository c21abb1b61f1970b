/*
 * Checks that an object with LookAtObject turns each frame towards its target, or towards the main
 * camera when none is given, and keeps its last heading once the target is destroyed. Each test
 * places the objects, ticks the world and compares the object's forward vector with the direction
 * to the expected point.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "game/CameraTimerStartupTypes.h"
#include "game/cameras/LookAtObject.h"

namespace hl {
namespace {

struct LookAtFixture : ::testing::Test {
    World w;
    void SetUp() override {
        registerCameraTimerStartupTypes();
        Log::setEcho(false);
        w.makeCurrent();
    }
    void TearDown() override { Log::setEcho(true); }
    // Both vectors have unit length, so only the direction counts, not the distance.
    static void expectFacing(const GameObject& o, const Vec3& point) {
        Vec3 want = (point - o.transform().position()).normalized();
        Vec3 f = o.transform().forward();
        EXPECT_NEAR(f.x, want.x, 1e-4f);
        EXPECT_NEAR(f.y, want.y, 1e-4f);
        EXPECT_NEAR(f.z, want.z, 1e-4f);
    }
};

TEST_F(LookAtFixture, WithoutATargetItFacesTheMainCameraAndFollowsIt) {
    GameObject& camObj = w.createObject("cam");
    camObj.tag = "MainCamera";
    camObj.addComponent<Camera>();
    camObj.transform().setPosition({10, 2, 0});
    GameObject& sign = w.createObject("sign");
    sign.addComponent<LookAtObject>();
    w.tick(0.02);
    expectFacing(sign, {10, 2, 0});
    camObj.transform().setPosition({0, 0, -7});
    w.tick(0.02);
    expectFacing(sign, {0, 0, -7});
}

TEST_F(LookAtFixture, AGivenTargetWinsAndALostTargetFreezesTheObject) {
    GameObject& camObj = w.createObject("cam");
    camObj.addComponent<Camera>();
    // Well away from the marker's direction, so turning to the camera, before or after the marker
    // is lost, would fail the check.
    camObj.transform().setPosition({10, 0, 0});
    GameObject& marker = w.createObject("marker");
    marker.transform().setPosition({0, 5, 5});
    GameObject& sign = w.createObject("sign");
    sign.addComponent<LookAtObject>().Target = &marker;
    w.tick(0.02);
    expectFacing(sign, {0, 5, 5});
    w.destroy(marker);
    w.tick(0.02);
    w.tick(0.02);  // no fault, the last heading stays
    expectFacing(sign, {0, 5, 5});
}

}  // namespace
}  // namespace hl
