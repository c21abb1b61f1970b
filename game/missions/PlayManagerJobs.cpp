// The game manager's jobs and delivery: the job board and its panel, the
// pick-up points and trailers, the delivery, the city map and the free mode.
// The rest of PlayManager lives beside it in game/flow/PlayManager*.cpp and
// game/*/PlayManager*.cpp.
#include "game/flow/PlayManager.h"

#include <algorithm>
#include <string>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "game/flow/GameText.h"
#include "game/flow/PlayManagerInternal.h"
#include "game/flow/Purse.h"
#include "game/flow/SaveKeys.h"
#include "game/flow/SceneAccess.h"
#include "game/menus/UIAnimation.h"
#include "game/missions/MissionSelectTrigger.h"
#include "game/missions/NewGameManager.h"
#include "game/missions/PayPreview.h"
#include "game/missions/TImerScript.h"
#include "game/missions/TrailerManager.h"
#include "services/MiniMapComponent.h"
#include "services/MiniMapItem.h"

namespace hl {

using namespace playmanager;

// Does nothing while the panel is already shown, so the page change is not started twice. It only
// opens the page; JobPanelStatus fills the rows and has to be called as well, as
// MissionSelectTrigger does.
void PlayManager::MissionPanelActivate() {
    if (scene::shown(JobPanel)) return;
    scene::show(MiniMap, false);
    scene::show(MiniButton, false);
    if (UIAnimation* ui = UIAnimation::instance.get()) ui->GameToJobPage();
}

namespace {
// A job is open when its saved key reads 1 or its row is among the first defaultUnlocked ones.
// With defaultUnlocked at 1, row 0 is open in each city with nothing saved. The key is "job" plus
// the number, as MissionUiTrigger writes it; the bare number that NewDropPoint::UnlockNextMission
// saves is not looked at here.
bool jobUnlocked(const Missions& m, int row, int defaultUnlocked) {
    return SaveKeys::readInt("job" + std::to_string(m._keyIndex)) == 1 || row < defaultUnlocked;
}
}  // namespace

// Refills the whole panel for the current city. The current job is looked up first, so a bad city
// or job index throws before a row is touched.
void PlayManager::JobPanelStatus() {
    NewGameManager& gm = NewGameManager::get();
    TrailerNum = gm.currentJob()._trailerIndex;
    // One row for each CourierCompany entry, and row i shows job i, so a city needs at least as
    // many jobs as there are rows or rowJob throws.
    for (size_t i = 0; i < CourierCompany.size(); ++i) SelectedMissionDetails(static_cast<int>(i), gm._currentCityNo);
    for (size_t c = 0; c < MissionButtonRows.size(); ++c)
        scene::show(MissionButtonRows[c], static_cast<int>(c) == gm._currentCityNo);
    CityName = at(CurCityName, gm._currentCityNo, "CurCityName");
    scene::setText(CityNameText, "选择城市 " + CityName);
    // The rows each set the accept button; what counts is the job that is
    // current, so a locked job can never be accepted after a refresh.
    scene::setInteractable(AcceptButton, jobUnlocked(gm.currentJob(), gm._currMissionIndex, DefaultUnlockedJob));
}

// Fills row i from job i of the given city. Two indices are at work: i picks the row's widgets,
// while the job's _trailerIndex picks the picture shown in it.
void PlayManager::SelectedMissionDetails(int i, int city) {
    Missions& m = NewGameManager::get().rowJob(city, i);
    scene::setSprite(at(TrailerImage, i, "TrailerImage"), at(TrailerSprite, m._trailerIndex, "TrailerSprite"));
    scene::setText(at(CourierCompany, i, "CourierCompany"), m.CouriorCompany);
    scene::setText(at(CourierName, i, "CourierName"), m.CityName);
    scene::setText(at(CourierType, i, "CourierType"), m.CouriorType);
    scene::setText(at(TypeName, i, "TypeName"), m.CouriorCity);
    scene::setText(at(CourierDest, i, "CourierDest"), m.ShowDistance);
    scene::setText(at(CourierTime, i, "CourierTime"), m.ShowTime);
    scene::setText(at(CostText, i, "CostText"), "$" + GameText::general(m._cashPoints));
    if (PayPreview* preview = PayPreview::instance.get()) preview->ShowRow(i, city);
    const bool unlocked = jobUnlocked(m, i, DefaultUnlockedJob);
    Ref<Image>& lock = at(LockImage, i, "LockImage");
    scene::setImageEnabled(lock, !unlocked);
    scene::setSprite(lock, unlocked ? UnLockSprite : LockSprite);
    scene::setInteractable(AcceptButton, unlocked);
}

// Makes row num the current job and redraws its lock. A locked job becomes current too; it is the
// accept button's state that holds it back, since AcceptMission takes whichever job is current.
void PlayManager::SelectedJob(int num) {
    NewGameManager& gm = NewGameManager::get();
    gm._currMissionIndex = num;
    Missions& m = gm.rowJob(gm._currentCityNo, num);
    const bool unlocked = jobUnlocked(m, num, DefaultUnlockedJob);
    Ref<Image>& lock = at(LockImage, num, "LockImage");
    scene::setImageEnabled(lock, !unlocked);
    scene::setSprite(lock, unlocked ? UnLockSprite : LockSprite);
    scene::setInteractable(AcceptButton, unlocked);
}

void PlayManager::JobStatus() { JobPanelStatus(); }

// Starts the current job: places the drop point, loads the clock, shows the job's objects and the
// city's trailer, lets the truck go and returns from the panel to the game. The clock is loaded
// before startCounter is set, so counting begins from this job's limit.
void PlayManager::AcceptMission() {
    NewGameManager& gm = NewGameManager::get();
    Missions& m = gm.currentJob();
    const int n = gm._currentCityNo;
    world().instantiate(*gm._dropPoint, m._dropPoint->transform().position(), Quat::identity());
    TImerScript::instance->ConvertSecondsToMinutes(m._timers);
    for (auto& o : Mission) scene::show(o, false);
    if (n >= 0 && n <= 3) {
        // Mission is one flat list with five entries to a city: job 3 of city 2 is 3 + 5 * 2 = 13.
        // MissionNum keeps the result so that NewDropPoint::JobDoneTrigger can hide the same
        // object at delivery.
        const int index = gm._currMissionIndex + 5 * n;
        scene::show(at(Mission, index, "Mission"), true);
        PickPointActive(n, 0);
        MissionNum = index;
    }
    // Ends the hold that MissionSelectTrigger::enter put on the truck when the panel opened.
    PlayerHoltGo();
    scene::show(at(PlayerTrailer, n, "PlayerTrailer"), true);
    // From here the job boards ignore the truck, which keeps the current city on the accepted job;
    // the delivery looks up its pay and distance through that same index.
    MissionActive = true;
    // The fuel slider's full length is the job's time limit in seconds.
    scene::setMaxValue(FuelSlider, m._timers);
    TImerScript::instance->startCounter = true;
    TutorialSetting(0);
    scene::setMaxValue(GoodsDamageSlider, 100);
    scene::setValue(GoodsDamageSlider, 100);
    scene::show(QualityPanel, true);
    // Brings back the map and its button, which MissionPanelActivate hid, together with the play
    // panel.
    if (scene::shown(JobPanel)) {
        scene::show(JobPanel, false);
        for (auto* p : {&MiniMap, &MiniButton, &PlayPanel, &MinMapObj}) scene::show(*p, true);
    }
    if (UIAnimation* ui = UIAnimation::instance.get()) ui->JobPageToGame();
    TrailerNum = m._trailerIndex;
    // The job's trailer variant is set on the TrailerManager of the city's own waiting trailer,
    // not on TManager, which TrailerSet, TrailerNext and TrailerPre use.
    GameObject& waiting = *at(PlayerTrailer, n, "PlayerTrailer");
    TrailerManager* holder = componentOn<TrailerManager>(waiting);
    if (!holder) throw ConfigError("the waiting trailer of city " + std::to_string(n) + " has no TrailerManager");
    holder->GetTrailer(TrailerNum);
}

// The board switches its own object off when the truck drives in, so something else has to switch
// it on again. The manager does so ten seconds after a refusal.
Routine PlayManager::BoardReturn() {
    co_await waitSeconds(10);
    scene::show(currentMissionTrigger, true);
}

// Turns the offered job down: normal time scale, truck released, page closed. The board is told
// before BoardReturn is started, so by the time it shows again it already knows to wait until the
// truck has left.
void PlayManager::DeclineMission() {
    Time::setTimeScale(1);
    PlayerHoltGo();
    // Standing still on the board must not reopen the page it was just shut on.
    if (GameObject* board = currentMissionTrigger.get())
        if (auto* trigger = board->getComponent<MissionSelectTrigger>()) trigger->declined();
    if (scene::shown(JobPanel)) {
        scene::show(MiniMap, true);
        scene::show(MiniButton, true);
        startRoutine(BoardReturn());
    }
    if (UIAnimation* ui = UIAnimation::instance.get()) ui->JobPageToGame();
}

void PlayManager::PlayerHolt() { holdBody(true); }
void PlayManager::PlayerHoltGo() { holdBody(false); }
// The same release under the name that TrailerLoad's delayed call uses; the name there, here and
// in reflectJobs must stay the same.
void PlayManager::HoltGo() { PlayerHoltGo(); }

// ------------------------------------------------------------ pick-up and trailers

void PlayManager::PickPointActive(int num, int done) {
    auto marker = [](GameObject& point) { return point.getComponentInChildren<MiniMapItem>(true); };
    // With done at 0 the pick-up point num alone stays active, with its map marker. Any other
    // value shows the whole list and ignores num.
    if (done == 0) {
        for (auto& p : PickPoints) {
            if (!p) continue;
            p->setActive(false);
            if (MiniMapItem* m = marker(*p)) m->Hide();
        }
        // Shown after the loop, which has just hidden this point along with the others. Empty
        // entries are skipped in the loop, but the chosen one has to be set.
        GameObject& chosen = *at(PickPoints, num, "PickPoints");
        chosen.setActive(true);
        if (MiniMapItem* m = marker(chosen)) m->Show();
        return;
    }
    for (auto& p : PickPoints) {
        if (!p) continue;
        p->setActive(true);
        if (MiniMapItem* m = marker(*p)) m->Show();
        debugLog(debugOn, "Point Active true " + p->describe());
    }
}

// Activates the points themselves and leaves their map markers as they are, unlike PickPointActive
// with a nonzero done.
void PlayManager::PickPointsActive() {
    for (auto& p : PickPoints) scene::show(p, true);
}

void PlayManager::TrailerLoad() {
    debugLog(debugOn, "Load player trailer");
    // Copied before PlayerUpdate runs, so the pose handed on below is that of the player object in
    // use at the time of the call, whatever PlayerUpdate does to playerIns.
    Ref<GameObject> remembered = playerIns;
    PlayerUpdate();
    PlayerHolt();
    if (remembered) setPose(*at(playerTruck, CurrentTruck, "playerTruck"), *remembered);
    if (TutorialOn == 1) TutorialSetting(0);
    // The truck is held while it is put in place and let go half a second later.
    invoke("HoltGo", 0.5f);
}

// Records the choice in CurrentTrailer, from which TrailerNext and TrailerPre step on.
void PlayManager::TrailerSet(int Num) {
    CurrentTrailer = Num;
    TManager->TrailerOn();
    TManager->GetTrailer(CurrentTrailer);
}

// Carries the pose over as TrailerLoad does, but without holding the truck, then hides the current
// city's waiting trailer, which AcceptMission had shown.
void PlayManager::TrailerUnload() {
    debugLog(debugOn, "Unload player trailer");
    Ref<GameObject> remembered = playerIns;
    PlayerUpdate();
    if (remembered) setPose(*at(playerTruck, CurrentTruck, "playerTruck"), *remembered);
    scene::show(at(PlayerTrailer, NewGameManager::get()._currentCityNo, "PlayerTrailer"), false);
}

// Steps forward and wraps: with three trailers, 0, 1, 2 and then 0 again. A CurrentTrailer beyond
// the end also returns to 0.
void PlayManager::TrailerNext() {
    const int count = static_cast<int>(TManager->PlayerTrailer.size());
    if (count == 0) return;
    CurrentTrailer = CurrentTrailer < count - 1 ? CurrentTrailer + 1 : 0;
    TManager->GetTrailer(CurrentTrailer);
}

void PlayManager::TrailerPre() {
    const int count = static_cast<int>(TManager->PlayerTrailer.size());
    // With an empty list the wrap below would give index -1.
    if (count == 0) return;
    CurrentTrailer = CurrentTrailer > 0 ? CurrentTrailer - 1 : count - 1;
    TManager->GetTrailer(CurrentTrailer);
}

void PlayManager::TrailerPanelC() { scene::show(TrailerPanel, true); }

// ------------------------------------------------------------ delivery

void PlayManager::MissionUiTrigger() {
    // Runs at the start of a delivery, called by NewDropPoint::JobDoneTrigger. The current job
    // must still be the delivered one here, because the job unlocked is the one after it; after a
    // city's last job there is none to unlock.
    NewGameManager& gm = NewGameManager::get();
    if (Missions* next = gm.nextJob()) Prefs::setInt("job" + std::to_string(next->_keyIndex), 1);
    scene::setInteractable(DoubleClaim, true);
    if (UIAnimation* ui = UIAnimation::instance.get()) ui->CompleteJob();
    scene::show(MiniMap, false);
    scene::show(MiniButton, false);
    TManager->TrailerOff();
    // Stays off until JobPanelStatus or a chosen row judges the current job's lock again.
    scene::setInteractable(AcceptButton, false);
    // One more delivery.
    const long long drops = static_cast<long long>(SaveKeys::readInt("DropCount")) + 1;
    // Counted in a wider type and capped at Purse::kMax, so adding one to a full counter cannot
    // overflow.
    dropCount = static_cast<int>(std::min<long long>(drops, Purse::kMax));
    Prefs::setInt("DropCount", dropCount);
    // Only creates the key when it is absent; a stored count is left alone.
    if (!SaveKeys::has("DropCountCity")) Prefs::setInt("DropCountCity", 0);
}

// ------------------------------------------------------------ city map and mode

void PlayManager::CitySelected(int num) {
    // The lookup comes before the save, so an index outside SpawnPoints throws and is not stored.
    SpawnPoint = at(SpawnPoints, num, "SpawnPoints");
    Prefs::setInt("SpawnPoint", num);
}

// Applies the saved mode and returns nothing. Mode 2 hides the free-mode objects and puts on
// trailer 1; any other value shows those objects and leaves the trailer choice alone.
void PlayManager::IsFreeMode() {
    const int mode = SaveKeys::readInt("FreeMode");
    TManager->GameStart();
    if (mode == 2) {
        ActiveFreeModeObject(false);
        TrailerSet(1);
    } else {
        ActiveFreeModeObject(true);
    }
}

void PlayManager::ActiveFreeModeObject(bool Active) {
    for (auto& o : FreeModeObjects) scene::show(o, Active);
}

void PlayManager::GetMapTartget() {
    if (SceneName != SceneNameType::Play) return;
    if (auto* map = world().findFirst<MiniMapComponent>(true)) {
        // Found once, at this call, so the map keeps this target until it is set again.
        map->target = world().findWithTag("Player");
        // The map plane and camera height are the manager's scene data.
        map->setInputSource([] {
            // Looks the manager up at each call instead of capturing this, so a map that outlives
            // the manager gets empty inputs and not a dangling pointer.
            PlayManager* pm = PlayManager::instance.get();
            return pm ? MiniMapInputs{pm->MapTransform, pm->MapHight_T} : MiniMapInputs{};
        });
    }
}

void PlayManager::MapClick() { MiniMapCall(); }

// Flips the flag on each call, so two calls cancel out.
void PlayManager::getDirection() { cangoreverse = !cangoreverse; }

void PlayManager::reflectJobs(TypeBuilder<PlayManager>& t) {
    t.field("TrailerPanel", &PlayManager::TrailerPanel);
    // Twenty is four cities of five jobs, the layout AcceptMission's index relies on; changing
    // either number means changing that formula too.
    t.field("Mission", &PlayManager::Mission, rules::count(20));
    t.field("PlayerTrailer", &PlayManager::PlayerTrailer, rules::count(4));
    t.field("PickPoints", &PlayManager::PickPoints, rules::count(4));
    t.field("FreeModeObjects", &PlayManager::FreeModeObjects);
    // The row lists share one length because SelectedMissionDetails uses the same i for each of
    // them, while JobPanelStatus takes the number of rows from CourierCompany alone.
    t.field("CourierCompany", &PlayManager::CourierCompany, rules::count(5));
    t.field("CourierName", &PlayManager::CourierName, rules::count(5));
    t.field("CourierType", &PlayManager::CourierType, rules::count(5));
    t.field("TypeName", &PlayManager::TypeName, rules::count(5));
    t.field("CourierDest", &PlayManager::CourierDest, rules::count(5));
    t.field("CourierTime", &PlayManager::CourierTime, rules::count(5));
    t.field("CostText", &PlayManager::CostText, rules::count(5));
    t.field("TrailerImage", &PlayManager::TrailerImage, rules::count(5));
    t.field("LockImage", &PlayManager::LockImage, rules::count(5));
    t.field("MissionButtonRows", &PlayManager::MissionButtonRows);
    // Indexed by a job's _trailerIndex, which may reach 2, so the list needs an entry for each
    // variant that the jobs use.
    t.field("TrailerSprite", &PlayManager::TrailerSprite, rules::nonEmpty());
    t.field("LockSprite", &PlayManager::LockSprite);
    t.field("UnLockSprite", &PlayManager::UnLockSprite);
    t.field("AcceptButton", &PlayManager::AcceptButton);
    t.field("CityNameText", &PlayManager::CityNameText);
    t.field("CityName", &PlayManager::CityName);
    t.field("CurCityName", &PlayManager::CurCityName, rules::count(4));
    t.method("MissionPanelActivate", &PlayManager::MissionPanelActivate);
    t.method("JobPanelStatus", &PlayManager::JobPanelStatus);
    t.method("SelectedJob", &PlayManager::SelectedJob);
    t.method("JobStatus", &PlayManager::JobStatus);
    t.method("AcceptMission", &PlayManager::AcceptMission);
    t.method("DeclineMission", &PlayManager::DeclineMission);
    t.method("PlayerHolt", &PlayManager::PlayerHolt);
    t.method("PlayerHoltGo", &PlayManager::PlayerHoltGo);
    t.method("HoltGo", &PlayManager::HoltGo);
    t.method("PickPointsActive", &PlayManager::PickPointsActive);
    t.method("TrailerLoad", &PlayManager::TrailerLoad);
    t.method("TrailerSet", &PlayManager::TrailerSet);
    t.method("TrailerUnload", &PlayManager::TrailerUnload);
    t.method("TrailerNext", &PlayManager::TrailerNext);
    t.method("TrailerPre", &PlayManager::TrailerPre);
    t.method("TrailerPanelC", &PlayManager::TrailerPanelC);
    t.method("MissionUiTrigger", &PlayManager::MissionUiTrigger);
    t.method("CitySelected", &PlayManager::CitySelected);
    t.method("IsFreeMode", &PlayManager::IsFreeMode);
    t.method("ActiveFreeModeObject", &PlayManager::ActiveFreeModeObject);
    t.method("GetMapTartget", &PlayManager::GetMapTartget);
    t.method("MapClick", &PlayManager::MapClick);
    t.method("getDirection", &PlayManager::getDirection);
}

}  // namespace hl
