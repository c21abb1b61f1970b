/*
 * Sets up the types the game needs in one call: the engine's, the vehicle's and the services'
 * first, then the game's own records and behaviours, and last the camera, timer and start-up
 * group. All of them go through the one shared Registry, under names given as strings. A static
 * flag keeps the game's own part to a single run, while the three calls ahead of it are made every
 * time.
 */
#include "game/GameTypes.h"

#include "engine/data/EngineTypes.h"
#include "engine/data/Registry.h"
#include "engine/data/SceneLoader.h"
#include "game/CameraTimerStartupTypes.h"
#include "game/flow/CityDaylight.h"
#include "game/flow/GameScene.h"
#include "game/flow/LightManager.h"
#include "game/flow/ManagerOnTruck.h"
#include "game/flow/MiniMapManager.h"
#include "game/flow/NewUIManager.h"
#include "game/flow/PauseKeys.h"
#include "game/flow/PlayManager.h"
#include "game/flow/ReversingAid.h"
#include "game/flow/RoadLimitSign.h"
#include "game/flow/SoundManager.h"
#include "game/menus/UIAnimation.h"
#include "game/missions/DistanceBonus.h"
#include "game/missions/DropPoinTrigger.h"
#include "game/missions/ExperiencePts.h"
#include "game/missions/GameLevels.h"
#include "game/missions/GoodDamageCharges.h"
#include "game/missions/JobMoneyBonus.h"
#include "game/missions/LevelBadge.h"
#include "game/missions/MapSelection.h"
#include "game/missions/MissionButtonScript.h"
#include "game/missions/MissionSelectTrigger.h"
#include "game/missions/Missions.h"
#include "game/missions/NewAcceptButtonScript.h"
#include "game/missions/NewDropPoint.h"
#include "game/missions/NewGameManager.h"
#include "game/missions/PayPreview.h"
#include "game/missions/RouteGuide.h"
#include "game/missions/SelectTrailerTriggerScript.h"
#include "game/missions/TImerScript.h"
#include "game/missions/TotalRevenueBonus.h"
#include "game/missions/TotalTImeBonus.h"
#include "game/missions/TrafficViolationCharges.h"
#include "game/missions/TrailerManager.h"
#include "services/ServiceTypes.h"
#include "vehicle/VehicleTypes.h"

namespace hl {

namespace {
// Adjacent literals join into one string, so the space at the end of each piece is what separates
// the words. Nothing ties this text to the code: when registrations move to another file, change
// it here too.
const char* const kTypeRegistrationHint =
    "the game's types are registered in game/GameTypes.cpp and game/CameraTimerStartupTypes.cpp, "
    "the vehicle's in vehicle/VehicleTypes.cpp, the services' in services/ServiceTypes.cpp, "
    "the engine's in engine/data/EngineTypes.cpp";
}  // namespace

void registerGameTypes() {
    // These come first so that the engine, vehicle and service types are in place before the
    // game's own. They stand outside the guard below, so each must accept repeated calls.
    registerEngineTypes();
    registerVehicleTypes();
    registerServiceTypes();
    static bool done = false;
    if (done) return;
    // Set before the work starts, so a call that comes back here during registration stops at the
    // guard and enters nothing twice.
    done = true;
    SceneLoader::setTypeRegistrationHint(kTypeRegistrationHint);
    Registry& r = Registry::get();

    // Records are registered with a name alone; the components below also state their base class.
    r.record<Missions>("Missions");
    r.record<GameLevels>("GameLevels");
    r.record<CityDay>("CityDay");

    r.component<PlayManager, Behaviour>("PlayManager");
    // This entry is made well before the extend call near the end, which adds "Drive" to the same
    // type.
    r.component<NewUIManager, Behaviour>("NewUIManager");
    r.component<ManagerOnTruck, Behaviour>("ManagerOnTruck");
    r.component<LightManager, Behaviour>("LightManager");
    r.component<SoundManager, Behaviour>("SoundManager");
    r.component<MiniMapManager, Behaviour>("MiniMapManager");
    r.component<GameScene, Behaviour>("GameScene");
    r.component<CityDaylight, Behaviour>("CityDaylight");
    r.component<PauseKeys, Behaviour>("PauseKeys");
    r.component<RoadLimitSign, Behaviour>("RoadLimitSign");
    r.component<ReversingAid, Behaviour>("ReversingAid");

    r.component<NewGameManager, Behaviour>("NewGameManager");
    r.component<MissionSelectTrigger, Behaviour>("MissionSelectTrigger");
    r.component<NewAcceptButtonScript, Behaviour>("NewAcceptButtonScript");
    r.component<TrailerManager, Behaviour>("TrailerManager");
    r.component<SelectTrailerTriggerScript, Behaviour>("SelectTrailerTriggerScript");
    r.component<NewDropPoint, Behaviour>("NewDropPoint");
    // The string follows the class name letter for letter, here and in "TImerScript" below.
    // Tidying the spelling in the string alone would change the name the type is registered under.
    r.component<DropPoinTrigger, Behaviour>("DropPoinTrigger");
    r.component<TImerScript, Behaviour>("TImerScript");
    // Registered ahead of the six types below that give it as their base, so the base is already
    // entered when each of them is added. Keep a new kind of reward counter after this line.
    r.component<RewardCounter, Behaviour>("RewardCounter");
    r.component<TotalTImeBonus, RewardCounter>("TotalTImeBonus");
    r.component<DistanceBonus, RewardCounter>("DistanceBonus");
    r.component<JobMoneyBonus, RewardCounter>("JobMoneyBonus");
    r.component<GoodDamageCharges, RewardCounter>("GoodDamageCharges");
    r.component<TrafficViolationCharges, RewardCounter>("TrafficViolationCharges");
    r.component<TotalRevenueBonus, RewardCounter>("TotalRevenueBonus");
    // From here on the base is Behaviour again, so ExperiencePts is not registered as a
    // RewardCounter.
    r.component<ExperiencePts, Behaviour>("ExperiencePts");
    r.component<LevelBadge, Behaviour>("LevelBadge");
    r.component<RouteGuide, Behaviour>("RouteGuide");
    r.component<PayPreview, Behaviour>("PayPreview");
    r.component<MapSelection, Behaviour>("MapSelection");
    r.component<MissionButtonScript, Behaviour>("MissionButtonScript");

    r.component<UIAnimation, Behaviour>("UIAnimation");

    // The showroom's drive routine lives with the garage.
    r.extend<NewUIManager>().method("Drive", &NewUIManager::Drive);
    // The other subsystems' behaviours register themselves.
    registerCameraTimerStartupTypes();
}

}  // namespace hl
