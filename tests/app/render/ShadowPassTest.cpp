// The sun's shadows: a tower on open ground darkens the ground on the side
// away from the sun, whether it is merged static geometry or moving, and
// nothing is darkened without a sun.
#include <cmath>
#include <string>

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "tests/app/render/WindowTestSupport.h"

namespace hl {
namespace {

using ShadowPassTest = test::WindowFixture;

int brightness(const Screenshot::Image& img, int x, int y) {
    auto p = test::pixel(img, x, y);
    return p[0] + p[1] + p[2];
}

// The main camera 30 m up, looking straight down on (x, z).
Camera& eyeAbove(World& w, float x, float z) {
    GameObject& eye = w.createObject("Main Camera");
    eye.tag = "MainCamera";
    eye.transform().setPosition({x, 30, z});
    eye.transform().setEulerAngles({90, 0, 0});
    Camera& camera = eye.addComponent<Camera>();
    camera.clearFlags = CameraClearFlags::Skybox;
    return camera;
}

TEST_F(ShadowPassTest, ATowerShadowsTheGroundAwayFromTheSun) {
    struct Case {
        const char* what;
        bool towerStatic;
        float sun;  // intensity
        bool shadowed;
    };
    const Case cases[] = {
        {"a building (merged static geometry)", true, 1.0f, true},
        {"a moving body", false, 1.0f, true},
        {"no sun to cast it", false, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        Camera& camera = eyeAbove(w, 0, 0);
        GameObject& ground = w.createObject("Ground");
        ground.transform().setPosition({0, -0.5f, 0});
        ground.transform().setLocalScale({200, 1, 200});
        auto& g = ground.addComponent<MeshRenderer>();
        g.color = {0.6f, 0.6f, 0.6f, 1};
        g.isStatic = true;
        GameObject& tower = w.createObject("Tower");
        tower.transform().setPosition({-4, 4, 0});
        tower.transform().setLocalScale({2, 8, 2});
        auto& t = tower.addComponent<MeshRenderer>();
        t.color = {0.8f, 0.3f, 0.3f, 1};
        t.isStatic = c.towerStatic;
        // The sun at 45 degrees from the -x side: the shadow lies along +x,
        // as long as the tower is tall.
        GameObject& sun = w.createObject("Sun");
        sun.transform().setRotation(Quat::lookRotation(Vec3{1, -1, 0}.normalized(), Vec3{0, 0, 1}));
        Light& light = sun.addComponent<Light>();
        light.type = LightType::Directional;
        light.intensity = c.sun;
        w.tick(1.0 / 60);
        const Screenshot::Image img = shoot(w);

        const Mat4 vp = camera.viewProjectionMatrix({float(kWidth), float(kHeight)});
        auto at = [&](const Vec3& p) {
            Vec3 n = vp.transformPoint(p);
            int x = int(std::lround((n.x + 1) / 2 * kWidth)), y = int(std::lround((1 - n.y) / 2 * kHeight));
            return brightness(img, x, y);
        };
        const int shade = at({2, 0, 0});     // in the tower's shadow
        const int sunSide = at({-8, 0, 0});  // on the sun's side
        const int aside = at({2, 0, 5});     // beside the shadow
        if (c.shadowed) {
            EXPECT_LT(shade, sunSide - 60) << "the ground behind the tower is as bright as before it";
            EXPECT_LT(shade, aside - 60);
        } else {
            EXPECT_NEAR(shade, sunSide, 6);
            EXPECT_NEAR(shade, aside, 6);
        }
        EXPECT_NEAR(sunSide, aside, 6) << "the open ground is lit alike";
    }
}

// The sun's map covers a small square round the eye; of merged geometry that
// stretches far beyond it (a town in one chunk), only the pieces the map
// reaches go into it, and the near tower still casts its shadow.
TEST_F(ShadowPassTest, OnlyTheCastersTheMapReachesGoIntoIt) {
    World w;
    Camera& camera = eyeAbove(w, 100, 100);
    auto box = [&](const Vec3& at, const Vec3& size) {
        GameObject& o = w.createObject("Box");
        o.transform().setPosition(at);
        o.transform().setLocalScale(size);
        auto& r = o.addComponent<MeshRenderer>();
        r.color = {0.6f, 0.6f, 0.6f, 1};
        r.isStatic = true;
    };
    box({125, -0.5f, 125}, {240, 1, 240});
    box({96, 4, 100}, {2, 8, 2});
    // Twenty more towers in the same chunk, well off the map.
    for (int k = 0; k < 20; ++k) box({200 + float(k % 5) * 8, 4, 200 + float(k / 5) * 8}, {2, 8, 2});
    GameObject& sun = w.createObject("Sun");
    sun.transform().setRotation(Quat::lookRotation(Vec3{1, -1, 0}.normalized(), Vec3{0, 0, 1}));
    sun.addComponent<Light>().type = LightType::Directional;
    w.tick(1.0 / 60);
    const Screenshot::Image img = shoot(w);

    // A tower casts its five faces but the bottom (ten triangles); the
    // ground slab its four sides.
    const SceneRenderer::Stats& stats = frame->scene().stats();
    EXPECT_GE(stats.shadowTriangles, 10);
    EXPECT_LE(stats.shadowTriangles, 10 + 8) << "towers far off the sun's map went into it";
    const Mat4 vp = camera.viewProjectionMatrix({float(kWidth), float(kHeight)});
    auto at = [&](const Vec3& p) {
        Vec3 n = vp.transformPoint(p);
        int x = int(std::lround((n.x + 1) / 2 * kWidth)), y = int(std::lround((1 - n.y) / 2 * kHeight));
        return brightness(img, x, y);
    };
    EXPECT_LT(at({102, 0, 100}), at({92, 0, 100}) - 60) << "the near tower lost its shadow";
}

}  // namespace
}  // namespace hl
