/*
 * Drives a scroller the way a frame loop does: beginFrame names the scene, place registers a text
 * with its box and furthest offset, and scrolling then moves the offset within that range.
 */
#include "app/render/TextScroller.h"

#include <gtest/gtest.h>

namespace hl {
namespace {

// Left, top, width, height: {200, 200} lies inside, {50, 50} outside.
const Rect kBox{100, 100, 400, 200};

TEST(TextScroller, ScrollsOnlyWithinTheTextAndOnlyTheTextUnderThePointer) {
    TextScroller s;
    s.beginFrame(1);
    EXPECT_EQ(s.place(7, kBox, 300), 0) << "a text starts at its top";
    EXPECT_FALSE(s.scrollAt({50, 50}, 40)) << "nothing scrollable there";
    EXPECT_TRUE(s.scrollAt({200, 200}, 120));
    EXPECT_FLOAT_EQ(s.offset(7), 120);
    s.scrollAt({200, 200}, 1000);
    EXPECT_FLOAT_EQ(s.offset(7), 300) << "no further than its last line";
    s.scrollAt({200, 200}, -1000);
    EXPECT_FLOAT_EQ(s.offset(7), 0) << "no further back than its first";
}

TEST(TextScroller, OffsetsFollowTheTextAcrossFramesAndStartAgainInANewScene) {
    TextScroller s;
    s.beginFrame(1);
    s.place(7, kBox, 300);
    s.scrollAt({200, 200}, 250);
    s.beginFrame(1);
    EXPECT_FLOAT_EQ(s.place(7, kBox, 300), 250);
    s.beginFrame(1);
    EXPECT_FLOAT_EQ(s.place(7, kBox, 100), 100) << "a shorter text (or a bigger window) pulls it back";
    s.beginFrame(2);
    EXPECT_FLOAT_EQ(s.place(7, kBox, 300), 0);
    // Same scene, but nothing is placed: the offset kept for 7 is not enough to scroll it.
    s.beginFrame(2);
    EXPECT_FALSE(s.scroll(7, 10)) << "a text not drawn this frame is not there to scroll";
}

}  // namespace
}  // namespace hl
