/*
 * Computes on-screen rectangles from anchors, pivots, offsets and scales and compares them with
 * values worked out by hand. A rect is laid out in canvas units inside its parent's rect and then
 * turned into pixels by the canvas scale. The origin is the bottom-left corner with y pointing up,
 * so an anchor of 1 means the right or top edge. Canvas scaling is also tested alone, since
 * scaleFor needs only the canvas settings and the screen size.
 */
#include "engine/ui/RectTransform.h"

#include "engine/ui/Canvas.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace hl {
namespace {

::testing::AssertionResult near(const Rect& got, const Rect& want) {
    // The tolerance is a hundredth of a pixel. A NaN in a rectangle makes its comparison false, so
    // it ends up in the failure message too.
    const float eps = 0.01f;
    if (std::abs(got.x - want.x) < eps && std::abs(got.y - want.y) < eps && std::abs(got.width - want.width) < eps &&
        std::abs(got.height - want.height) < eps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.x << ", " << got.y << ", " << got.width << ", " << got.height
                                         << "), want (" << want.x << ", " << want.y << ", " << want.width << ", "
                                         << want.height << ")";
}

struct RectTransformTest : test::UiFixture {
    GameObject* canvas = nullptr;
    void SetUp() override {
        test::UiFixture::SetUp();
        canvas = &object("canvas");
        canvas->addComponent<Canvas>();
    }
    // The size is added to the span between the anchors. With equal anchors it is the element's
    // size; with anchors 0 and 1 it is the difference from the parent, so -40 on a width of 1280
    // gives 1240.
    RectTransform& element(GameObject& parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 pos, Vec2 size) {
        RectTransform& rt = object("element", &parent).addComponent<RectTransform>();
        rt.anchorMin = anchorMin;
        rt.anchorMax = anchorMax;
        rt.pivot = pivot;
        rt.anchoredPosition = pos;
        rt.sizeDelta = size;
        return rt;
    }
};

// The reference screen (16:9) and a wide phone (19.5:9, 2340x1080): the
// canvas matches the height, so 1 unit is 1.5 pixels and the canvas is
// 1560 units wide.
TEST_F(RectTransformTest, AnchorsAndPivotsOnReferenceAndWideScreens) {
    struct Case {
        const char* what;
        Vec2 anchorMin, anchorMax, pivot, pos, size;
        Rect at16x9, at19x9;
    };
    // The centred case by hand: 640 - 100 = 540 and 360 - 50 = 310. On the wide phone the centre
    // is at 780 units, so x is (780 - 100) * 1.5 = 1020 and y is 310 * 1.5 = 465. The top-right
    // case subtracts offset and size from the far edge: 1280 - 10 - 100 = 1170, and on the phone
    // (1560 - 110) * 1.5 = 2175.
    const Case cases[] = {
        {"centred",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {200, 100},
         {540, 310, 200, 100},
         {1020, 465, 300, 150}},
        {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {20, 30}, {100, 50}, {20, 30, 100, 50}, {30, 45, 150, 75}},
        {"top-right corner",
         {1, 1},
         {1, 1},
         {1, 1},
         {-10, -10},
         {100, 100},
         {1170, 610, 100, 100},
         {2175, 915, 150, 150}},
        {"stretched with a margin",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-40, -40},
         {20, 20, 1240, 680},
         {30, 30, 2280, 1020}},
        {"top bar across the width",
         {0, 1},
         {1, 1},
         {0.5f, 1},
         {0, 0},
         {0, 80},
         {0, 640, 1280, 80},
         {0, 960, 2340, 120}},
        {"pivot at the left edge",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0.5f},
         {0, 0},
         {200, 100},
         {640, 310, 200, 100},
         {1170, 465, 300, 150}},
        {"offset from the bottom centre",
         {0.5f, 0},
         {0.5f, 0},
         {0.5f, 0},
         {100, 40},
         {120, 60},
         {680, 40, 120, 60},
         {1230, 60, 180, 90}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The elements of earlier cases stay under the same canvas; siblings don't affect each
        // other's layout.
        RectTransform& rt = element(*canvas, c.anchorMin, c.anchorMax, c.pivot, c.pos, c.size);
        EXPECT_TRUE(near(rt.rectOn(1280, 720), c.at16x9));
        EXPECT_TRUE(near(rt.rectOn(2340, 1080), c.at19x9));
    }
}

TEST_F(RectTransformTest, ChildrenLayOutInsideTheirParentAndItsScale) {
    // The panel covers x 440 to 840 and y 160 to 560. The corner element starts at its bottom-left
    // point, and the fill is 400 - 20 = 380 wide with a margin of 10 on each side.
    RectTransform& panel = element(*canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400});
    RectTransform& corner = element(panel.gameObject(), {0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 100});
    RectTransform& fill = element(panel.gameObject(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20});
    EXPECT_TRUE(near(corner.rectOn(1280, 720), {440, 160, 100, 100}));
    EXPECT_TRUE(near(fill.rectOn(1280, 720), {450, 170, 380, 380}));

