#include <gtest/gtest.h>

#include "engine/core/Input.h"

namespace hl {
namespace {

// An axis read by its slot answers as the same axis read by name, whenever
// the slot was taken: before the axis was ever set, after other axes came,
// and across a clear.
TEST(Input, AnAxisReadBySlotAnswersAsByName) {
    Input in;
    Input::AxisSlot early = in.axisSlot("steer");  // before anything is set
    EXPECT_EQ(in.axis(early), 0.0f);
    in.setAxis("throttle", 0.8f);
    in.setAxis("steer", -0.5f);
    Input::AxisSlot late = in.axisSlot("throttle");
    struct Case {
        const char* name;
        Input::AxisSlot slot;
    };
    for (int round = 0; round < 2; ++round) {
        for (Case c : {Case{"steer", early}, Case{"throttle", late}}) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(in.axis(c.slot), in.axis(c.name));
        }
        EXPECT_EQ(in.axis(early), round == 0 ? -0.5f : 0.25f);
        in.clearAxes();
        EXPECT_EQ(in.axis(early), 0.0f);
        EXPECT_EQ(in.axis(late), 0.0f);
        EXPECT_EQ(in.axis("throttle"), 0.0f);
        in.setAxis("brake", 1.0f);  // a new name after the slots were taken
        in.setAxis("steer", 0.25f);
        in.setAxis("throttle", 0.1f);
    }
    // A slot never handed out by an Input reads as an unset axis.
    EXPECT_EQ(in.axis(Input::AxisSlot{}), 0.0f);
}

}  // namespace
}  // namespace hl
