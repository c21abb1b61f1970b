#pragma once

namespace hl {

// The gold purse's one rule: gold is a 32-bit count that never goes below
// zero and never wraps. A huge reward stops at the largest amount instead of
// turning into a debt; a charge larger than the purse empties it. Every
// change of gold, in the store or in the game manager's copy, goes through
// here.
class Purse {
public:
    static constexpr int kMax = 2147483647;
    // gold + delta, kept within 0 .. kMax (a gold below 0 counts as 0).
    static int add(int gold, long long delta);
    // gold + delta with a fractional delta rounded to the nearest whole
    // number (halves away from zero) first.
    static int add(int gold, double delta);

    // The stored purse as a reward adds to it: 0 when absent (a reward on a
    // purse never read leaves exactly the reward), a refused value as 0.
    static int stored();
    // Adds to the stored purse and stores the sum; returns it.
    static int credit(long long delta);
    static int credit(double delta);
};

}  // namespace hl
