// The HUD controls: gear, hand brake, headlights, indicators and the minimap
// anchors.
#include <gtest/gtest.h>

#include "../PlayScene.h"

namespace hl::test {
namespace {

// One router serves both gears. Forward, the pedal goes to the throttle and the brake is set to 0.
// In reverse, the pedal goes to the brake, and only the first call after the change clears the
// throttle.
TEST(DriverControls, GearSwitchRoutesThePedal) {
    PlayScene s;
    s.frame();
    // Held by reference, so the calls below go through whatever routing the controller has at that
    // moment, also after GearChange.
    auto& route = s.controller().pedalRouting;
    ASSERT_TRUE(route);
    // Neither start value is an expected result, so both checks below show a real write.
    float throttle = 0.3f, brake = 0.7f;
    route(1.0f, throttle, brake);
    EXPECT_EQ(throttle, 1.0f);
    EXPECT_EQ(brake, 0.0f);
    s.pm->GearChange();  // reverse
    EXPECT_TRUE(s.shown("GBI"));
    EXPECT_FALSE(s.shown("GFI"));
    throttle = 1.0f;  // the pedal held through the change
    route(1.0f, throttle, brake);
    EXPECT_EQ(brake, 1.0f);
    EXPECT_EQ(throttle, 0.0f) << "the change into reverse lets go of the throttle";
    // Set back above zero, because after the first reverse call the throttle is 0 and a second
    // clearing would go unnoticed.
    throttle = 0.3f;
    route(0.5f, throttle, brake);
    EXPECT_EQ(brake, 0.5f);
    EXPECT_EQ(throttle, 0.3f) << "in reverse the throttle is left as it was";
    s.pm->GearChange();
    EXPECT_TRUE(s.shown("GFI"));
    EXPECT_FALSE(s.shown("GBI"));
}

TEST(DriverControls, HandBrakeFreezesThePositionAndReleasesIt) {
    PlayScene s;
    s.frame();
    Image& image = *s.panel("HandBrake_UI").getComponent<Image>();
    EXPECT_FALSE(image.enabled()) << "the hand brake starts released";
    s.pm->HandBreackButton();
    EXPECT_TRUE(image.enabled());
    EXPECT_TRUE(s.controller().body()->positionFrozen());
    s.pm->HandBreackButton();
    EXPECT_FALSE(image.enabled());
    EXPECT_FALSE(s.controller().body()->positionFrozen());
}

TEST(DriverControls, HeadlightsToggleWithTheirImage) {
    PlayScene s;
    s.frame();
    Image& image = *s.panel("HeadLight_On_UI").getComponent<Image>();
    s.pm->HeadLightON();
    EXPECT_TRUE(s.controller().headLightsOn);
    EXPECT_TRUE(image.enabled());
    s.pm->HeadLightON();
    EXPECT_FALSE(s.controller().headLightsOn);
    EXPECT_FALSE(image.enabled());
}

// One reading of both sides, taken from the first lamp of each.
struct Lamps {
    bool left, right;
};
// Needs a LightManager on the truck and at least one lamp in each list, as neither is checked
// before use.
Lamps lamps(PlayScene& s) {
    auto& lm = *s.truck().getComponent<LightManager>();
    return {lm.LightLeft[0]->activeSelf(), lm.LightRight[0]->activeSelf()};
}

TEST(Indicators, BlinkHalfASecondDarkThenHalfASecondLit) {
    PlayScene s;
    s.frame();
    Image& arrow = *s.panel("LeftIn").getComponent<Image>();
    // The first sample expects the arrow dark at 0.1 s, so it has to start off.
    arrow.setEnabled(false);
    s.pm->TurnLeft();
    // (time after the press, left lit)
    const std::pair<float, bool> timeline[] = {{0.1f, false},  {0.48f, false}, {0.52f, true}, {0.98f, true},
                                               {1.02f, false}, {1.48f, false}, {1.52f, true}};
    float t = 0;
    for (const auto& [at, lit] : timeline) {
        // run takes a duration, not a point in time: from 0.48 to 0.52 it advances only 0.04 s,
        // which crosses the switch at 0.5 s.
        s.run(at - t);
        t = at;
        EXPECT_EQ(lamps(s).left, lit) << at;
        EXPECT_EQ(arrow.enabled(), lit) << at;
        EXPECT_FALSE(lamps(s).right) << at;
    }
    s.pm->TurnLeft();  // off: the routine ends at its next dark phase
    s.run(1.5f);
    EXPECT_FALSE(lamps(s).left);
    EXPECT_FALSE(arrow.enabled());
}

// With the hazards on, TurnLeft cancels them and does not start the left side. The last look is
// 2.6 s after the hazard press, inside what would be a lit phase (2.5 to 3.0 s), so a blink that
// survived would show.
TEST(Indicators, HazardLightsBothSidesAndTurnLeftEndsThem) {
    PlayScene s;
    s.frame();
    s.pm->TurnBothOn();
    s.run(0.6f);
    EXPECT_TRUE(lamps(s).left);
    EXPECT_TRUE(lamps(s).right);
    s.pm->TurnLeft();
    EXPECT_FALSE(s.pm->indicatorLeft());
    s.run(2);
    EXPECT_FALSE(lamps(s).left);
    EXPECT_FALSE(lamps(s).right);
}

TEST(Indicators, RightWhileLeftBlinksSwitchesSides) {
    PlayScene s;
    s.frame();
    s.pm->TurnLeft();
    s.run(0.6f);  // left lit
    ASSERT_TRUE(lamps(s).left);
    s.pm->TurnRight();
    // 0.6 s later: the left routine went dark at its 1.0 s mark and ended;
    // the right one lights from 0.5 s after its press.
    s.run(0.6f);
    EXPECT_FALSE(lamps(s).left);
    EXPECT_TRUE(lamps(s).right);
    s.run(1.0f);
    EXPECT_FALSE(lamps(s).left) << "the ended left routine never comes back";
}

// The blink waits on scaled time, so at scale 0 the lit phase it is in never runs out.
TEST(Indicators, PausedTimeFreezesTheBlink) {
    PlayScene s;
    s.frame();
    s.pm->TurnRight();
    s.run(0.6f);
    ASSERT_TRUE(lamps(s).right);
    s.world.setTimeScale(0);
    s.run(3);
    EXPECT_TRUE(lamps(s).right);
}

TEST(DriverControls, MiniMapAnchorsFollowFullScreen) {
    PlayScene s;
    s.frame();
    auto& rect = *s.panel("MiniMap").getComponent<RectTransform>();
    auto& map = *s.world.findFirst<MiniMapComponent>(true);
    // Neither corner nor centre, so anchors left unwritten would fail both pairs of checks.
    rect.anchorMin = {0.3f, 0.7f};
    rect.anchorMax = {0.9f, 0.9f};
    s.pm->MiniMapCall();
    EXPECT_EQ(rect.anchorMin, (Vec2{0, 0}));
    EXPECT_EQ(rect.anchorMax, (Vec2{0, 0}));
    // Must come before MapClick, which picks the anchors by the map's state: a point at the centre
    // in full screen, where MiniMapCall gave the corner.
    map.ToggleFullScreen();
    s.pm->MapClick();
    EXPECT_EQ(rect.anchorMin, (Vec2{0.5f, 0.5f}));
    EXPECT_EQ(rect.anchorMax, (Vec2{0.5f, 0.5f}));
}

TEST(DriverControls, MiniMapFollowsTheTruck) {
    PlayScene s;
    s.frame();
    auto& map = *s.world.findFirst<MiniMapComponent>(true);
    // Truck 3 is the one "ThisTruck" stands for when the store has no such key.
    EXPECT_EQ(map.target.get(), s.trucks[3]);
}

}  // namespace
}  // namespace hl::test
