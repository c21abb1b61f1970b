#pragma once
#include <cmath>

#include "game/missions/RewardCounter.h"

namespace hl {

// The goods-damage line: its target is the (negative) charge, and it prints
// the amount without the sign.
class GoodDamageCharges : public RewardCounter {
public:
    static void reflect(TypeBuilder<GoodDamageCharges>&) {}

protected:
    float printed() const override { return std::fabs(_rewards); }
};

}  // namespace hl
