#include "game/missions/RewardCounter.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/flow/GameText.h"
#include "game/flow/SceneAccess.h"

namespace hl {

void RewardCounter::onStart() { _thistext = gameObject().getComponent<Text>(); }

void RewardCounter::onFrame() {
    if (_dbgTest) {
        _rewards = _earnedRewards;
        _dbgTest = false;
        scene::setText(_thistext, GameText::general(_rewards));
    }
    if (_startCounter) {
        if (_rewards < _earnedRewards) {
            advance();
        } else {
            _rewards = _earnedRewards;
            _startCounter = false;
        }
    }
    std::string shown(1, '$');
    shown += GameText::general(printed());
    scene::setText(_thistext, shown);
}

void RewardCounter::reflect(TypeBuilder<RewardCounter>& t) {
    t.field("_startCounter", &RewardCounter::_startCounter);
    t.field("_rewards", &RewardCounter::_rewards);
    t.field("_earnedRewards", &RewardCounter::_earnedRewards);
    t.field("_thistext", &RewardCounter::_thistext);
    t.field("_dbgTest", &RewardCounter::_dbgTest);
}

}  // namespace hl
