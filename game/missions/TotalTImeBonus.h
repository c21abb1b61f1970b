#pragma once
#include "game/missions/RewardCounter.h"

namespace hl {

// The time-bonus line of the level-complete page; it jumps to its target.
class TotalTImeBonus : public RewardCounter {
public:
    static void reflect(TypeBuilder<TotalTImeBonus>&) {}
};

}  // namespace hl
