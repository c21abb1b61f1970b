/*
 * Takes collision contacts off the goods slider one at a time, and brings up the destroyed-goods
 * layout when a hit finds nothing left.
 */
#include "game/flow/ManagerOnTruck.h"

#include "engine/physics/Collision.h"
#include "game/flow/GameCodes.h"
#include "game/flow/PlayManager.h"
#include "game/flow/SceneAccess.h"

namespace hl {

void ManagerOnTruck::onCollisionEnter(const Collision& collision) { hit(static_cast<int>(collision.contacts.size())); }

void ManagerOnTruck::hit(int contactPoints) {
    for (int i = 0; i < contactPoints; ++i) {
        PlayManager& pm = *PlayManager::instance;
        if (!pm.MissionActive) continue;
        const float q = scene::value(pm.GoodsDamageSlider);
        // The contact that brings the slider to 0 raises no panel; the next one does. With 2
        // points left, a collision of three contacts goes 2, 1, 0 and then shows it.
        if (q > 0) {
            scene::setValue(pm.GoodsDamageSlider, q - 1);
        } else {
            scene::setValue(pm.GoodsDamageSlider, 0);
            pm.PanelSettings(layout::GoodsDestroyed);
        }
    }
}

void ManagerOnTruck::reflect(TypeBuilder<ManagerOnTruck>& t) {
    t.field("InView", &ManagerOnTruck::InView);
    t.field("MirrorObject", &ManagerOnTruck::MirrorObject);
    t.field("Driver", &ManagerOnTruck::Driver);
}

}  // namespace hl
