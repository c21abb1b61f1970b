/*
 * Checks which UI object a touch lands on, by building small trees of boxes under one canvas and
 * asking UiLayout about a point. Most points are the screen centre, where the boxes overlap, so
 * the answer depends on drawing order and on what the covering object lets through. The tests tell
 * apart the topmost target, the tap button it belongs to and the hold button it belongs to.
 * Creation order matters throughout, since later siblings lie on top.
 */
#include "engine/ui/UiLayout.h"

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/HoldButton.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace hl {
namespace {

constexpr float kW = 1280, kH = 720;
// Half of kW and kH, so a centred box of any size contains this point.
const Vec2 kCentre{640, 360};

struct UiLayoutTest : test::UiFixture {
    GameObject* canvas = nullptr;
    void SetUp() override {
        // The base set-up mutes the log and has to be called by hand, because this override
        // replaces it.
        test::UiFixture::SetUp();
        canvas = &object("canvas");
        canvas->addComponent<Canvas>();
    }
    // A centred element of the given size.
    GameObject& box(const std::string& name, GameObject& parent, Vec2 size = {200, 100}) {
        // With the default size in the middle of the 1280 by 720 screen, the box covers x from 540
        // to 740 and y from 310 to 410.
        GameObject& o = object(name, &parent);
        o.addComponent<RectTransform>().sizeDelta = size;
        return o;
    }
    Button& button(const std::string& name, GameObject& parent, Vec2 size = {200, 100}) {
        GameObject& o = box(name, parent, size);
        o.addComponent<Image>();
        return o.addComponent<Button>();
    }
    Button* at(Vec2 p) { return UiLayout::buttonAt(world, p, kW, kH); }
};

TEST_F(UiLayoutTest, LaterSiblingsAndChildrenAreOnTop) {
    Button& first = button("first", *canvas);
    Button& second = button("second", *canvas);
    EXPECT_EQ(at(kCentre), &second);
    Button& child = button("child", first.gameObject(), {50, 50});
    EXPECT_EQ(at(kCentre), &second) << "a child draws with its parent, under the parent's later sibling";
    second.gameObject().setActive(false);
    EXPECT_EQ(at(kCentre), &child);
    // The child is 50 wide and ends at x 665, while its parent reaches 740, so x 720 hits the
    // parent alone.
    EXPECT_EQ(at({640 + 80, 360}), &first) << "outside the child, the parent";
    EXPECT_EQ(at({10, 10}), nullptr);
}

TEST_F(UiLayoutTest, WhatCoversAButtonDecidesWhetherTheTouchReachesIt) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing; each receives
        // the bare panel and adds what the case is about.
        void (*cover)(GameObject& panel);
        bool reaches;
    };
    const Case cases[] = {
        {"an opaque panel blocks", [](GameObject& p) { p.addComponent<Image>(); }, false},
        {"a panel image that lets touches through",
         [](GameObject& p) { p.addComponent<Image>().raycastTarget = false; }, true},
        {"a fully transparent image", [](GameObject& p) { p.addComponent<Image>().color.a = 0; }, true},
        {"a panel faded out by its group",
         [](GameObject& p) {
             p.addComponent<Image>();
             p.addComponent<CanvasGroup>().alpha = 0;
         },
         true},
        {"a group that lets touches through",
         [](GameObject& p) {
             p.addComponent<Image>();
             p.addComponent<CanvasGroup>().blocksRaycasts = false;
         },
         true},
        {"a disabled image", [](GameObject& p) { p.addComponent<Image>().setEnabled(false); }, true},
        {"a text", [](GameObject& p) { p.addComponent<Text>(); }, true},
        {"a text that asks for touches", [](GameObject& p) { p.addComponent<Text>().raycastTarget = true; }, false},
        {"an unusable button on top", [](GameObject& p) { p.addComponent<Button>().interactable = false; }, false},
        {"an inactive panel",
         [](GameObject& p) {
             p.addComponent<Image>();
             p.setActive(false);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Button& under = button("under", *canvas);
        // Made after the button and as large as the screen, so it lies over the button at the
        // centre.
        GameObject& panel = box("panel", *canvas, {1280, 720});
        c.cover(panel);
        EXPECT_EQ(at(kCentre), c.reaches ? &under : nullptr);
        // Both objects go at once, since a panel or button left from one case would still take
        // part in the next lookup.
        world.destroyImmediate(panel);
        world.destroyImmediate(under.gameObject());
    }
}

TEST_F(UiLayoutTest, ATouchOnAButtonsPictureReachesTheButton) {
    Button& b = button("accept", *canvas);
    GameObject& icon = box("icon", b.gameObject(), {40, 40});
    icon.addComponent<Image>();
    // The topmost target is the icon, which has no Button; buttonAt goes on from there to the
    // button that holds it.
    EXPECT_EQ(UiLayout::targetAt(world, kCentre, kW, kH), &icon);
    EXPECT_EQ(at(kCentre), &b);
    // Switching off the group on the button makes the lookup return null, although the picture is
    // still in place.
    b.gameObject().addComponent<CanvasGroup>().interactable = false;
    EXPECT_EQ(at(kCentre), nullptr);
}

TEST_F(UiLayoutTest, HigherCanvasesTakeTouchesFirst) {
    canvas->getComponent<Canvas>()->sortOrder = 5;
    Button& front = button("front", *canvas);
    GameObject& back = object("back canvas");
    // This canvas is created later but has the lower order, 1 against 5, so creation order alone
    // would give the wrong winner.
    back.addComponent<Canvas>().sortOrder = 1;
    button("behind", back);
    EXPECT_EQ(at(kCentre), &front);
    auto nodes = UiLayout::build(world, kW, kH);
    ASSERT_FALSE(nodes.empty());
    EXPECT_EQ(nodes.back().object, &front.gameObject()) << "drawn last";
}

TEST_F(UiLayoutTest, HoldButtonsAreFoundTheSameWay) {
    GameObject& pedalObject = box("pedal", *canvas);
    HoldButton& pedal = pedalObject.addComponent<HoldButton>();
    EXPECT_EQ(UiLayout::holdButtonAt(world, kCentre, kW, kH), &pedal);
    EXPECT_EQ(at(kCentre), nullptr) << "a pedal is not a tap button";
    // The cover is a later sibling and takes the touch; the lookup must not search beneath it for
    // the pedal.
    button("brake cover", *canvas);
    EXPECT_EQ(UiLayout::holdButtonAt(world, kCentre, kW, kH), nullptr);
}

}  // namespace
}  // namespace hl
