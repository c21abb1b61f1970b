#include "game/missions/TotalRevenueBonus.h"

#include <cmath>

#include "engine/core/Time.h"

namespace hl {

void TotalRevenueBonus::advance() { _rewards += std::trunc(Time::deltaTime() * kPerSecond); }

}  // namespace hl
