/*
 * Stores an experience award and prints it at once, without counting up; creation prepares the
 * saved level and finds the text.
 */
#include "game/missions/ExperiencePts.h"

#include "engine/prefs/Prefs.h"
#include "engine/ui/Text.h"
#include "game/flow/GameText.h"
#include "game/flow/SaveKeys.h"
#include "game/flow/SceneAccess.h"

namespace hl {

void ExperiencePts::onCreate() {
    // Only a missing key is written, so an existing level survives. LevelBadge reads the same key.
    if (!SaveKeys::has("curLvl")) Prefs::setInt("curLvl", 0);
    _thistext = gameObject().getComponent<Text>();
}

void ExperiencePts::start(float target) {
    _earnedRewards = target;
    _rewards = target;
    _startCounter = true;
    scene::setText(_thistext, GameText::general(target));
}

void ExperiencePts::reflect(TypeBuilder<ExperiencePts>& t) {
    t.field("_startCounter", &ExperiencePts::_startCounter);
    t.field("_rewards", &ExperiencePts::_rewards);
    t.field("_earnedRewards", &ExperiencePts::_earnedRewards);
    t.field("_thistext", &ExperiencePts::_thistext);
}

}  // namespace hl
