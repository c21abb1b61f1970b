/*
 * Saves the steering choice and applies it to the vehicle, switches the start buttons and the
 * loading panel, and works out a delivery's tally. The choice lives in the saved "con" value:
 * picking a mode changes the save and the pictures, and SteeringOrButtons carries it to the
 * vehicle. The tally sums read the job, the clock and the load from their shared managers.
 * SecuredDropDelivered has to run before GoodsDamageCharges, which looks at the count it saved.
 * ContinueLevelCOmplete then clears the counters and leaves the timed panel changes to a routine.
 */
#include "game/flow/NewUIManager.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Gui.h"
#include "game/flow/GameText.h"
#include "game/flow/PlayManager.h"
#include "game/flow/SaveKeys.h"
#include "game/flow/SceneAccess.h"
#include "game/missions/DistanceBonus.h"
#include "game/missions/GoodDamageCharges.h"
#include "game/missions/JobMoneyBonus.h"
#include "game/missions/NewDropPoint.h"
#include "game/missions/NewGameManager.h"
#include "game/missions/TImerScript.h"
#include "game/missions/TotalRevenueBonus.h"
#include "game/missions/TotalTImeBonus.h"
#include "game/missions/TrafficViolationCharges.h"
#include "services/AchievementService.h"
#include "vehicle/ChaseCamera.h"
#include "vehicle/VehicleController.h"

