#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/render/Camera.h"
#include "tests/app/render/WindowTestSupport.h"

namespace hl {
namespace {

using SceneRendererTest = test::WindowFixture;

// The sky pass covers only the rows that can show sky and leaves the rest
// to the clear's far-ground colour. Cut a row too few and the gradient
// stops in a hard edge; so an empty world's sky must change smoothly from
// row to row, whichever way the camera looks.
TEST_F(SceneRendererTest, SkyFadesIntoTheFarGroundWithoutAnEdge) {
    struct Pose {
        const char* what;
        Vec3 euler;
    };
    const Pose poses[] = {
        {"level", {0, 0, 0}},       {"tilted down", {20, 30, 0}},
        {"tilted up", {-30, 0, 0}}, {"looking at the ground", {80, 0, 0}},
        {"rolled", {10, 0, 25}},
    };
    for (const Pose& pose : poses) {
        World w;
        GameObject& o = w.createObject("Main Camera");
        o.tag = "MainCamera";
        o.transform().setPosition({0, 5, 0});
        o.transform().setEulerAngles(pose.euler);
        o.addComponent<Camera>().clearFlags = CameraClearFlags::Skybox;
        w.tick(1.0 / 60);
        const Screenshot::Image img = shoot(w);
        int worst = 0, worstRow = -1;
        for (int y = 1; y < img.height; ++y)
            for (int x = 0; x < img.width; x += 7)
                for (int c = 0; c < 3; ++c) {
                    int d = std::abs(test::pixel(img, x, y)[c] - test::pixel(img, x, y - 1)[c]);
                    if (d > worst) {
                        worst = d;
                        worstRow = y;
                    }
                }
        EXPECT_LE(worst, 16) << pose.what << ": the sky jumps by " << worst << " at row " << worstRow;
    }
}

}  // namespace
}  // namespace hl
