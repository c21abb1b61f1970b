#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/data/Registry.h"
#include "game/missions/GameLevels.h"

namespace hl {

// The job catalogue of the play scene: every city's jobs and which one is
// current.
class NewGameManager : public Behaviour {
public:
    static Ref<NewGameManager> instance;

    std::vector<GameLevels> _gmMissionsLevels;
    Ref<GameObject> _dropPoint;  // drop-point template, cloned at acceptance
    int _currMissionIndex = 0;
    float _trafficTickets = 0;
    float _goodsDamage = 0;
    float _xpPoints = 0;
    int _currentCityNo = 0;
    std::vector<Ref<Component>> _trailersTriggersandColliders;

    // The lookups. Each throws a ConfigError for an index outside the
    // catalogue, which ends the operation that asked.
    Missions& currentJob();
    Missions& rowJob(int city, int index);
    // The job after the current one in its city, or null after the last.
    Missions* nextJob();
    // The job whose money, time reference and experience a delivery pays: the
    // job the player accepted, in the city where it was accepted.
    Missions& rewardJob() { return currentJob(); }
    // Shorthand for the catalogue of the scene.
    static NewGameManager& get();

    static void reflect(TypeBuilder<NewGameManager>& t);

protected:
    void onCreate() override;
};

}  // namespace hl
