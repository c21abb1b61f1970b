#include "game/missions/MissionSelectTrigger.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "game/flow/PlayManager.h"
#include "game/missions/NewGameManager.h"

namespace hl {

void MissionSelectTrigger::onTriggerEnter(Collider& other) { enter(other.gameObject()); }

void MissionSelectTrigger::enter(GameObject& other) {
    if (!other.compareTag("mainTruck")) return;
    if (waitForLeave_) return;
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

void MissionSelectTrigger::onFixedStep() {
    if (!waitForLeave_) return;
    GameObject* truck = world().findWithTag("mainTruck");
    if (!truck || truckOutside(*truck)) waitForLeave_ = false;
}

// Out of the board's volume with room to spare: the truck's contact box,
// turned any way, no longer reaches it.
bool MissionSelectTrigger::truckOutside(const GameObject& truck) const {
    const auto* board = gameObject().getComponent<BoxCollider>();
    if (!board) return true;
    float reach = 4.0f;
    if (const auto* box = truck.getComponent<BoxCollider>())
        reach = 0.5f * std::sqrt(box->size.x * box->size.x + box->size.z * box->size.z);
    const Transform& t = gameObject().transform();
    const Vec3 scale = t.lossyScale();
    const Vec3 local = t.inverseTransformPoint(truck.transform().position()) - board->center;
    const float halfX = 0.5f * std::fabs(board->size.x * scale.x) + reach;
    const float halfZ = 0.5f * std::fabs(board->size.z * scale.z) + reach;
    return std::fabs(local.x * scale.x) > halfX || std::fabs(local.z * scale.z) > halfZ;
}

void MissionSelectTrigger::reflect(TypeBuilder<MissionSelectTrigger>& t) {
    t.field("_currentCityIndex", &MissionSelectTrigger::_currentCityIndex, rules::range(0, 3));
}

}  // namespace hl
