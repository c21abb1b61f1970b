// Each town of the shipped play scene as a driver sees it coming in from
// the highway: the limit sign at the kerb, the town's own buildings and its
// streets ahead.
#include <cmath>
#include <string>
#include <utility>

#include "engine/render/Camera.h"
#include "tests/app/render/WindowTestSupport.h"
#include "tests/app/rigs/RealRig.h"
#include "tools/worldgen/WorldLayout.h"

namespace hl {
namespace {

using TownPicturesTest = test::WindowFixture;

TEST_F(TownPicturesTest, EachTownFromTheRoadIn) {
    test::RealRig rig;
    World& w = rig.world();
    for (Canvas* c : w.findAll<Canvas>()) c->gameObject().setActive(false);
    for (Camera* c : w.findAll<Camera>()) c->setEnabled(false);
    GameObject& eye = w.createObject("TownCamera");
    eye.tag = "MainCamera";
    Camera& camera = eye.addComponent<Camera>();
    camera.clearFlags = CameraClearFlags::Skybox;
    camera.depth = 50;
    const WorldLayout layout(WorldLayout::standard());
    const char* names[] = {"town-harbour", "town-hillside", "town-plainfield", "town-coastway"};
    for (int city = 0; city < 4; ++city) {
        SCOPED_TRACE(names[city]);
        // The first highway lane into the town, a little before its end,
        // from a cab's height.
        const WorldLayout::Lane* in = nullptr;
        for (const auto& l : layout.lanes())
            if (layout.nodes()[static_cast<size_t>(l.to)].city == city &&
                layout.nodes()[static_cast<size_t>(l.from)].city != city) {
                in = &l;
                break;
            }
        ASSERT_NE(in, nullptr);
        const size_t n = in->points.size();
        const Vec2 end = in->points[n - 1], before = in->points[n - 2];
        const Vec2 d = (end - before) * (1.0f / (end - before).length());
        const Vec2 at = before - d * 12.0f;
        // The ground rolls: the eye and the point it looks at stand a cab's
        // height over the ground under them.
        const Vec2 ahead = end + d * 60.0f;
        const Vec3 from{at.x, layout.groundHeight(at) + 2.8f, at.y},
            to{ahead.x, layout.groundHeight(ahead) + 4.0f, ahead.y};
        eye.transform().setPositionAndRotation(from, Quat::lookRotation(to - from, Vec3::up()));
        open(kWidth, kHeight);
        w.tick(1.0 / 60);
        expectLooksLike(names[city], shoot(w));
        // And at a desktop's and a phone's size, only to look at.
        for (auto [width, height] : {std::pair{1280, 720}, std::pair{2340, 1080}}) {
            open(width, height);
            w.tick(1.0 / 60);
            Screenshot::writePng(std::string(HAULAGE_TEST_OUTPUT_DIR) + "/" + names[city] + "-" +
                                     std::to_string(width) + "x" + std::to_string(height) + ".png",
                                 shoot(w));
        }
    }
}

}  // namespace
}  // namespace hl
