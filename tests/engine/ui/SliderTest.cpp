/*
 * Checks that a Slider keeps its value inside its range, refuses NaN, accepts scene fields in
 * either order and announces real changes only. Each test builds its own sliders in the fixture's
 * world, drives them through the setters or through Registry::setField, and reads the result back.
 * The last test hangs a Recorder and a plain listener on one slider, so both routes of
 * notification are compared for the same sequence of calls.
 */
#include "engine/ui/Slider.h"

#include <cmath>
#include <limits>

#include "tests/engine/ui/UiTestSupport.h"

namespace hl {
namespace {
using test::binding;
using test::Recorder;

struct SliderTest : test::UiFixture {
    // Sets the value last, so it meets the finished range and rounding mode. Setting the maximum
    // first also means that the backwards case passes through 0 before its minimum of 10 arrives.
    Slider& slider(float min, float max, float value, bool whole = false) {
        Slider& s = object("slider").addComponent<Slider>();
        s.setMaxValue(max);
        s.setMinValue(min);
        s.setWholeNumbers(whole);
        s.setValue(value);
        return s;
    }
};

TEST_F(SliderTest, ValueStaysInsideTheRange) {
    struct Case {
        const char* what;
        float min, max, value;
        bool whole;
        float newMin, newMax;  // applied after the value, NaN = unchanged
        float expected;
        // Needed for one case: 80 is pulled down to 50 by a lower maximum, and raising the maximum
        // to 100 again must leave 50, not bring 80 back.
        float laterMax = std::numeric_limits<float>::quiet_NaN();  // applied last
    };
    const float keep = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"inside", 0, 100, 40, false, keep, keep, 40},
        {"above the maximum", 0, 100, 140, false, keep, keep, 100},
        {"below the minimum", 0, 100, -5, false, keep, keep, 0},
        {"maximum lowered below the value", 0, 100, 80, false, keep, 50, 50},
        {"minimum raised above the value", 0, 100, 10, false, 30, keep, 30},
        {"maximum lowered then raised keeps the clamp", 0, 100, 80, false, keep, 50, 50, 100},
        {"whole numbers round", 0, 10, 3.6f, true, keep, keep, 4},
        {"whole numbers round halves away", 0, 10, 2.5f, true, keep, keep, 3},
        {"whole numbers never round out of range", 0, 10.4f, 10.3f, true, keep, keep, 10},
        {"range given backwards", 10, 0, 20, false, keep, keep, 10},
        {"empty range", 5, 5, 1, false, keep, keep, 5},
        {"infinite value", 0, 100, std::numeric_limits<float>::infinity(), false, keep, keep, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Slider& s = slider(c.min, c.max, c.value, c.whole);
        // NaN compares unequal even to itself, so only isnan can recognise an unchanged limit; a
        // comparison with keep would never match.
        if (!std::isnan(c.newMin)) s.setMinValue(c.newMin);
        if (!std::isnan(c.newMax)) s.setMaxValue(c.newMax);
        if (!std::isnan(c.laterMax)) s.setMaxValue(c.laterMax);
        EXPECT_FLOAT_EQ(s.value(), c.expected);
        // The empty range 5 to 5 makes this worth checking: dividing by its width would give NaN,
        // which fails both comparisons.
        EXPECT_GE(s.normalizedValue(), 0.0f);
        EXPECT_LE(s.normalizedValue(), 1.0f);
    }
}

TEST_F(SliderTest, RefusesNotANumber) {
    Slider& s = slider(0, 100, 30);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    size_t mark = Log::mark();
    s.setValue(nan);
    s.setMaxValue(nan);
    s.setMinValue(nan);
    // Each refused call must leave the earlier state whole, so value and both limits are read back
    // after all three attempts.
    EXPECT_FLOAT_EQ(s.value(), 30);
    EXPECT_FLOAT_EQ(s.maxValue(), 100);
    EXPECT_FLOAT_EQ(s.minValue(), 0);
    EXPECT_TRUE(Log::containsSince(mark, "not a number"));
}

TEST_F(SliderTest, SceneFieldsMayComeInAnyOrder) {
    test::NoRefs refs;
    Slider& a = object("a").addComponent<Slider>();
    // At this point the default maximum still applies. The 50 has to survive until maxValue
    // arrives, which differs from the lasting clamp expected when a limit is lowered through its
    // setter.
    Registry::setField(a, "value", 50, refs);
    Registry::setField(a, "maxValue", 100, refs);
    EXPECT_FLOAT_EQ(a.value(), 50) << "value written before its maximum";
    Slider& b = object("b").addComponent<Slider>();
    Registry::setField(b, "maxValue", 100, refs);
    Registry::setField(b, "value", 500, refs);
    EXPECT_FLOAT_EQ(b.value(), 100);
    EXPECT_EQ(Registry::getField(b, "value", refs), json(100.0f)) << "what a file sees is clamped";
}

TEST_F(SliderTest, ChangesReachBindingsAndListeners) {
    Recorder& r = recorder();
    Slider& s = slider(0, 10, 2);
    // A binding without an argument of its own receives the slider's value, converted to the
    // operation's type, while Say keeps its fixed "moved".
    s.onValueChanged = {binding(r, "Level"), binding(r, "Count"), binding(r, "Say", std::string("moved"))};
    std::vector<float> heard;
    s.addListener([&](float v) { heard.push_back(v); });

    s.setValue(4);
    s.setValue(4);     // no change, no news
    s.setValue(99);    // clamped to 10
    s.setMaxValue(6);  // pulls the value down
    s.setValueWithoutNotify(1);
    // Five calls give three reports: 4, then 10 for the clamped 99, then 6 from the lowered
    // maximum. The starting 2 is missing because the listener was added after it was set.
    EXPECT_EQ(heard, (std::vector<float>{4, 10, 6}));
    EXPECT_EQ(r.calls, (std::vector<std::string>{"Level 4.000000", "Count 4", "Say moved", "Level 10.000000",
                                                 "Count 10", "Say moved", "Level 6.000000", "Count 6", "Say moved"}));
}

}  // namespace
}  // namespace hl
