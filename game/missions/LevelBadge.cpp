#include "game/missions/LevelBadge.h"

#include "engine/prefs/Prefs.h"
#include "engine/ui/Text.h"
#include "game/flow/SceneAccess.h"

namespace hl {

std::string LevelBadge::caption(int level) { return "等级 Level " + std::to_string(level); }

void LevelBadge::onStart() {
    if (!_levelText) _levelText = gameObject().getComponent<Text>();
    refresh();
}

void LevelBadge::onFrame() { refresh(); }

void LevelBadge::refresh() {
    // Reads come from memory: a look every frame costs a map lookup.
    const int level = Prefs::getInt("curLvl");
    if (level == shown_) return;
    shown_ = level;
    scene::setText(_levelText, caption(level));
}

void LevelBadge::reflect(TypeBuilder<LevelBadge>& t) { t.field("_levelText", &LevelBadge::_levelText); }

}  // namespace hl
