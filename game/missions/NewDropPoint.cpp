#include "game/missions/NewDropPoint.h"

#include <cmath>
#include <string>

#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "game/flow/GameText.h"
#include "game/flow/NewUIManager.h"
#include "game/flow/PlayManager.h"
#include "game/flow/Purse.h"
#include "game/flow/SaveKeys.h"
#include "game/flow/SceneAccess.h"
#include "game/missions/DistanceBonus.h"
#include "game/missions/ExperiencePts.h"
#include "game/missions/ExperienceTable.h"
#include "game/missions/GoodDamageCharges.h"
#include "game/missions/JobMoneyBonus.h"
#include "game/missions/NewGameManager.h"
#include "game/missions/TImerScript.h"
#include "game/missions/TotalRevenueBonus.h"
#include "game/missions/TotalTImeBonus.h"
#include "game/missions/TrafficViolationCharges.h"

namespace hl {

Ref<NewDropPoint> NewDropPoint::instance;

void NewDropPoint::onCreate() { instance = this; }

std::string NewDropPoint::timeTakenText(float t) {
    if (t < 60) return GameText::whole(t) + " secs";
    return std::to_string(static_cast<long long>(std::trunc(t / 60.0f))) + " mins";
}

void NewDropPoint::computeTally() {
    NewUIManager& ui = *NewUIManager::instance;
    timeBonus = ui.CalculateTimeBonus();
    trafficPenalty = ui.trafficViolationPenalty();
    goodsDamagePenalty = ui.GoodsDamageCharges();
    jbMnbonus = ui.JobMoneyBonus();
}

void NewDropPoint::JobDoneTrigger() {
    PlayManager& pm = *PlayManager::instance;
    pm.MissionUiTrigger();
    // The accepted job's own mission object (city x 5 + job), not the job
    // index alone, which for cities other than 0 names another city's object.
    scene::show(at(pm.Mission, pm.MissionNum, "Mission"), false);
    // This delivery's goods damage, so the damage-free count and the tally
    // never look at the previous delivery's load.
    pm.GetDamageFine();
    NewUIManager::instance->SecuredDropDelivered();
    computeTally();
    dstBonus = NewUIManager::instance->TDistanceBonus();
    payDelivery(pm);
    TImerScript& clock = *TImerScript::instance;
    clock.startCounter = false;
    scene::setText(_timetakentextminutes, timeTakenText(clock._thetimetaken));
    // The job's distance as its row on the job panel gives it.
    scene::setText(_distancetakentext, NewGameManager::get().currentJob().ShowDistance);
    tallyRunning_ = true;
    startRoutine(levelFinishRoutine());
}

void NewDropPoint::release() {
    released_ = true;
    if (!tallyRunning_) leave();
}

void NewDropPoint::leave() {
    world().destroy(gameObject());
    // Between jobs the clock face reads zero; a job taken meanwhile keeps its clock.
    PlayManager* pm = PlayManager::instance.get();
    if (TImerScript* clock = TImerScript::instance.get(); clock && pm && !pm->MissionActive) clock->ResetTImer();
}

void NewDropPoint::payDelivery(PlayManager& pm) {
    // The delivery's gold and experience are the player's from this moment,
    // once: leaving the completion page at any time keeps them, and the
    // tally that follows only shows them.
    EarnedXpPoints();
    XpPointsAndLevelUp();
    deliveryTotal_ = static_cast<double>(timeBonus) + dstBonus + jbMnbonus -
                     std::fabs(static_cast<double>(pm.GoodsDamage)) - trafficPenalty;
    // Before anyone can tap the double claim: a claim from now on is for
    // this job, whose total the line does not show yet.
    if (TotalRevenueBonus* line = _totalrvnInst.get()) line->awaitJobTotal(deliveryTotal_);
    Purse::credit(deliveryTotal_);
    pm.GetGold();
}

Routine NewDropPoint::levelFinishRoutine() {
    PlayManager& pm = *PlayManager::instance;
    UnlockNextMission();
    NewUIManager::instance->DisableStartButtons();
    co_await waitSeconds(0.25f);

    NewUIManager::instance->LevelCompletePannelEnable();
    scene::setText(_exPointsTextRty, std::to_string(SaveKeys::readInt("xpPoints")));
    scene::setText(_levelText, std::string("Level ") + std::to_string(SaveKeys::readInt("curLvl")));
    co_await waitSeconds(0.05f);

    _toytymBonus->start(timeBonus);
    co_await waitSeconds(0.32f);
    _dstb->start(dstBonus);
    co_await waitSeconds(0.32f);
    _experInts->start(static_cast<float>(_xpthisMission));
    co_await waitSeconds(1.15f);
    _jbInst->start(jbMnbonus);
    co_await waitSeconds(0.32f);
    pm.GetDamageFine();
    _gdch->start(pm.GoodsDamage);
    co_await waitSeconds(0.32f);
    _traffcVic->start(trafficPenalty);
    co_await waitSeconds(0.15f);

    // Shown doubled when the player claimed it before the total got here;
    // the purse has had it since the delivery.
    _totalrvnInst->startJobTotal(deliveryTotal_);
    tallyRunning_ = false;
    if (released_) leave();
}

float NewDropPoint::ReducedXpPoints(float _earnedXP) { return PlayManager::instance->xp * _earnedXP; }

void NewDropPoint::EarnedXpPoints() {
    const float e = NewGameManager::get().rewardJob()._expPoints;
    const float r = ReducedXpPoints(e);
    const double earned = std::trunc(static_cast<double>(e) - static_cast<double>(r));
    _xpthisMission = static_cast<int>(std::clamp(earned, -2147483648.0, 2147483647.0));
    const long long sum = static_cast<long long>(SaveKeys::readInt("xpPoints")) + _xpthisMission;
    Prefs::setInt("xpPoints", static_cast<int>(std::clamp(sum, -2147483648LL, 2147483647LL)));
}

void NewDropPoint::XpPointsAndLevelUp() {
    const int level = ExperienceTable::levelFor(SaveKeys::readInt("xpPoints"));
    if (level > 0) Prefs::setInt("curLvl", level);
}

void NewDropPoint::UnlockNextMission() {
    NewGameManager& gm = NewGameManager::get();
    if (gm._currMissionIndex > 3) return;
    if (Missions* next = gm.nextJob()) Prefs::setInt(std::to_string(next->_keyIndex), 1);
}

void NewDropPoint::reflect(TypeBuilder<NewDropPoint>& t) {
    t.field("_toytymBonus", &NewDropPoint::_toytymBonus);
    t.field("_dstb", &NewDropPoint::_dstb);
    t.field("_jbInst", &NewDropPoint::_jbInst);
    t.field("_toRb", &NewDropPoint::_toRb);
    t.field("_gdch", &NewDropPoint::_gdch);
    t.field("_traffcVic", &NewDropPoint::_traffcVic);
    t.field("_totalrvnInst", &NewDropPoint::_totalrvnInst);
    t.field("_experInts", &NewDropPoint::_experInts);
    t.field("_levelText", &NewDropPoint::_levelText);
    t.field("_exPointsTextRty", &NewDropPoint::_exPointsTextRty);
    t.field("_timetakentextminutes", &NewDropPoint::_timetakentextminutes);
    t.field("_distancetakentext", &NewDropPoint::_distancetakentext);
    t.field("_xpthisMission", &NewDropPoint::_xpthisMission);
    t.method("JobDoneTrigger", &NewDropPoint::JobDoneTrigger);
    t.method("EarnedXpPoints", &NewDropPoint::EarnedXpPoints);
    t.method("XpPointsAndLevelUp", &NewDropPoint::XpPointsAndLevelUp);
    t.method("UnlockNextMission", &NewDropPoint::UnlockNextMission);
}

}  // namespace hl
