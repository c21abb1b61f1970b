/*
 * Holds and releases a pedal-like button and follows its value between 0 and 1 frame by frame.
 * Presses are kept per finger id, and the value climbs by sensitivity per second while a finger is
 * down and falls by gravity per second afterwards. Press and release change the held state at
 * once, but the value moves only in a tick, so the tests tick before they read it.
 */
#include "engine/ui/HoldButton.h"

#include "tests/engine/ui/UiTestSupport.h"

namespace hl {
namespace {

struct HoldButtonTest : test::UiFixture {
    // Adds a new object on each call, so the cases of a table don't share a pedal. The tick starts
    // the component before a test presses it.
    HoldButton& pedal(float sensitivity, float gravity) {
        HoldButton& h = object("pedal").addComponent<HoldButton>();
        h.sensitivity = sensitivity;
        h.gravity = gravity;
        world.tick(0.1);  // started
        return h;
    }
};

TEST_F(HoldButtonTest, RisesWhileHeldAndFallsAfterRelease) {
    struct Case {
        const char* what;
        float sensitivity, gravity;
        std::vector<float> held;      // value after each 0.1 s frame while held
        std::vector<float> released;  // and after release
    };
    // Rates are per second and a frame is 0.1 s: sensitivity 4 adds 0.4 per frame, giving 0.4, 0.8
    // and then 1, where it is capped, and gravity 2 takes off 0.2. Gravity 5 goes from 1 to 0.5 to
    // 0 and stays there. A rate of 0 means a jump within one frame, not standing still.
    const Case cases[] = {
        {"gradual both ways", 4, 2, {0.4f, 0.8f, 1, 1}, {0.8f, 0.6f, 0.4f}},
        {"jumps both ways", 0, 0, {1, 1}, {0, 0}},
        {"jumps up, falls gradually", 0, 5, {1}, {0.5f, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HoldButton& h = pedal(c.sensitivity, c.gravity);
        ASSERT_TRUE(h.press(7));
        for (float v : c.held) {
            world.tick(0.1);
            EXPECT_NEAR(h.value(), v, 1e-5);
        }
        // The id has to match the one pressed, or the finger would still count as down.
        h.release(7);
        for (float v : c.released) {
            world.tick(0.1);
            EXPECT_NEAR(h.value(), v, 1e-5);
        }
    }
}

TEST_F(HoldButtonTest, HeldUntilTheLastFingerLifts) {
    HoldButton& h = pedal(0, 0);
    h.press(1);
    h.press(2);
    h.press(2);  // the same finger twice is one finger
    h.release(1);
    world.tick(0.1);
    EXPECT_TRUE(h.pressed());
    EXPECT_EQ(h.value(), 1);
    h.release(2);
    world.tick(0.1);
    EXPECT_FALSE(h.pressed());
    EXPECT_EQ(h.value(), 0);
}

TEST_F(HoldButtonTest, RunsOnRealTimeWhileTheGameIsPaused) {
    HoldButton& h = pedal(5, 5);
    // Game time stands still from here, so the step of 5 * 0.1 = 0.5 can only come from real time.
    world.setTimeScale(0);
    h.press();
    world.tick(0.1);
    EXPECT_NEAR(h.value(), 0.5f, 1e-5);
    h.release();
    world.tick(0.1);
    EXPECT_NEAR(h.value(), 0, 1e-5) << "a pedal let go in the pause is up when the game resumes";
}

TEST_F(HoldButtonTest, NeverStuckDown) {
    struct Case {
        const char* what;
        void (*interrupt)(HoldButton& h);
    };
    const Case cases[] = {
        {"object hidden while held", [](HoldButton& h) { h.gameObject().setActive(false); }},
        {"component disabled while held", [](HoldButton& h) { h.setEnabled(false); }},
        {"made unusable while held", [](HoldButton& h) { h.interactable = false; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HoldButton& h = pedal(0, 0);
        h.press(3);
        world.tick(0.1);
        ASSERT_EQ(h.value(), 1);
        // No release for finger 3 ever follows, so the interruption itself has to drop the finger.
        // Switching object and component back on then shows that the old hold doesn't return.
        c.interrupt(h);
        world.tick(0.1);
        h.gameObject().setActive(true);
        h.setEnabled(true);
        world.tick(0.1);
        EXPECT_FALSE(h.pressed());
        EXPECT_EQ(h.value(), 0);
    }
}

TEST_F(HoldButtonTest, PressRefusedWhenNotLiveOrUnusable) {
    HoldButton& h = pedal(0, 0);
    h.interactable = false;
    EXPECT_FALSE(h.press());
    h.interactable = true;
    h.gameObject().setActive(false);
    EXPECT_FALSE(h.press());
    h.gameObject().setActive(true);
    // The finger id passes through the registry as the argument; the release by name needs the
    // same id to let go.
    Registry::call(h, "Press", 4);
    EXPECT_TRUE(h.pressed());
    Registry::call(h, "Release", 4);
    EXPECT_FALSE(h.pressed());
}

}  // namespace
}  // namespace hl
