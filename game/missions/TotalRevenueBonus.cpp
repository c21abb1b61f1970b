/*
 * Steps the revenue line up and carries a booked double from the job's completion to its tally.
 */
#include "game/missions/TotalRevenueBonus.h"

#include <cmath>

#include "engine/core/Time.h"

namespace hl {

// Whole amounts only: a frame of 0.0125 s adds 112, not 112.5.
void TotalRevenueBonus::advance() { _rewards += std::trunc(Time::deltaTime() * kPerSecond); }

void TotalRevenueBonus::awaitJobTotal(double total) {
    awaiting_ = true;
    awaitedTotal_ = total;
    doubleBooked_ = false;
    doubled_ = false;
}

void TotalRevenueBonus::startJobTotal(double total) {
    awaiting_ = false;
    const float target = static_cast<float>(total);
    // A booked claim was paid only on a total above 0.
    const bool doubling = doubleBooked_ && target > 0;
    doubleBooked_ = false;
    start(doubling ? target + static_cast<float>(bookedExtra_) : target);
    // Has to follow start(), since it copies the new target.
    if (doubling) markDoubled();
}

void TotalRevenueBonus::markDoubled() {
    doubled_ = true;
    doubledTarget_ = _earnedRewards;
}

}  // namespace hl
