#include "game/flow/Purse.h"

#include <gtest/gtest.h>

namespace hl {
namespace {

TEST(Purse, ChangesSaturateBetweenZeroAndTheLargestAmount) {
    struct Case {
        int gold;
        double delta;
        int result;
    } cases[] = {
        {200, 1500, 1700},
        {200, -500, 0},                        // a costly load never leaves a debt
        {Purse::kMax - 10, 100, Purse::kMax},  // never wraps to a negative purse
        {Purse::kMax, 1e12, Purse::kMax},
        {100, 99.5, 200},  // nearest whole gold, halves away from zero
        {100, 99.4, 199},
        {100, -0.5, 99},
        {0, -1e30, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(Purse::add(c.gold, c.delta), c.result) << c.gold << " + " << c.delta;
}

}  // namespace
}  // namespace hl
