/*
 * Each frame the truck's ground position is looked up in the scene's town rectangles, and the
 * speed found there is written to the sign only when it differs from the one shown. PlayManager
 * supplies both the truck and the ceiling on the speed.
 */
#include "game/flow/RoadLimitSign.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "game/flow/GameText.h"
#include "game/flow/PlayManager.h"

namespace hl {

void RoadLimitSign::reflect(TypeBuilder<RoadLimitSign>& t) {
    t.field("TownMin", &RoadLimitSign::TownMin);
    t.field("TownMax", &RoadLimitSign::TownMax);
    t.field("TownLimit", &RoadLimitSign::TownLimit);
    t.field("RoadLimit", &RoadLimitSign::RoadLimit);
    t.field("LimitText", &RoadLimitSign::LimitText);
    t.field("shownLimit", &RoadLimitSign::shownLimit);
}

float RoadLimitSign::limitAt(Vec2 p) const {
    // A corner without its partner is ignored: three minima and two maxima make two towns.
    const size_t towns = std::min(TownMin.size(), TownMax.size());
    for (size_t i = 0; i < towns; ++i) {
        // The corners may come in any order: (30, 5) and (10, 20) give lo (10, 5) and hi (30, 20).
        const Vec2 lo{std::min(TownMin[i].x, TownMax[i].x), std::min(TownMin[i].y, TownMax[i].y)};
        const Vec2 hi{std::max(TownMin[i].x, TownMax[i].x), std::max(TownMin[i].y, TownMax[i].y)};
        if (p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y)
            return std::min(TownLimit, PlayManager::LowerFineSpeed);
    }
    return std::min(RoadLimit, PlayManager::LowerFineSpeed);
}

void RoadLimitSign::onFrame() {
    PlayManager* pm = PlayManager::instance.get();
    GameObject* truck = pm ? pm->playerIns.get() : nullptr;
    if (!truck) return;
    const Vec3 at = truck->transform().position();
    const float limit = limitAt({at.x, at.z});
    // Rebuilt only when the truck crosses into a town or out of one.
    if (limit == shownLimit) return;
    shownLimit = limit;
    if (Text* t = LimitText.get()) t->text = GameText::general(limit);
}

}  // namespace hl
