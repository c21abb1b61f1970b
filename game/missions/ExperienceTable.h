#pragma once

namespace hl {

// The level a total of experience points earns. Levels start at 100 points;
// each further level costs 100 more than the one before (200, 400, 500, ...,
// 1700), up to level 15 at 13300.
class ExperienceTable {
public:
    static constexpr int kMaxLevel = 15;
    static constexpr int kCap = 15000;  // from here on no level is written
    // 0 below the first threshold or from kCap on: no level to write.
    static int levelFor(int points);
    // Points at which a level begins (level 1..15).
    static int threshold(int level);
};

}  // namespace hl