    // A pop-up scaled to half about its centre takes its children with it.
    panel.gameObject().transform().setLocalScale({0.5f, 0.5f, 1});
    // Halved about the centre (640, 360), the panel is 200 wide and starts at 540, 260. The corner
    // element shrinks to 50 and moves with the panel's corner.
    EXPECT_TRUE(near(panel.rectOn(1280, 720), {540, 260, 200, 200}));
    EXPECT_TRUE(near(corner.rectOn(1280, 720), {540, 260, 50, 50}));
    // And a child's own scale works about the child's pivot.
    corner.gameObject().transform().setLocalScale({2, 2, 1});
    // The pivot is the element's own bottom-left corner, so that point stays at 540, 260 while the
    // size goes from 50 back to 100.
    EXPECT_TRUE(near(corner.rectOn(1280, 720), {540, 260, 100, 100}));
    // A scale of zero leaves nothing to touch.
    panel.gameObject().transform().setLocalScale({0, 0, 1});
    EXPECT_TRUE(corner.rectOn(1280, 720).empty());
}

TEST_F(RectTransformTest, CanvasScaleModes) {
    struct Case {
        const char* what;
        bool scaleWithScreen;
        float match, factor, screenW, screenH;
        float expectedScale;
    };
    // The scale blends the width ratio (screen / 1280) and the height ratio (screen / 720). At
    // 2560x720 they are 2 and 1, and half-way between them is the square root of 2. At 1024x768
    // matching the height would give 1.07, but the screen is narrower than 16:9, so the width
    // ratio of 0.8 wins. A window of size 0 gives 1, so nothing is scaled by zero.
    const Case cases[] = {
        {"reference screen", true, 1, 1, 1280, 720, 1},
        {"wide phone, match height", true, 1, 1, 2340, 1080, 1.5f},
        {"wide phone, match width", true, 0, 1, 2340, 1080, 2340.0f / 1280},
        {"half-way match is the geometric mean", true, 0.5f, 1, 2560, 720, std::sqrt(2.0f)},
        {"match out of range is held to 0..1", true, 7, 1, 2340, 1080, 1.5f},
        {"minimised window", true, 1, 1, 0, 0, 1},
        {"constant pixel size", false, 1, 2, 2340, 1080, 2},
        // Narrower than 16:9, the reference width stays on the screen.
        {"upright phone shows the reference width", true, 1, 1, 1170, 2535, 1170.0f / 1280},
        {"4:3 tablet shows the reference width", true, 1, 1, 1024, 768, 0.8f},
        {"exactly 16:9 is not narrower", true, 1, 1, 1920, 1080, 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A canvas without an object is enough here, and a new one per case keeps settings from
        // carrying over.
        Canvas cv;
        cv.scaleWithScreen = c.scaleWithScreen;
        cv.matchWidthOrHeight = c.match;
        cv.scaleFactor = c.factor;
        EXPECT_NEAR(cv.scaleFor(c.screenW, c.screenH), c.expectedScale, 1e-4);
    }
    // The touch floor gives way to the screen's width: an upright phone of
    // 400 dpi would want 1.48 pixels a unit for 9 mm buttons, which would
    // push a 1280-unit layout past both edges.
    Canvas floor;
    floor.minTouchMillimetres = 9;
    // The third argument is the screen's dpi. The width ratio of 0.91 wins over the 1.48 that the
    // touch size asks for.
    EXPECT_NEAR(floor.scaleFor(1170, 2535, 400), 1170.0f / 1280, 1e-4);
    // The height ratio 1080 / 720 = 1.5 is already above 1.48, so the floor changes nothing.
    EXPECT_NEAR(floor.scaleFor(2340, 1080, 400), 1.5f, 1e-4);  // landscape keeps its floor (below 1.5 here)
}

TEST_F(RectTransformTest, WithoutACanvasUnitsArePixels) {
    GameObject& root = object("overlay");
    RectTransform& rt = root.addComponent<RectTransform>();
    rt.anchorMin = {0, 0};
    rt.anchorMax = {1, 1};
    // With anchors at opposite corners, a size of zero means no difference from the parent, which
    // without a canvas is the whole screen in pixels.
    rt.sizeDelta = {0, 0};
    EXPECT_TRUE(near(rt.rectOn(2340, 1080), {0, 0, 2340, 1080}));
    // An object in between without a RectTransform fills its parent.
    GameObject& plain = object("group", canvas);
    // The offset of 10 is measured from the canvas corner, because the plain object passes its
    // parent's rectangle on unchanged.
    RectTransform& inner = element(plain, {0, 0}, {0, 0}, {0, 0}, {10, 10}, {50, 50});
    EXPECT_TRUE(near(inner.rectOn(1280, 720), {10, 10, 50, 50}));
}

}  // namespace
}  // namespace hl
