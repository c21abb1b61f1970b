#include "app/render/UiCover.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

namespace hl {
namespace {

// The share of the world seen through the panels, on a 1000 x 500 screen.
TEST(UiCoverTest, PanelsLetThroughWhatTheirOpacityLeaves) {
    struct Case {
        const char* what;
        std::initializer_list<std::pair<Rect, float>> panels;
        float seen;
    };
    const Case cases[] = {
        {"no UI", {}, 1.0f},
        {"an opaque panel over everything", {{{0, 0, 1000, 500}, 1.0f}}, 0.0f},
        {"a shade over everything", {{{0, 0, 1000, 500}, 0.6f}}, 0.4f},
        {"half the screen, half opaque", {{{0, 0, 500, 500}, 0.5f}}, 0.75f},
        // A card over a shade: the card's part lets through (1 - 0.6)(1 - 0.9).
        {"a card over a shade",
         {{{0, 0, 1000, 500}, 0.6f}, {{100, 50, 800, 400}, 0.9f}},
         0.4f * (0.36f + 0.64f * 0.1f)},
        {"a panel reaching off the screen", {{{-500, 0, 1000, 500}, 1.0f}}, 0.5f},
        {"a button too small to count", {{{0, 0, 40, 40}, 1.0f}}, 1.0f},
        {"a panel seen through", {{{0, 0, 1000, 500}, 0.0f}}, 1.0f},
    };
    for (const Case& c : cases) {
        UiCover cover;
        for (const auto& [r, opacity] : c.panels) cover.add(r, opacity);
        EXPECT_NEAR(cover.seeThrough(1000, 500), c.seen, 1e-4f) << c.what;
    }
    UiCover none;
    EXPECT_EQ(none.seeThrough(0, 0), 1.0f) << "a screen of no size hides nothing";
}

// What opaque panels hide outright, in whole pixels of a 1000 x 500 screen:
// their soft edges and rounded corners show the world, and so does
// anything not quite opaque.
TEST(UiCoverTest, OpaquePanelsHideTheirInsideOnly) {
    struct Case {
        const char* what;
        Rect rect;
        float opacity, radius;
        std::vector<PixelRect> hidden;
    };
    const Case cases[] = {
        {"a square panel, a pixel in from its edge", {100, 50, 200, 100}, 1.0f, 0, {{101, 51, 198, 98}}},
        {"rounded corners cut off", {100, 50, 200, 100}, 1.0f, 10, {{111, 51, 178, 98}, {101, 61, 198, 78}}},
        {"off the screen's edge", {-50, 400, 300, 300}, 1.0f, 0, {{0, 401, 249, 99}}},
        {"a fraction of a pixel", {10.5f, 10.5f, 100, 100}, 1.0f, 0, {{12, 12, 97, 97}}},
        {"nearly opaque is not opaque", {100, 50, 200, 100}, 0.99f, 0, {}},
        {"too small to bother", {100, 50, 20, 100}, 1.0f, 0, {}},
    };
    for (const Case& c : cases) {
        UiCover cover;
        cover.add(c.rect, c.opacity, c.radius);
        EXPECT_EQ(cover.hiddenPixels(1000, 500), c.hidden) << c.what;
    }
}

}  // namespace
}  // namespace hl