namespace hl {

Ref<NewUIManager> NewUIManager::instance;
const char* const NewUIManager::kSecuredAchievement = "secured_delivery";

void NewUIManager::onCreate() { instance = this; }

// ---- steering mode

void NewUIManager::SteeringSelect() {
    Prefs::setInt("con", 1);
    scene::setSprite(scene::imageOf(_steeringButtons), at(_swipeInages, 1, "_swipeInages"));
    scene::setSprite(scene::imageOf(_buttonsCOntrols), at(_swipeInages, 2, "_swipeInages"));
}

void NewUIManager::ButtonControl() {
    Prefs::setInt("con", 0);
    scene::setSprite(scene::imageOf(_steeringButtons), at(_swipeInages, 0, "_swipeInages"));
    scene::setSprite(scene::imageOf(_buttonsCOntrols), at(_swipeInages, 3, "_swipeInages"));
}

void NewUIManager::SteeringOrButtons() {
    // A stored value other than 0 or 1 leaves the vehicle's steering as it is.
    switch (SaveKeys::readInt("con")) {
        case 0:
            DisableSteeringCOntrols();
            break;
        case 1:
            EnableSteeringControls();
            break;
        default:
            break;
    }
}

void NewUIManager::setSteeringControl(bool on) {
    // Acts on the first controller the world finds, and does nothing in a scene without one.
    if (auto* vc = world().findFirst<VehicleController>()) vc->steeringWheelControl = on;
}
void NewUIManager::EnableSteeringControls() { setSteeringControl(true); }
void NewUIManager::DisableSteeringCOntrols() { setSteeringControl(false); }

// Switches the wheel off on the vehicle only. The saved choice is untouched, which is how
// ContinuePauseButton can bring it back.
void NewUIManager::PausePannel() {
    DisableSteeringCOntrols();
    DisableStartButtons();
}

void NewUIManager::ContinuePauseButton() {
    EnableStartButtons();
    SteeringOrButtons();
}

void NewUIManager::EnableStartButtons() { world().system<GuiSystem>().setEnabled(true); }
void NewUIManager::DisableStartButtons() { world().system<GuiSystem>().setEnabled(false); }
void NewUIManager::EnableLoadingPannel() {
    scene::show(_loadingPannel, true);
    Prefs::checkpoint();  // a loading screen's frame may run long
}
void NewUIManager::DisableLoadingPannel() { scene::show(_loadingPannel, false); }

// ---- tally

// 25 for every whole second still on the clock: a quick delivery pays, a
// slow one does not. Never below nothing, and never more than the job's own
// limit is worth, extra time from a continue included.
float NewUIManager::CalculateTimeBonus() {
    const double limit = NewGameManager::get().currentJob()._timers;
    // With 40.5 seconds left the rounding to even gives 40 and a bonus of 1000. With 70 left on a
    // 60-second job the clamp gives 60 and a bonus of 1500.
    const double left = GameText::roundHalfEven(static_cast<double>(TImerScript::instance->remaining()));
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow.
    return 25.0f * static_cast<float>(std::clamp(left, 0.0, std::max(0.0, limit)));
}

// Three tickets, for example, cost 750.
float NewUIManager::trafficViolationPenalty() { return NewGameManager::get()._trafficTickets * 250.0f; }

float NewUIManager::JobMoneyBonus() { return NewGameManager::get().rewardJob()._cashPoints; }

float NewUIManager::TDistanceBonus() { return 200.0f; }

void NewUIManager::LevelCompletePannelEnable() {}

void NewUIManager::SecuredDropDelivered() {
    PlayManager& pm = *PlayManager::instance;
    const int count = SaveKeys::readInt("SecuredDrop");
    if (!SaveKeys::has("SecuredDrop")) Prefs::setInt("SecuredDrop", 0);
    const bool damageFree = scene::value(pm.GoodsDamageSlider) >= 100.0f;
    // The count stops at the goal, so a fourth perfect load leaves 3 in the save and the equality
    // test in GoodsDamageCharges still holds.
    if (damageFree && count < kSecuredDropsForAchievement) Prefs::setInt("SecuredDrop", count + 1);
}

// Returns the damage share of the job's cash: a GoodsDamage of 0.2 on 1000 cash gives 200. When
// the product is zero there is nothing to charge, and the call is used to report the damage-free
// achievement instead.
float NewUIManager::GoodsDamageCharges() {
    const float p = PlayManager::instance->GoodsDamage * NewGameManager::get().rewardJob()._cashPoints;
    if (p != 0) return p;
    if (!SaveKeys::has("SecuredDrop")) {
        Prefs::setInt("SecuredDrop", 0);
        return 0;
    }
    if (SaveKeys::readInt("SecuredDrop") != kSecuredDropsForAchievement) return 0;
    if (SaveKeys::has("Secured") && SaveKeys::readInt("Secured") != 0) return 0;
    AchievementService& service = AchievementService::current();
    // A player who is not signed in gets no report and no "Secured" mark, so a later damage-free
    // tally tries again.
    if (!service.isSignedIn()) return 0;
    service.reportProgress(kSecuredAchievement, 100.0, [](bool) { Prefs::setInt("Secured", 1); });
    return 0;
}

void NewUIManager::ContinueLevelCOmplete() {
    GameObject* loaded = world().findWithTag("loadedTruck");
    // Without a loaded object there is nothing to continue from, so a second press after the only
    // one was destroyed changes nothing.
    if (!loaded) return;
    // The casts to the common base give the braced list a single element type, so one loop can
    // clear all five counters.
    for (RewardCounter* c :
         {static_cast<RewardCounter*>(&*_trafficInstance), static_cast<RewardCounter*>(&*_goodsDamage),
          static_cast<RewardCounter*>(&*_tymBonusInstance), static_cast<RewardCounter*>(&*_jbInstance),
          static_cast<RewardCounter*>(&*_distInstance)}) {
        c->_rewards = 0;
        c->_earnedRewards = 0;
    }
    world().destroyImmediate(*loaded);
    GameObject* contact = world().findWithTag("mainTruck");
    if (!contact) throw ConfigError("no object tagged mainTruck");
    // The truck's root is the object tagged "Player" above its contact object;
    // a truck built without that tag has its root two levels up.
    GameObject* root = nullptr;
    // The loop ends as soon as root is set, so the nearest ancestor tagged "Player" wins.
    for (GameObject* p = contact->parent(); p && !root; p = p->parent())
        if (p->compareTag("Player")) root = p;
    // A contact object without a parent gives null here and ends in the error below.
    if (!root) root = contact->parent() ? contact->parent()->parent() : nullptr;
    if (!root) throw ConfigError("the mainTruck object sits less than two levels below the truck");
    scene::show(_currentMissionTriggerPoint, true);
    if (auto* chase = world().findFirst<ChaseCamera>()) chase->playerCar = root;
    startRoutine(continueRoutine());
}

// Runs on after the button press. After 1.4 seconds the loading panel goes and the finish screen
// is hidden; 1.8 seconds later the finish screen is active again. The clock is looked at last,
// about 3.2 seconds after the press, by which time the player may have taken a new job.
Routine NewUIManager::continueRoutine() {
    _tymBonusInstance->_rewards = 0;
    _tymBonusInstance->_earnedRewards = 0;
    // The drop point goes with its job, but never before its tally has paid.
    if (auto* drop = world().findFirst<NewDropPoint>()) drop->release();
    co_await waitSeconds(1.4f);
    scene::show(_loadingPannel, false);
    EnableStartButtons();
    scene::show(_levelCompletePannelFinishScreen, false);
    co_await waitSeconds(1.8f);
    scene::show(_levelCompletePannelFinishScreen, true);
    // A job accepted in the meantime keeps its clock.
    PlayManager* pm = PlayManager::instance.get();
    if (!pm || !pm->MissionActive) TImerScript::instance->ResetTImer();
}

void NewUIManager::reflect(TypeBuilder<NewUIManager>& t) {
    t.field("_loadingPannel", &NewUIManager::_loadingPannel, rules::required());
    t.field("_steeringButtons", &NewUIManager::_steeringButtons);
    t.field("_buttonsCOntrols", &NewUIManager::_buttonsCOntrols);
    // Four entries, because SteeringSelect and ButtonControl between them use indexes 0 to 3.
    t.field("_swipeInages", &NewUIManager::_swipeInages, rules::count(4));
    t.field("_trafficInstance", &NewUIManager::_trafficInstance);
    t.field("_goodsDamage", &NewUIManager::_goodsDamage);
    t.field("_tymBonusInstance", &NewUIManager::_tymBonusInstance, rules::required());
    t.field("_jbInstance", &NewUIManager::_jbInstance);
    t.field("_distInstance", &NewUIManager::_distInstance);
    t.field("_totRvInstance", &NewUIManager::_totRvInstance);
    t.field("_currentMissionTriggerPoint", &NewUIManager::_currentMissionTriggerPoint);
    t.field("_levelCompletePannelFinishScreen", &NewUIManager::_levelCompletePannelFinishScreen);
    t.field("_homscrTruck", &NewUIManager::_homscrTruck);
    t.method("SteeringSelect", &NewUIManager::SteeringSelect);
    t.method("ButtonControl", &NewUIManager::ButtonControl);
    t.method("SteeringOrButtons", &NewUIManager::SteeringOrButtons);
    t.method("EnableSteeringControls", &NewUIManager::EnableSteeringControls);
    t.method("DisableSteeringCOntrols", &NewUIManager::DisableSteeringCOntrols);
    t.method("PausePannel", &NewUIManager::PausePannel);
    t.method("ContinuePauseButton", &NewUIManager::ContinuePauseButton);
    t.method("EnableStartButtons", &NewUIManager::EnableStartButtons);
    t.method("DisableStartButtons", &NewUIManager::DisableStartButtons);
    t.method("EnableLoadingPannel", &NewUIManager::EnableLoadingPannel);
    t.method("DisableLoadingPannel", &NewUIManager::DisableLoadingPannel);
    t.method("LevelCompletePannelEnable", &NewUIManager::LevelCompletePannelEnable);
    t.method("ContinueLevelCOmplete", &NewUIManager::ContinueLevelCOmplete);
}

}  // namespace hl
