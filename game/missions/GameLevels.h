#pragma once
#include <vector>

#include "engine/data/Registry.h"
#include "game/missions/Missions.h"

namespace hl {

// One city of the catalogue: its jobs in order (the position is the job index).
struct GameLevels {
    float _cityNo = 0;
    std::vector<Missions> _missions;

    static void reflect(TypeBuilder<GameLevels>& t);
};

}  // namespace hl
