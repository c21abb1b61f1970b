#include "game/missions/TotalRevenueBonus.h"

#include <cmath>

#include "engine/core/Time.h"

namespace hl {

void TotalRevenueBonus::advance() { _rewards += std::trunc(Time::deltaTime() * kPerSecond); }

void TotalRevenueBonus::awaitJobTotal() {
    awaiting_ = true;
    doubleBooked_ = false;
    doubled_ = false;
}

double TotalRevenueBonus::startJobTotal(double total) {
    awaiting_ = false;
    const float target = static_cast<float>(total);
    // Doubling a loss would take gold for watching an advert: a booked
    // claim on a total of 0 or less is spent and changes nothing.
    const bool doubling = doubleBooked_ && target > 0;
    doubleBooked_ = false;
    start(doubling ? target * 2 : target);
    if (!doubling) return total;
    markDoubled();
    // The same sum as a claim made once the total is on the line.
    return total + static_cast<double>(target);
}

void TotalRevenueBonus::markDoubled() {
    doubled_ = true;
    doubledTarget_ = _earnedRewards;
}

}  // namespace hl
