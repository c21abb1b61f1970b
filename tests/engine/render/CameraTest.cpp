/*
 * Checks how a world's main camera is chosen, how a camera maps world points to screen pixels and
 * back, and how its clear flags are set from JSON. Each test builds its own World, puts Camera
 * components on objects and compares results with numbers worked out by hand. The projection tests
 * hold the point functions, the matrices and the centre ray to one convention: pixels from the
 * bottom left, with the distance ahead as z.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/data/Registry.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderRegistry.h"

namespace hl {
namespace {

// The tolerance is absolute, for each component. A failure is reported at these lines and not at
// the caller, so looping tests add a SCOPED_TRACE naming the case.
void expectNear(const Vec3& a, const Vec3& b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

struct CameraSpec {
    std::string name;
    std::string tag;  // "" = untagged; "-" = no camera on this object at all
    bool enabled = true;
    bool active = true;
};

struct MainCase {
    const char* what;
    std::vector<CameraSpec> objects;
    const char* expected;  // "" = no main camera
};

// A fresh World is built for each case, with objects created in the listed order, because the
// fallback is the first live camera in that order. The tag counts only on a live camera.
TEST(CameraTest, MainCameraIsTheLiveTaggedOneElseTheFirstLive) {
    const MainCase cases[] = {
        {"tag wins over scene order", {{"a", ""}, {"b", "MainCamera"}}, "b"},
        {"no tag: the first live camera", {{"a", ""}, {"b", ""}}, "a"},
        {"disabled tagged camera is skipped", {{"a", ""}, {"b", "MainCamera", false}}, "a"},
        {"tagged camera on an inactive object is skipped", {{"a", ""}, {"b", "MainCamera", true, false}}, "a"},
        {"the first live of two tagged", {{"a", "MainCamera", false}, {"b", "MainCamera"}, {"c", ""}}, "b"},
        {"a disabled first camera is not the fallback", {{"a", "", false}, {"b", ""}}, "b"},
        {"a tagged object without a camera", {{"a", "-"}, {"b", ""}}, "b"},
        {"no live camera at all", {{"a", "MainCamera", false}, {"b", "", true, false}}, ""},
    };
    for (const MainCase& c : cases) {
        SCOPED_TRACE(c.what);
        World world;
        for (const CameraSpec& s : c.objects) {
            GameObject& o = world.createObject(s.name);
            if (s.tag == "-") {
                // The object carries the tag but no Camera, so a lookup that stopped at the first
                // tagged object would miss the untagged camera b.
                o.tag = "MainCamera";
                continue;
            }
            if (!s.tag.empty()) o.tag = s.tag;
            o.addComponent<Camera>().setEnabled(s.enabled);
            o.setActive(s.active);
        }
        Camera* main = Camera::main(world);
        if (*c.expected == 0) {
            EXPECT_EQ(main, nullptr);
        } else {
            // ASSERT, because the next line dereferences main; a null here ends the whole test and
            // the remaining cases do not run.
            ASSERT_NE(main, nullptr);
            EXPECT_EQ(main->gameObject().name, c.expected);
        }
    }
}

TEST(CameraTest, MainCameraFollowsEnablingAndDestruction) {
    World world;
    Camera& untagged = world.createObject("chase").addComponent<Camera>();
    GameObject& mainObj = world.createObject("main");
    mainObj.tag = "MainCamera";
    Camera& tagged = mainObj.addComponent<Camera>();
    EXPECT_EQ(Camera::main(world), &tagged);
    tagged.setEnabled(false);
    EXPECT_EQ(Camera::main(world), &untagged);
    // Enabled again first, so that only the pending destruction can explain why the untagged
    // camera is chosen below.
    tagged.setEnabled(true);
    world.destroy(mainObj);
    EXPECT_EQ(Camera::main(world), &untagged) << "an object waiting to be destroyed is not found";
    world.tick(1.0 / 60);
    EXPECT_EQ(Camera::main(world), &untagged);
}

struct ProjectionCase {
    Vec3 world;
    Vec3 screen;  // pixels from the bottom left, and the distance ahead
};

// With a 90 degree vertical field of view the half height at distance d is d, and the 200 by 100
// screen makes the half width 2d. The second case is 5 right at distance 10, so x is 100 + 5 / 20
// * 100 = 125. The corner case is 40 left and 20 down at distance 20, which is exactly (0, 0).
TEST(CameraTest, KnownPointsProjectToTheScreenAndBack) {
    World world;
    GameObject& o = world.createObject("cam");
    Camera& cam = o.addComponent<Camera>();
    cam.fieldOfView = 90;  // tan(45) = 1 keeps the expected numbers plain
    const Vec2 screen{200, 100};

    // Camera at (5, 2, -3) turned to look along +x: its right is -z.
    o.transform().setPosition({5, 2, -3});
    o.transform().setEulerAngles({0, 90, 0});
    const ProjectionCase cases[] = {
        {{15, 2, -3}, {100, 50, 10}},    // straight ahead: the centre
        {{15, 2, -8}, {125, 50, 10}},    // 5 right at 10 ahead: a quarter of the half width
        {{15, 12, -3}, {100, 100, 10}},  // the top edge
        {{25, -18, 37}, {0, 0, 20}},     // the bottom-left corner, further away
        {{6, 2, -3}, {100, 50, 1}},
    };
    for (const ProjectionCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.world.x << "," << c.world.y << "," << c.world.z);
        expectNear(cam.worldToScreenPoint(c.world, screen), c.screen);
        expectNear(cam.screenToWorldPoint(c.screen, screen), c.world);
    }

    // A point behind the camera is reported with a negative distance.
    EXPECT_LT(cam.worldToScreenPoint(Vec3{-5, 2, -3}, screen).z, 0);

    // The matrices the renderer draws with put the same points at the same
    // place: clip space -1..1 over the screen.
    Mat4 vp = cam.viewProjectionMatrix(screen);
    for (const ProjectionCase& c : cases) {
        // transformPoint has to divide by w for this to hold: the second case gives ndc.x = 0.25,
        // and (0.25 + 1) * 0.5 * 200 = 125.
        Vec3 ndc = vp.transformPoint(c.world);
        EXPECT_NEAR((ndc.x + 1) * 0.5f * screen.x, c.screen.x, 1e-2f);
        EXPECT_NEAR((ndc.y + 1) * 0.5f * screen.y, c.screen.y, 1e-2f);
    }
    // Depth runs from -1 on the near plane to +1 on the far plane.
    Vec3 ahead = o.transform().forward();
    EXPECT_NEAR(vp.transformPoint(o.transform().position() + ahead * cam.nearClipPlane).z, -1, 1e-4f);
    EXPECT_NEAR(vp.transformPoint(o.transform().position() + ahead * cam.farClipPlane).z, 1, 1e-3f);

    // The ray through the centre is the camera's forward axis.
    Camera::Ray ray = cam.screenPointToRay({100, 50}, screen);
    expectNear(ray.origin, {5, 2, -3});
    expectNear(ray.direction, {1, 0, 0});
}

// The view takes position and rotation from the hierarchy but not scale. The truck's factor 2
// lifts the camera to y = 2, yet a point 10 units ahead must still read 10; scale left in the view
// would change that distance.
TEST(CameraTest, ScaleAndParentsMoveTheViewOnlyThroughThePose) {
    World world;
    GameObject& truck = world.createObject("truck");
    truck.transform().setPosition({100, 0, 0});
    truck.transform().setEulerAngles({0, 180, 0});
    truck.transform().setLocalScale({2, 2, 2});
    GameObject& o = world.createObject("cab view", &truck);
    o.transform().setLocalPosition({0, 1, 0});  // 2 up in the world: the truck is scaled
    o.transform().setLocalScale({3, 0.5f, 1});
    Camera& cam = o.addComponent<Camera>();
    cam.fieldOfView = 90;
    const Vec2 screen{200, 100};
    // The truck faces -z, so the camera at (100, 2, 0) looks along -z.
    expectNear(cam.worldToScreenPoint(Vec3{100, 2, -10}, screen), {100, 50, 10});
    expectNear(cam.screenToWorldPoint(Vec3{100, 50, 10}, screen), {100, 2, -10});
}

// Covers extreme fields of view, near planes at or below zero, far planes not beyond the near one,
// and NaN. A comparison with NaN is false, so the drawn planes must come out as real numbers
// whatever the fields hold.
TEST(CameraTest, UnusableScenePlanesStillGiveAFiniteProjection) {
    struct Planes {
        float fov, nearPlane, farPlane;
    };
    const Planes cases[] = {{0, 0.3f, 1000}, {180, 0.3f, 1000}, {60, 0, 1000},  {60, -1, 1000},
                            {60, 10, 5},     {60, 1, 1},        {NAN, NAN, NAN}};
    World world;
    Camera& cam = world.createObject("cam").addComponent<Camera>();
    for (const Planes& p : cases) {
        SCOPED_TRACE(testing::Message() << p.fov << " " << p.nearPlane << " " << p.farPlane);
        cam.fieldOfView = p.fov;
        cam.nearClipPlane = p.nearPlane;
        cam.farClipPlane = p.farPlane;
        Mat4 m = cam.projectionMatrix(16.0f / 9);
        for (float v : m.m) EXPECT_TRUE(std::isfinite(v));
        EXPECT_GT(cam.drawnNearPlane(), 0);
        EXPECT_GT(cam.drawnFarPlane(), cam.drawnNearPlane());
        Vec3 s = cam.worldToScreenPoint(Vec3{0, 0, 5}, {1280, 720});
        EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y));
    }
    // A zero-sized screen (a minimised window) does not divide by zero either.
    Vec3 s = cam.worldToScreenPoint(Vec3{1, 1, 5}, {0, 0});
    EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y));
}

// The overload without a size uses the one in the world's RenderRegistry. A point on the axis
// lands at the centre, so 640, 360 means 1280 by 720 before anything is set.
TEST(CameraTest, ScreenSizeComesFromTheRenderRegistry) {
    World world;
    Camera& cam = world.createObject("cam").addComponent<Camera>();
    expectNear(cam.worldToScreenPoint(Vec3{0, 0, 10}), {640, 360, 10});  // the reference screen
    world.system<RenderRegistry>().setScreenSize({2340, 1080});
    expectNear(cam.worldToScreenPoint(Vec3{0, 0, 10}), {1170, 540, 10});
    world.system<RenderRegistry>().setScreenSize({0, 0});  // ignored
    expectNear(cam.worldToScreenPoint(Vec3{0, 0, 10}), {1170, 540, 10});
}

// setField and getField take a codec, though the fields tested here hold no object references.
// Throwing in resolve makes an unexpected lookup fail the test.
struct NoRefs : RefCodec {
    Object* resolve(const json&) override { throw FieldError("no references"); }
    json encode(const Object*) override { return nullptr; }
};

TEST(CameraTest, SceneFilesNameTheClearFlags) {
    World world;
    Camera& cam = world.createObject("cam").addComponent<Camera>();
    NoRefs refs;
    Registry::setField(cam, "clearFlags", "SolidColor", refs);
    Registry::setField(cam, "backgroundColor", json::array({0, 0, 0}), refs);
    EXPECT_EQ(cam.clearFlags, CameraClearFlags::SolidColor);
    EXPECT_EQ(cam.backgroundColor, Color::black());
    EXPECT_EQ(Registry::getField(cam, "clearFlags", refs), "SolidColor");
    Registry::setField(cam, "clearFlags", 2, refs);
    EXPECT_EQ(cam.clearFlags, CameraClearFlags::DepthOnly);

    // The number 2 was accepted as DepthOnly just above, so 3 is one past it. A bool or null must
    // not pass as a number, and the error has to list the accepted names.
    for (json bad : {json("Solid"), json(3), json(-1), json(true), json(nullptr)}) {
        SCOPED_TRACE(bad.dump());
        try {
            Registry::setField(cam, "clearFlags", bad, refs);
            ADD_FAILURE() << "accepted";
        } catch (const FieldError& e) {
            EXPECT_NE(std::string(e.what()).find("Skybox, SolidColor, DepthOnly"), std::string::npos) << e.what();
        }
        EXPECT_EQ(cam.clearFlags, CameraClearFlags::DepthOnly) << "a refused value leaves the field as it was";
    }
}

}  // namespace
}  // namespace hl
