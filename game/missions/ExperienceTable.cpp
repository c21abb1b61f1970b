/*
 * Converts between points and levels using one ascending table.
 */
#include "game/missions/ExperienceTable.h"

namespace hl {

namespace {
constexpr int kThresholds[ExperienceTable::kMaxLevel] = {100,  300,  700,  1200, 1800,  2500,  3300, 4200,
                                                         5200, 6300, 7500, 8800, 10200, 11700, 13300};
}

int ExperienceTable::threshold(int level) {
    if (level < 1 || level > kMaxLevel) return 0;
    return kThresholds[level - 1];
}

int ExperienceTable::levelFor(int points) {
    if (points < kThresholds[0] || points >= kCap) return 0;
    int level = 0;
    // The last threshold reached wins, so the table must stay ascending. With 750 points, 100, 300
    // and 700 pass and 1200 fails, giving level 3.
    for (int i = 0; i < kMaxLevel; ++i)
        if (points >= kThresholds[i]) level = i + 1;
    return level;
}

}  // namespace hl
