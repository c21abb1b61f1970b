/*
 * Moves a shown amount towards its target while started, then writes it to a text behind a "$".
 * start() sets the target and the flag, and onFrame calls the virtual advance() until the value
 * reaches the target.
 */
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
            // A step may overshoot, so the next frame pins the value here; a target below the
            // shown value is also taken at once.
            _rewards = _earnedRewards;
            _startCounter = false;
        }
    }
    Text* text = _thistext.get();
    if (!text) return;
    const float value = printed();
    // Comparing the text too means a write from elsewhere is replaced.
    if (!lastText_.empty() && value == lastPrinted_ && text->text == lastText_) return;
    std::string shown(1, '$');
    shown += GameText::general(value);
    text->text = shown;
    lastPrinted_ = value;
    lastText_ = std::move(shown);
}

void RewardCounter::reflect(TypeBuilder<RewardCounter>& t) {
    t.field("_startCounter", &RewardCounter::_startCounter);
    t.field("_rewards", &RewardCounter::_rewards);
    t.field("_earnedRewards", &RewardCounter::_earnedRewards);
    t.field("_thistext", &RewardCounter::_thistext);
    t.field("_dbgTest", &RewardCounter::_dbgTest);
}

}  // namespace hl
