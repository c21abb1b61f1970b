/*
 * Checks both edges of each experience band: level 1 covers 100 to 299 points, level 15 covers
 * 13300 to 14999, and points outside the bands give 0.
 */
#include "game/missions/ExperienceTable.h"

#include <gtest/gtest.h>

namespace hl {
namespace {

TEST(ExperienceTable, EveryBandStartsAndEndsWhereTheTableSays) {
    const int from[] = {100, 300, 700, 1200, 1800, 2500, 3300, 4200, 5200, 6300, 7500, 8800, 10200, 11700, 13300};
    const int to[] = {299, 699, 1199, 1799, 2499, 3299, 4199, 5199, 6299, 7499, 8799, 10199, 11699, 13299, 14999};
    for (int level = 1; level <= 15; ++level) {
        // Levels count from 1 and the arrays from 0, so level 3 reads entry 2.
        EXPECT_EQ(ExperienceTable::levelFor(from[level - 1]), level) << from[level - 1];
        EXPECT_EQ(ExperienceTable::levelFor(to[level - 1]), level) << to[level - 1];
        EXPECT_EQ(ExperienceTable::threshold(level), from[level - 1]);
    }
}

TEST(ExperienceTable, NoLevelBelowTheFirstThresholdOrFromTheCap) {
    for (int points : {-5, 0, 99, 15000, 15001, 2000000000}) EXPECT_EQ(ExperienceTable::levelFor(points), 0) << points;
}

}  // namespace
}  // namespace hl
