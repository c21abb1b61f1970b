#include "app/render/SceneTarget.h"

#include <gtest/gtest.h>

#include "app/render/FixtureScene.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "tests/app/render/WindowTestSupport.h"

namespace hl {
namespace {

TEST(SceneTargetSize, KeepsTheScreensShapeWithinTheLimit) {
    struct Case {
        int width, height;
        long long limit;
        SceneTarget::Size want;  // {0, 0}: only the limit and the shape are checked
    };
    const Case cases[] = {
        {1280, 720, 0, {1280, 720}},              // no limit
        {1280, 720, 1280 * 720, {1280, 720}},     // just fits
        {1280, 720, 4000000, {1280, 720}},        // a limit is never a reason to draw more
        {1280, 720, 1280 * 720 / 4, {640, 360}},  // half each way
        {2535, 1170, 1000000, {}},                // a phone held sideways at density 3
        {1170, 2535, 1000000, {}},                // and upright
        {2340, 1080, 333333, {}},
        {1000, 1, 10, {10, 1}},  // a sliver keeps at least a row
        {3, 3, 1, {1, 1}},
        {0, 720, 1000, {0, 0}},  // nothing to draw on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " at most " + std::to_string(c.limit));
        const SceneTarget::Size s = SceneTarget::sizeFor(c.width, c.height, c.limit);
        if (c.want.width || c.width == 0 || c.height == 0) {
            EXPECT_EQ(s.width, c.want.width);
            EXPECT_EQ(s.height, c.want.height);
            continue;
        }
        EXPECT_LE(static_cast<long long>(s.width) * s.height, c.limit);
        EXPECT_GT(static_cast<long long>(s.width + 1) * (s.height + 1), c.limit) << "as large as fits";
        EXPECT_NEAR(static_cast<double>(s.width) / s.height, static_cast<double>(c.width) / c.height, 0.01);
    }
}

using SceneTargetTest = test::WindowFixture;

// The world drawn at a quarter of the pixels and stretched: the UI over it
// is the same to the last bit as at full density (texts stay sharp), the
// world around it the same picture, only softer.
TEST_F(SceneTargetTest, TheWorldIsStretchedAndTheUiKeepsTheScreensPixels) {
    World w;
    FixtureScene::yard(w);
    Button& b = FixtureScene::menu(w);
    w.tick(1.0 / 60);
    const Screenshot::Image full = shoot(w);
    EXPECT_EQ(frame->lastSceneSize(), (SceneTarget::Size{kWidth, kHeight}));

    frame->setScenePixelLimit(kWidth * kHeight);  // the screen fits: nothing changes
    EXPECT_EQ(shoot(w).rgba, full.rgba);

    frame = std::make_unique<FrameRenderer>(FontAtlas::defaultFile());
    frame->setScenePixelLimit(kWidth * kHeight / 4);
    const Screenshot::Image stretched = shoot(w);
    EXPECT_EQ(frame->lastSceneSize(), (SceneTarget::Size{kWidth / 2, kHeight / 2}));
    ASSERT_EQ(stretched.width, full.width);
    ASSERT_EQ(stretched.height, full.height);

    // Inside the button's face (its label included) every pixel is the same.
    Rect r = b.gameObject().getComponent<RectTransform>()->rectOn(kWidth, kHeight);
    int differ = 0, inside = 0;
    for (int y = static_cast<int>(kHeight - r.y - r.height) + 3; y < static_cast<int>(kHeight - r.y) - 3; ++y)
        for (int x = static_cast<int>(r.x) + 3; x < static_cast<int>(r.x + r.width) - 3; ++x) {
            ++inside;
            if (test::pixel(stretched, x, y) != test::pixel(full, x, y)) ++differ;
        }
    EXPECT_GT(inside, 500);
    EXPECT_EQ(differ, 0) << "of " << inside << " pixels of the button";

    // The world: softer edges, the same picture.
    const Screenshot::Difference d = Screenshot::compare(stretched, full, 40);
    EXPECT_GT(Screenshot::compare(stretched, full, 0).differingPixels, 0) << "the world was drawn smaller";
    EXPECT_LT(d.differingPixels, 0.05) << "largest channel difference " << d.maxChannelDelta;

    // Still frames are kept as the full-density ones are, stretch and all.
    shoot(w);
    const Screenshot::Image kept = shoot(w);
    EXPECT_TRUE(frame->lastReuse().whole);
    EXPECT_EQ(kept.rgba, stretched.rgba);

    // Another screen of the same stretched size is drawn afresh for that screen.
    open(kWidth + 2, kHeight + 1);
    frame->setScenePixelLimit(kWidth * kHeight / 4);
    const Screenshot::Image other = shoot(w);
    EXPECT_EQ(other.width, kWidth + 2);
    EXPECT_FALSE(frame->lastReuse().scene);
}

}  // namespace
}  // namespace hl
