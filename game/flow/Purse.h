#pragma once

namespace hl {

// Arithmetic of the gold purse. Gold is a 32-bit count that never goes below
// zero and never wraps: a huge reward stops at the largest amount instead of
// turning into a debt.
class Purse {
public:
    static constexpr int kMax = 2147483647;
    // gold + delta, kept within 0 .. kMax.
    static int add(int gold, long long delta);
    // gold + delta with a fractional delta rounded to the nearest whole
    // number (halves away from zero) first.
    static int add(int gold, double delta);
};

}  // namespace hl
