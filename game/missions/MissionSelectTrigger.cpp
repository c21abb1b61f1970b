#include "game/missions/MissionSelectTrigger.h"

#include "engine/physics/Collider.h"
#include "game/flow/PlayManager.h"
#include "game/missions/NewGameManager.h"

namespace hl {

void MissionSelectTrigger::onTriggerEnter(Collider& other) { enter(other.gameObject()); }

void MissionSelectTrigger::enter(GameObject& other) {
    if (!other.compareTag("mainTruck")) return;
    PlayManager& pm = *PlayManager::instance;
    // While a job is under way the boards stay shut: re-pointing the current
    // city here would make the running job's distance, pay and unlocks follow
    // another city's job.
    if (pm.MissionActive) return;
    NewGameManager::get()._currentCityNo = _currentCityIndex;
    pm.MissionPanelActivate();
    pm.currentMissionTrigger = &gameObject();
    pm.PlayerHolt();
    pm.JobPanelStatus();
    gameObject().setActive(false);
}

void MissionSelectTrigger::reflect(TypeBuilder<MissionSelectTrigger>& t) {
    t.field("_currentCityIndex", &MissionSelectTrigger::_currentCityIndex);
}

}  // namespace hl
