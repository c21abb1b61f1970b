#pragma once
#include "game/missions/RewardCounter.h"

namespace hl {

// The traffic-charge line of the level-complete page; it jumps to its target.
class TrafficViolationCharges : public RewardCounter {
public:
    static void reflect(TypeBuilder<TrafficViolationCharges>&) {}
};

}  // namespace hl
