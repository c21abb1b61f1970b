#pragma once

namespace hl {

// The game's one random source, the current world's seeded generator, so a
// run with the same seed and inputs repeats exactly.
struct Random {
    static int range(int minInclusive, int maxExclusive);  // min when the range is empty
    static float range(float minInclusive, float maxInclusive);
    static float value();  // [0, 1]
};

}  // namespace hl
