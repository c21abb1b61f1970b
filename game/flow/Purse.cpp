/*
 * Keeps gold sums between 0 and kMax. Both credit calls read the stored amount, pass it through
 * add and write the result back under MyMoney.
 */
#include "game/flow/Purse.h"

#include <cmath>

#include "engine/prefs/Prefs.h"
#include "game/flow/SaveKeys.h"

namespace hl {

int Purse::add(int gold, long long delta) {
    long long sum = static_cast<long long>(gold < 0 ? 0 : gold) + delta;
    if (sum < 0) return 0;
    if (sum > kMax) return kMax;
    return static_cast<int>(sum);
}

int Purse::add(int gold, double delta) {
    if (std::isnan(delta)) return add(gold, 0LL);
    double r = std::round(delta);
    // Tested before the cast, since a double beyond the 64-bit range, about 9.2e18, has no defined
    // long long value.
    if (r > 4e18) return kMax;
    if (r < -4e18) return 0;
    return add(gold, static_cast<long long>(r));
}

int Purse::stored() { return SaveKeys::readInt("MyMoney", SaveKeys::Range{0, kMax, 0}); }

int Purse::credit(long long delta) {
    const int gold = add(stored(), delta);
    Prefs::setInt("MyMoney", gold);
    return gold;
}

int Purse::credit(double delta) {
    const int gold = add(stored(), delta);
    Prefs::setInt("MyMoney", gold);
    return gold;
}

}  // namespace hl
