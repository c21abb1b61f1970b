#include "app/render/FixtureScene.h"
#include "tests/app/render/WindowTestSupport.h"

namespace hl {
namespace {

using FrameRendererTest = test::WindowFixture;

TEST_F(FrameRendererTest, YardWithMenu) {
    World w;
    FixtureScene::yard(w);
    FixtureScene::menu(w);
    w.tick(1.0 / 60);
    expectLooksLike("yard-menu", shoot(w));
}

TEST_F(FrameRendererTest, City) {
    World w;
    FixtureScene::city(w, 1000);
    w.tick(1.0 / 60);
    expectLooksLike("city", shoot(w));
}

}  // namespace
}  // namespace hl
