#pragma once
#include "game/missions/RewardCounter.h"

namespace hl {

// The total-revenue line: counts up visibly at 9000 a second.
class TotalRevenueBonus : public RewardCounter {
public:
    static constexpr float kPerSecond = 9000;
    static void reflect(TypeBuilder<TotalRevenueBonus>&) {}

protected:
    void advance() override;
};

}  // namespace hl
