#pragma once
#include "game/missions/RewardCounter.h"

namespace hl {

// The distance-bonus line of the level-complete page; it jumps to its target.
class DistanceBonus : public RewardCounter {
public:
    static void reflect(TypeBuilder<DistanceBonus>&) {}
};

}  // namespace hl
