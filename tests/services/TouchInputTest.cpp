/*
 * Feeds made-up touches through the world's input, one frame at a time, and checks which taps and
 * drags come out. A fake hit test stands for the UI: touches with x below 100 lie over a widget
 * and give gestures only while UI compatibility is on.
 */
#include "services/TouchInput.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Registry.h"
#include "services/ServiceTypes.h"
#include "services/UICompatibility.h"

namespace hl {
namespace {

using Phase = Input::Touch::Phase;

struct TouchInputTest : ::testing::Test {
    void SetUp() override {
        Log::setEcho(false);
        registerServiceTypes();
        // A widget covers the left half of a 200-pixel-wide screen.
        touch().setWidgetHitTest([](Vec2 p) { return p.x < 100; });
    }
    World world;
    TouchInput& touch() { return world.system<TouchInput>(); }
    // Feeds one frame with one touch and returns that frame's gestures.
    std::vector<Gesture> frame(Vec2 p, Phase phase, int id = 1) {
        // Touches go in before the tick that reads them and are cleared after it, so a later tick
        // does not see them again. Each call advances 0.05 s.
        world.input().setTouches({Input::Touch{id, p, phase}});
        world.tick(0.05);
        world.input().setTouches({});
        return touch().gestures();
    }
    std::vector<Gesture::Kind> kinds(const std::vector<Gesture>& g) {
        std::vector<Gesture::Kind> k;
        for (auto& x : g) k.push_back(x.kind);
        return k;
    }
};

TEST_F(TouchInputTest, ShortStillTouchesAreTapsAndMovingOnesDrags) {
    using K = std::vector<Gesture::Kind>;
    EXPECT_TRUE(frame({150, 50}, Phase::Began).empty());
    // Moved by only (2, 1) and released one frame later: still a tap.
    auto tap = frame({152, 51}, Phase::Ended);
    EXPECT_EQ(kinds(tap), (K{Gesture::Kind::Tap}));

    frame({150, 50}, Phase::Began);
    auto moved = frame({180, 50}, Phase::Held);
    ASSERT_EQ(kinds(moved), (K{Gesture::Kind::Drag}));
    EXPECT_EQ(moved[0].delta, (Vec2{30, 0}));
    // A release that also moves reports the last 10 pixels as a drag before the end of the drag.
    EXPECT_EQ(kinds(frame({190, 50}, Phase::Ended)), (K{Gesture::Kind::Drag, Gesture::Kind::DragEnd}));

    // Held still for too long is neither.
    frame({150, 50}, Phase::Began);
    // Ten held frames of 0.05 s make half a second, too long for a tap although the finger never
    // moved.
    for (int i = 0; i < 10; ++i) frame({150, 50}, Phase::Held);
    EXPECT_TRUE(frame({150, 50}, Phase::Ended).empty());
}

TEST_F(TouchInputTest, TouchesOverWidgetsAreGesturesOnlyWithCompatibilityOn) {
    GameObject& o = world.createObject("Compat");
    auto& compat = o.addComponent<UICompatibility>();
    struct Case {
        bool compatibility;
        size_t taps;
    } cases[] = {{false, 0}, {true, 1}};
    // The order matters: the last case leaves compatibility on, which the drag after the loop
    // needs to begin over the widget.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.compatibility);
        Registry::call(compat, "SetCompatibility", c.compatibility);
        EXPECT_EQ(touch().uiCompatibility(), c.compatibility);
        frame({50, 50}, Phase::Began);
        EXPECT_EQ(frame({50, 50}, Phase::Ended).size(), c.taps);
    }
    // The setting is read when a touch begins: turning it off mid-drag keeps the drag.
    frame({50, 50}, Phase::Began);
    compat.SetCompatibility(false);
    // Still over the widget at x = 90 and with the setting now off, yet the 40-pixel move is
    // reported.
    EXPECT_EQ(frame({90, 50}, Phase::Held).size(), 1u);
}

}  // namespace
}  // namespace hl
