/*
 * Holds the jobs as one list per city and finds them by a city and a job index, the current pair
 * being kept in two fields that the job board and the job panel write. Acceptance and delivery
 * both read that pair.
 */
#include "game/missions/NewGameManager.h"

#include "engine/core/ConfigError.h"

namespace hl {

Ref<NewGameManager> NewGameManager::instance;

void NewGameManager::onCreate() { instance = this; }

NewGameManager& NewGameManager::get() {
    if (!instance) throw ConfigError("no mission catalogue (NewGameManager) in the scene");
    return *instance;
}

Missions& NewGameManager::rowJob(int city, int index) {
    auto& level = at(_gmMissionsLevels, city, "_gmMissionsLevels");
    return at(level._missions, index, "_missions");
}

Missions& NewGameManager::currentJob() { return rowJob(_currentCityNo, _currMissionIndex); }

// The index is widened before adding one, so the largest int cannot overflow. In a city of five
// jobs, index 3 gives the job at 4, while index 4 gives 5, which is past the end, hence null.
Missions* NewGameManager::nextJob() {
    auto& level = at(_gmMissionsLevels, _currentCityNo, "_gmMissionsLevels");
    const long long next = static_cast<long long>(_currMissionIndex) + 1;
    if (next < 0 || next >= static_cast<long long>(level._missions.size())) return nullptr;
    return &level._missions[static_cast<size_t>(next)];
}

void NewGameManager::reflect(TypeBuilder<NewGameManager>& t) {
    // Four cities, matching the 0 to 3 allowed for _currentCityNo below.
    t.field("_gmMissionsLevels", &NewGameManager::_gmMissionsLevels, rules::count(4));
    t.field("_dropPoint", &NewGameManager::_dropPoint, rules::required());
    t.field("_currMissionIndex", &NewGameManager::_currMissionIndex);
    t.field("_trafficTickets", &NewGameManager::_trafficTickets);
    t.field("_goodsDamage", &NewGameManager::_goodsDamage);
    t.field("_xpPoints", &NewGameManager::_xpPoints);
    t.field("_currentCityNo", &NewGameManager::_currentCityNo, rules::range(0, 3));
    t.field("_trailersTriggersandColliders", &NewGameManager::_trailersTriggersandColliders);
}

}  // namespace hl
