/*
 * Finishes a delivery when an object tagged mainTruck enters while the trailer is shown. Job
 * completion is reported first, then the truck is halted and the mission flag cleared, and finally
 * the marker and this trigger are removed.
 */
#include "game/missions/DropPoinTrigger.h"

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "game/flow/PlayManager.h"
#include "game/flow/SceneAccess.h"
#include "game/missions/NewDropPoint.h"
#include "game/missions/TrailerManager.h"
#include "services/MiniMapItem.h"

namespace hl {

void DropPoinTrigger::onTriggerEnter(Collider& other) { enter(other.gameObject()); }

void DropPoinTrigger::enter(GameObject& other) {
    if (!other.compareTag("mainTruck")) return;
    PlayManager& pm = *PlayManager::instance;
    TrailerManager* holder = pm.TManager.get();
    if (!holder || !scene::shown(holder->Trailer)) return;  // no trailer hitched
    NewDropPoint::instance->JobDoneTrigger();
    pm.PlayerHolt();
    pm.MissionActive = false;
    if (MiniMapItem* marker = instance.get()) marker->DestroyItem();
    // Comes last because the steps above still use this component's own fields.
    world().destroy(gameObject());
}

void DropPoinTrigger::reflect(TypeBuilder<DropPoinTrigger>& t) { t.field("instance", &DropPoinTrigger::instance); }

}  // namespace hl
