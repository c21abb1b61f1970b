/*
 * Registers a city's fields with their limits: number 0 to 3, five jobs.
 */
#include "game/missions/GameLevels.h"

namespace hl {

void GameLevels::reflect(TypeBuilder<GameLevels>& t) {
    t.field("_cityNo", &GameLevels::_cityNo, rules::range(0, 3));
    t.field("_missions", &GameLevels::_missions, rules::count(5));
}

}  // namespace hl
