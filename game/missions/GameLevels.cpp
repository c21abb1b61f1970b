#include "game/missions/GameLevels.h"

namespace hl {

void GameLevels::reflect(TypeBuilder<GameLevels>& t) {
    t.field("_cityNo", &GameLevels::_cityNo);
    t.field("_missions", &GameLevels::_missions);
}

}  // namespace hl
