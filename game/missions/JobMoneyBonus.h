#pragma once
#include "game/missions/RewardCounter.h"

namespace hl {

// The job-money line of the level-complete page; it jumps to its target.
class JobMoneyBonus : public RewardCounter {
public:
    static void reflect(TypeBuilder<JobMoneyBonus>&) {}
};

}  // namespace hl
