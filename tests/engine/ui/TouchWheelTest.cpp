#include "engine/ui/TouchWheel.h"

#include <cmath>

#include "engine/ui/Slider.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace hl {
namespace {

struct TouchWheelTest : test::UiFixture {
    Slider* slider = nullptr;
    GameObject* holder = nullptr;
    TouchWheel& wheel() {
        GameObject& o = object("wheel");
        holder = &o;
        slider = &o.addComponent<Slider>();
        slider->setValue(0.5f);
        TouchWheel& w = o.addComponent<TouchWheel>();
        world.tick(0.1);  // started
        return w;
    }
    // A point at `deg` degrees clockwise from the top, 100 px from the centre.
    static Vec2 at(float deg) {
        const float a = deg * 3.14159265f / 180;
        return {std::sin(a) * 100, std::cos(a) * 100};
    }
};

TEST_F(TouchWheelTest, TurnsWithTheSweepRoundItsHubAndStopsAtFullLock) {
    struct Case {
        const char* what;
        std::vector<float> path;  // degrees clockwise from the top, in moves
        float angle;
    };
    const Case cases[] = {
        {"a quarter right", {0, 30, 60, 90}, 90},
        {"a quarter left", {0, -30, -60, -90}, -90},
        {"across the bottom, where the angle wraps", {150, 180, 210}, 60},
        {"past full lock", {0, 60, 120, 180, 240}, 135},
        {"there and back", {0, 45, 90, 45}, 45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TouchWheel& w = wheel();
        ASSERT_TRUE(w.grab(3, at(c.path[0]), {0, 0}, 120));
        for (float d : c.path) w.drag(3, at(d), {0, 0}, 120);
        EXPECT_NEAR(w.angle(), c.angle, 0.01);
        EXPECT_NEAR(slider->value(), 0.5f + 0.5f * c.angle / 135, 1e-4);
        w.releaseAll();
        holder->setActive(false);
    }
}

TEST_F(TouchWheelTest, SpringsBackWhenLetGoAndIgnoresOtherFingersAndTheHub) {
    TouchWheel& w = wheel();
    ASSERT_TRUE(w.grab(1, at(0), {0, 0}, 120));
    EXPECT_FALSE(w.grab(2, at(90), {0, 0}, 120));  // a second finger does not take it
    w.drag(2, at(90), {0, 0}, 120);
    EXPECT_EQ(w.angle(), 0);
    w.drag(1, {5, 5}, {0, 0}, 120);  // through the hub: no angle there
    w.drag(1, at(90), {0, 0}, 120);
    EXPECT_EQ(w.angle(), 0);
    w.drag(1, at(120), {0, 0}, 120);
    EXPECT_NEAR(w.angle(), 30, 0.01);
    w.drag(1, at(225), {0, 0}, 120);
    EXPECT_NEAR(w.angle(), 135, 0.01);
    world.tick(0.1);  // held: it stays
    EXPECT_NEAR(w.angle(), 135, 0.01);
    w.release(1);
    world.tick(0.1);  // 540 degrees a second
    EXPECT_NEAR(w.angle(), 81, 0.01);
    world.tick(0.1);
    EXPECT_NEAR(w.angle(), 27, 0.01);
    world.tick(0.1);
    EXPECT_EQ(w.angle(), 0);
    EXPECT_FLOAT_EQ(slider->value(), 0.5f);
    // Put away while turned, it comes back straight.
    ASSERT_TRUE(w.grab(1, at(0), {0, 0}, 120));
    w.drag(1, at(60), {0, 0}, 120);
    holder->setActive(false);
    EXPECT_EQ(w.angle(), 0);
    EXPECT_FALSE(w.held());
}

}  // namespace
}  // namespace hl
