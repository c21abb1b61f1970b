// The game manager's start-up and panels: the scene's start, the spawn city
// and truck, the panel layouts and the driven truck's references; and the
// registration that calls every section's own. The other sections live in
// game/flow/PlayManager*.cpp, game/missions/PlayManagerJobs.cpp and
// game/garage/PlayManagerGarage.cpp.
#include "game/flow/PlayManager.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "engine/tween/TweenAnimation.h"
#include "game/cameras/CamManager.h"
#include "game/flow/GameCodes.h"
#include "game/flow/ManagerOnTruck.h"
#include "game/flow/PlayManagerInternal.h"
#include "game/flow/SaveKeys.h"
#include "game/flow/SceneAccess.h"
#include "game/menus/UIAnimation.h"
#include "game/missions/NewGameManager.h"
#include "game/missions/TImerScript.h"
#include "game/missions/TrailerManager.h"
#include "services/AchievementService.h"
#include "services/MiniMapComponent.h"
#include "services/PlatformServices.h"
#include "vehicle/ChaseCamera.h"
#include "vehicle/TrailerPhysics.h"
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleSwitcher.h"

namespace hl {

Ref<PlayManager> PlayManager::instance;

using namespace playmanager;

void PlayManager::onCreate() { instance = this; }

// ------------------------------------------------------------ start-up

void PlayManager::onStart() {
    // The menu animation is optional; without it the panels are still laid out and the game still
    // starts.
    UIAnimation* ui = UIAnimation::instance.get();
    if (ui && ui->FadePanel) ui->FadePanel->playForward();
    switch (SceneName) {
        case SceneNameType::Play:
            PlatformServices::current().playSceneStarted();
            if (ui) ui->HomeToPage();
            PanelSettings(layout::DrivingStart);
            break;
        case SceneNameType::Garage:
            PanelSettings(layout::Garage);
            if (ui) ui->SettingsToGarage();
            break;
        case SceneNameType::Home:
            if (ui) ui->HomeToPage();
            PanelSettings(layout::TruckShowroom);
            break;
    }
    // Comes after the layout, so the exit panel and loading screen are hidden and the time scale
    // is set to 1 on top of whatever the layout did.
    GameStart();
}

// Works from the save towards the scene. It first settles the spawn city and the truck, writing
// back any value it had to replace, and only then calls the methods that use them. Moving
// PlayerUpdate or the pose further up would make them work with values not yet checked.
void PlayManager::GameStart() {
    scene::show(ExitPanel, false);
    scene::show(LoadingScreen, false);
    // An inactive hand-brake object is made active with its image switched off, so it exists
    // without being drawn. One that is already active keeps its image as it is.
    if (HandBrake_UI && !HandBrake_UI->activeSelf()) {
        HandBrake_UI->setActive(true);
        scene::setImageEnabled(scene::imageOf(HandBrake_UI), false);
    }

    // Spawn city. A stored index outside the spawn points (an old or edited
    // save) is treated as absent rather than used.
    if (SaveKeys::has("SpawnPoint")) {
        const int stored = SaveKeys::readInt("SpawnPoint");
        // With five spawn points, 0 to 4 pass, while -1 and 5 are replaced by 0.
        if (!SpawnPoints.empty() && (stored < 0 || stored >= static_cast<int>(SpawnPoints.size()))) {
            Log::write("SpawnPoint " + std::to_string(stored) + " is not a spawn point of this scene; using 0");
            SpawnPoint = at(SpawnPoints, 0, "SpawnPoints");
            // Has to be written back, because the pose further down and SpawnOnStart read the
            // index from the save again and not from SpawnPoint.
            Prefs::setInt("SpawnPoint", 0);
        } else {
            SpawnPoint = at(SpawnPoints, stored, "SpawnPoints");
            debugLog(debugOn, "SpawnPoint " + std::to_string(stored));
        }
    } else {
        SpawnPoint = at(SpawnPoints, 0, "SpawnPoints");
        Prefs::setInt("SpawnPoint", 0);
    }

    // Truck.
    if (SaveKeys::has("ThisTruck")) {
        CurrentTruck = SaveKeys::readInt("ThisTruck");
        if (!playerTruck.empty() && (CurrentTruck < 0 || CurrentTruck >= static_cast<int>(playerTruck.size()))) {
            Log::write("ThisTruck " + std::to_string(CurrentTruck) + " is not a truck of this scene; using 3");
            // Index 3 is the fourth entry, so a play scene must list at least four trucks for this
            // fallback to exist.
            CurrentTruck = 3;
            Prefs::setInt("ThisTruck", 3);
        }
    } else {
        Prefs::setInt("ThisTruck", 3);
        CurrentTruck = 3;
        debugLog(debugOn, "Truck Pref Set");
    }
    // The garage lets the player look at trucks they do not own; only an
    // owned truck is ever driven: the one driven last, else the starter.
    if (SceneName == SceneNameType::Play) {
        // Comes after the range check, so an index from an old save has already been replaced when
        // ownership is asked.
        if (!truckOwned(CurrentTruck)) {
            const int given = ownedTruckToDrive();
            Log::write("ThisTruck " + std::to_string(CurrentTruck) + " is not owned; driving truck " +
                       std::to_string(given));
            CurrentTruck = given;
            Prefs::setInt("ThisTruck", given);
        }
        // Saved only here, after the ownership check, so it records the truck really driven, while
        // "ThisTruck" may name one the player is only looking at in the garage.
        Prefs::setInt("LastTruck", CurrentTruck);
    }

    if (SaveKeys::has("Tutorial"))
        TutorialOn = SaveKeys::readInt("Tutorial");
    else
        Prefs::setInt("Tutorial", TutorialOn);

    // In the play scene this turns CurrentTruck into playerIns, by way of CheckReference. The pose
    // set further down depends on it.
    PlayerUpdate();
    CurrentSelectTruck();
    GetMapTartget();

    // The time scale is global and not part of a scene, so the 0 set by a pause page or a notice
    // would otherwise still hold after leaving through it.
    Time::setTimeScale(1);
    PauseGame = false;
    GetGold();
    AccelActive = false;

    if (SceneName == SceneNameType::Play) {
        PickPointActive(0, 1);
        // By now the saved index has been checked or replaced above, so it can be read again
        // directly.
        GameObject& spawn = *at(SpawnPoints, SaveKeys::readInt("SpawnPoint"), "SpawnPoints");
        if (playerIns) setPose(*playerIns, spawn);
        JobPanelStatus();
        IsFreeMode();
    }
    if (SceneName == SceneNameType::Garage) scene::setText(VersionText, "Version " + world().application().version);
    // The play scene is left out, so starting a drive does not ask the player to sign in.
    if (SceneName == SceneNameType::Home || SceneName == SceneNameType::Garage) signInAtStart();
    driveEpisodes_.speedLimitFifty = driveEpisodes_.speedLimitEighty = false;
}

void PlayManager::signInAtStart() {
    AchievementService& service = AchievementService::current();
    if (service.isSignedIn()) {
        // The name goes through the save and back, so PlayerName holds what later reads of "name"
        // will give.
        Prefs::setString("name", service.userName());
        PlayerName = SaveKeys::readText("name");
        scene::setText(PlayerNameText, PlayerName);
        return;
    }
    // The answer comes on a later frame; it is dropped if this scene is gone.
    service.requestSignIn(
        [this](bool) {
            PlayManager* pm = this;
            AchievementService& s = AchievementService::current();
            std::string chosen;
            if (s.isSignedIn()) {
                Prefs::setString("name", s.userName());
                chosen = SaveKeys::readText("name");
            } else {
                pm->PlayerName = SaveKeys::readText("name");
                scene::setText(pm->PlayerNameText, pm->PlayerName);
                // "Guest" is only for PlayerName and the screen. It is not written to the save, so
                // an empty name there stays empty.
                chosen = SaveKeys::readText("name").empty() ? "Guest" : SaveKeys::readText("name");
            }
            pm->PlayerName = chosen;
            scene::setText(pm->PlayerNameText, pm->PlayerName);
        },
        this);
}

// ------------------------------------------------------------ panels

void PlayManager::drivingHud() {
    // The load's quality only matters on a job, so this panel follows MissionActive. Nothing else
    // is hidden here: the method counts on the reset in PanelSettings having cleared the other
    // panels.
    scene::show(QualityPanel, MissionActive);
    for (auto* p : {&MinMapObj, &PlayPanel, &TimerPanel, &MiniMap, &MiniButton}) scene::show(*p, true);
}

const std::vector<Ref<GameObject> PlayManager::*>& PlayManager::layoutPanels() {
    // Holds the panels that the reset in PanelSettings touches, plus QualityPanel, which single
    // layouts change. They are member pointers, so one static list serves whichever manager is
    // current. A panel newly added to the reset belongs here as well, or its state before a pause
    // is not recorded. The snapshot stores its flags by position in this list.
    static const std::vector<Ref<GameObject> PlayManager::*> panels = {
        &PlayManager::PlayPanel,     &PlayManager::TimerPanel,      &PlayManager::MiniMap,
        &PlayManager::MiniButton,    &PlayManager::GoodsPanel,      &PlayManager::TimeOutPanel,
        &PlayManager::PausePanel,    &PlayManager::SettingPanel,    &PlayManager::InfoPanel,
        &PlayManager::CompletePanel, &PlayManager::HomeGarage,      &PlayManager::GarageMiddlePanel,
        &PlayManager::JobPanel,      &PlayManager::ProfileTopPanel, &PlayManager::ProfileBottomPanel,
        &PlayManager::FinePanel,     &PlayManager::GoodsInfoPanel,  &PlayManager::CityMapPanel,
        &PlayManager::LoadingScreen, &PlayManager::MinMapObj,       &PlayManager::SettingBack,
        &PlayManager::TruckPanel,    &PlayManager::TrailerPanel,    &PlayManager::QualityPanel};
    return panels;
}

void PlayManager::takePausedLayout() {
    // A second Pause (or a control page opened from the pause page) keeps
    // what the first one covered.
    if (paused_.taken && PauseGame) return;
    paused_.taken = true;
    // Records the scale in force instead of assuming 1, since a notice may already have stopped
    // time.
    paused_.timeScale = Time::timeScale();
    // Emptied first, so that entry i keeps belonging to entry i of layoutPanels().
    paused_.shown.clear();
    for (auto member : layoutPanels()) paused_.shown.push_back(scene::activeSelf(this->*member));
}

// Builds a layout in two steps: a common reset hides the shared panels, then the chosen case shows
// its own. QualityPanel is not part of the reset, so it keeps its state unless a case or
// drivingHud sets it. The time scale is likewise left alone by layouts that do not set it, so
// moving from a notice to Driving does not start time again, while FuelAndDriveOn and
// ClockAndDriveOn do.
void PlayManager::PanelSettings(int Num) {
    // Must come before the reset, or the snapshot would record panels that are already hidden.
    if (Num == layout::Pause) takePausedLayout();
    for (auto* p : {&PlayPanel,    &TimerPanel,        &MiniMap,      &MiniButton,      &GoodsPanel,
                    &TimeOutPanel, &PausePanel,        &SettingPanel, &InfoPanel,       &CompletePanel,
                    &HomeGarage,   &GarageMiddlePanel, &JobPanel,     &ProfileTopPanel, &ProfileBottomPanel,
                    &FinePanel,    &GoodsInfoPanel,    &CityMapPanel, &LoadingScreen,   &MinMapObj})
        scene::show(*p, false);
    // The one panel the reset shows. The pause page hides it again, and so do the control pages
    // while the game is paused.
    scene::show(SettingBack, true);
    scene::show(TruckPanel, false);
    scene::show(TrailerPanel, false);

    switch (Num) {
        case layout::Garage:
            for (auto* p : {&HomeGarage, &GarageMiddlePanel, &ProfileTopPanel, &ProfileBottomPanel})
                scene::show(*p, true);
            break;
        case layout::DrivingStart:
            if (TutorialOn == 1) TutorialSetting(0);
            drivingHud();
            break;
        case layout::Pause:
            Time::setTimeScale(0);
            // Set only after takePausedLayout has run, because that method reads the old value to
            // tell a first pause from a repeated one.
            PauseGame = true;
            // Nothing moves under the pause page: fold the saves' journal
            // now rather than in a write during play.
            Prefs::checkpoint();
            scene::show(SettingPanel, true);
            scene::show(SettingBack, false);
            scene::show(PausePanel, true);
            break;
        case layout::Settings:
        case layout::SettingsToo:
            scene::show(SettingPanel, true);
            break;
        case layout::TimeOutNotice:
            // Stops time without setting PauseGame, so code that tests the flag, such as
            // PauseKeys, does not take the notice for the pause page.
            Time::setTimeScale(0);
            scene::show(TimeOutPanel, true);
            break;
        case layout::GoodsNotice:
            Time::setTimeScale(0);
            scene::show(GoodsPanel, true);
            break;
        case layout::JobPage:
            scene::show(JobPanel, true);
            break;
        case layout::GarageInfo:
            // Toggles a flag of its own because the reset has just hidden the panel, so its
            // visibility no longer tells whether it was open.
            InfoPanelON = !InfoPanelON;
            scene::show(InfoPanel, InfoPanelON);
            for (auto* p : {&GarageMiddlePanel, &HomeGarage, &ProfileTopPanel, &ProfileBottomPanel})
                scene::show(*p, true);
            break;
        case layout::ControlsWheel:
        case layout::ControlsButtons:
        case layout::ControlsTilt:
            controlPage(Num);
            break;
        case layout::TruckShowroom:
            scene::show(ProfileTopPanel, true);
            TruckPanelC();
            break;
        case layout::GoodsDestroyed:
            // There are three outcomes. Without a job, time runs and the quality panel goes. With
            // a job and an empty slider, time stops and the panel is shown. With a job and some
            // quality left, both stay as they were.
            if (!MissionActive) {
                Time::setTimeScale(1);
                scene::show(QualityPanel, false);
            } else if (scene::value(GoodsDamageSlider) <= 0) {
                Time::setTimeScale(0);
                scene::show(QualityPanel, true);
            }
            // The driving panels come back together with the notice, because the reset above has
            // hidden them.
            for (auto* p : {&GoodsPanel, &PlayPanel, &TimerPanel}) scene::show(*p, true);
            for (auto* p : {&MiniMap, &MiniButton, &MinMapObj}) scene::show(*p, false);
            break;
        case layout::MissionTimeOut:
            // Unlike the goods layout, this asks for no slider value: an active job is enough to
            // stop time.
            if (MissionActive) {
                Time::setTimeScale(0);
                scene::show(QualityPanel, true);
            } else {
                Time::setTimeScale(1);
                scene::show(QualityPanel, false);
            }
            for (auto* p : {&TimeOutPanel, &PlayPanel, &MinMapObj}) scene::show(*p, true);
            for (auto* p : {&TimerPanel, &MiniMap, &MiniButton}) scene::show(*p, false);
            break;
        case layout::Driving:
            drivingHud();
            break;
        case layout::FuelAndDriveOn:
            Time::setTimeScale(1);
            // Adds half the slider's maximum to what is left: with a maximum of 100, a tank at 20
            // goes to 70.
            scene::setValue(FuelSlider, scene::value(FuelSlider) + scene::maxValue(FuelSlider) / 2);
            drivingHud();
            break;
        case layout::ClockAndDriveOn: {
            Time::setTimeScale(1);
            // A quarter of the job's time limit, as whole minutes and seconds,
            // and the clock running again so that it can time out once more.
            TImerScript& clock = *TImerScript::instance;
            // For a job of 240 seconds the quarter handed to the clock is 60 seconds.
            const float limit = NewGameManager::get().currentJob()._timers;
            // Kept across the conversion and put back after it, so the time already spent on the
            // job stays the same when the clock is given its new value.
            const float thetaken = clock._thetimetaken;
            clock.ConvertSecondsToMinutes(limit * 0.25f);
            clock._thetimetaken = thetaken;
            // Without an active job the counter is left as it was, so this layout does not set a
            // clock running for nothing.
            if (MissionActive) clock.startCounter = true;
            drivingHud();
            break;
        }
        case layout::CityMap:
            scene::show(CityMapPanel, true);
            break;
        case layout::Loading:
            scene::show(LoadingScreen, true);
            Prefs::checkpoint();  // a loading screen's frame may run long
            break;
        default:
            break;
    }
}

// Serves the settings page and the pause page alike. PauseGame decides which it is: during a pause
// the pause panel stays with the settings, otherwise the settings background does. Of the three
// mode marks, only the one matching the number is shown.
void PlayManager::controlPage(int Num) {
    scene::show(SettingPanel, true);
    scene::show(SettingBack, !PauseGame);
    scene::show(PausePanel, PauseGame);
    scene::show(SteerOn, Num == layout::ControlsWheel);
    scene::show(TouchOn, Num == layout::ControlsButtons);
    scene::show(AccelerometerOn, Num == layout::ControlsTilt);
    // Without a controller, the panels and SteeringGet still change.
    if (VehicleController* vc = PlayerControle.get()) {
        if (Num == layout::ControlsWheel) {
            vc->useAccelerometer = false;
            vc->steeringWheelControl = true;
        } else if (Num == layout::ControlsButtons) {
            vc->useAccelerometer = false;
            vc->steeringWheelControl = false;
        } else {
            // Tilt leaves steeringWheelControl alone, just as SteeringGet is left alone below, so
            // the last choice between wheel and buttons is still there afterwards.
            vc->useAccelerometer = true;
        }
    }
    if (Num == layout::ControlsWheel) SteeringGet = true;
    if (Num == layout::ControlsButtons) SteeringGet = false;
}

// Hides all six tutorial panels whatever number is passed. TutorialOn is not changed, so
// DrivingStart closes them again each time while it is 1.
void PlayManager::TutorialSetting(int) {
    debugLog(debugOn, "Tutorial Time");
    for (auto* p : {&TutorialPanel, &StartTut, &AcceleratorTut, &TrailerTut, &MapTut, &NewTut}) scene::show(*p, false);
}

// ------------------------------------------------------------ truck references

void PlayManager::RetryTransform() { SpawnOnStart(); }

// Puts the chosen truck back at the saved spawn point. In the play scene it also holds the truck,
// starts time, returns to the driving layout and asks for PlayerHoltGo a second later.
void PlayManager::SpawnOnStart() {
    // Only tests that a truck has been set up before; the reference itself is then renewed from
    // CurrentTruck.
    if (!playerIns) {
        debugLog(debugOn, "Not Able to Spawn, PlayerIns is empty");
        return;
    }
    playerIns = at(playerTruck, CurrentTruck, "playerTruck");
    // A missing SpawnPoint skips just this refresh. The pose below takes its place from the save,
    // so the truck is moved either way.
    if (SpawnPoint) {
        SpawnPoint = at(SpawnPoints, SaveKeys::readInt("SpawnPoint"), "SpawnPoints");
        debugLog(debugOn, "SpawnPoint ", SpawnPoint.get());
    } else {
        debugLog(debugOn, "Not Able to Spawn, Spawnpoint is empty");
    }
    setPose(*playerIns, *at(SpawnPoints, SaveKeys::readInt("SpawnPoint"), "SpawnPoints"));
    if (SceneName == SceneNameType::Play) {
        PlayerHolt();
        Time::setTimeScale(1);
        PanelSettings(layout::DrivingStart);
        // The method is given by its name, so renaming PlayerHoltGo means changing this string
        // too.
        invoke("PlayerHoltGo", 1.0f);
    }
}

// Keeps one found object per reference and searches the world only when that is empty or
// destroyed. A search without a result returns null and is repeated on the next call, which is why
// the callers test the pointer.
template <class T>
T* PlayManager::sceneOne(Ref<T>& found) {
    if (!found || found->isDestroyed()) found = world().findFirst<T>(true);
    return found.get();
}

void PlayManager::PlayerUpdate() {
    // Has to come first, because it renews playerIns and PlayerControle, which are handed on
    // below.
    CheckReference();
    if (SceneName != SceneNameType::Play) return;
    if (auto* map = sceneOne(miniMap_)) map->target = playerIns;
    if (auto* chase = sceneOne(chase_)) chase->playerCar = playerIns;
    if (auto* sw = sceneOne(switcher_)) {
        // Only the first entry is replaced, so further vehicles in the list keep their places.
        if (sw->vehicles.empty())
            sw->vehicles.push_back(PlayerControle);
        else
            sw->vehicles.front() = PlayerControle;
    }
}

// Renews everything that hangs on the chosen truck. CurrentTruck must already be a valid index,
// which GameStart sees to before it calls PlayerUpdate. Outside the play scene nothing is touched,
// "ThisTruck" included, so the garage and home scenes keep their own references.
void PlayManager::CheckReference() {
    if (SceneName != SceneNameType::Play) return;
    Prefs::setInt("ThisTruck", CurrentTruck);
    playerIns = at(playerTruck, CurrentTruck, "playerTruck");
    GameObject& truck = *playerIns;
    // These are fetched anew on each call, so after a change of truck none of them still points at
    // the one driven before.
    PlayerRB = componentOn<Rigidbody>(truck);
    TManager = componentOn<TrailerManager>(truck);
    TruckManager = componentOn<ManagerOnTruck>(truck);
    PlayerControle = componentOn<VehicleController>(truck);
    // The camera manager is searched for in the world and not on the truck, so a change of truck
    // does not call for a new search.
    if (!CamManager || CamManager->isDestroyed()) CamManager = world().findFirst<hl::CamManager>(true);
    // Must come last, since the hooks go onto the controller and trailer manager just fetched.
    installVehicleHooks();
}

void PlayManager::installVehicleHooks() {
    // The single on-screen pedal drives in forward gear and brakes in reverse;
    // which gear is in is the indicator that is shown. In reverse the
    // throttle is left as it was, so the change into reverse lets go of it:
    // a pedal held through the change would otherwise keep driving forwards
    // once released.
    if (VehicleController* vc = PlayerControle.get()) {
        // inReverse belongs to the hook itself and starts false on every install. A pedal held at
        // 0.8 through the change into reverse first gives throttle 0 and brake 0.8; later calls in
        // reverse set only the brake, until forward gear clears the flag.
        vc->pedalRouting = [inReverse = false](float pedal, float& throttle, float& brake) mutable {
            PlayManager* pm = PlayManager::instance.get();
            // The manager is looked up on each call and not captured, and without one throttle and
            // brake keep their values.
            if (!pm) return;
            if (scene::activeSelf(pm->GFI)) {
                throttle = pedal;
                brake = 0;
                inReverse = false;
            } else if (scene::activeSelf(pm->GBI)) {
                if (!inReverse) throttle = 0;
                inReverse = true;
                brake = pedal;
            }
        };
    }
    // The hitched trailer takes the driven truck's controller.
    if (TrailerManager* tm = TManager.get(); tm && tm->Trailer) {
        if (auto* physics = tm->Trailer->getComponent<TrailerPhysics>()) {
            // A function and not a fixed pointer, so the trailer follows PlayerControle when the
            // truck changes.
            physics->controllerSource = []() -> VehicleController* {
                PlayManager* pm = PlayManager::instance.get();
                return pm ? pm->PlayerControle.get() : nullptr;
            };
        }
    }
}

void PlayManager::reflect(TypeBuilder<PlayManager>& t) {
    reflectStartup(t);
    reflectDrive(t);
    reflectControls(t);
    reflectScenes(t);
    reflectJobs(t);
    reflectGarage(t);
}

void PlayManager::reflectStartup(TypeBuilder<PlayManager>& t) {
    // The rule admits three values, as many as the scene kinds that onStart handles.
    t.field("SceneName", &PlayManager::SceneName, rules::range(0, 2));
    t.field("CurrentTrailer", &PlayManager::CurrentTrailer);
    // Checked against the truck list because CheckReference and SpawnOnStart use it as an index
    // into it.
    t.field("CurrentTruck", &PlayManager::CurrentTruck, rules::indexInto(&PlayManager::playerTruck, "playerTruck"));
    t.field("MissionActive", &PlayManager::MissionActive);
    t.field("PauseGame", &PlayManager::PauseGame);
    t.field("CameraCount", &PlayManager::CameraCount);
    t.field("ShowPreview", &PlayManager::ShowPreview);
    t.field("TutorialOn", &PlayManager::TutorialOn);
    t.field("debugOn", &PlayManager::debugOn);
    t.field("DoublePromptCase", &PlayManager::DoublePromptCase);
    t.field("ModeSelectNum", &PlayManager::ModeSelectNum);
    t.field("MissionNum", &PlayManager::MissionNum, rules::indexInto(&PlayManager::Mission, "Mission"));
    t.field("TrailerNum", &PlayManager::TrailerNum);
    t.field("DefaultUnlockedJob", &PlayManager::DefaultUnlockedJob);
    t.field("dropCount", &PlayManager::dropCount);
    t.field("xp", &PlayManager::xp);
    t.field("cangoreverse", &PlayManager::cangoreverse);
    t.field("HandBrake_UI", &PlayManager::HandBrake_UI);
    t.field("VersionText", &PlayManager::VersionText);
    t.field("PlayerNameText", &PlayManager::PlayerNameText, rules::required());
    t.field("PlayerName", &PlayManager::PlayerName);
    t.field("playerIns", &PlayManager::playerIns);
    t.field("SpawnPoint", &PlayManager::SpawnPoint);
    // Must hold at least one entry, since GameStart falls back to entry 0 when the save has no
    // usable index.
    t.field("SpawnPoints", &PlayManager::SpawnPoints, rules::nonEmpty());
    t.field("currentMissionTrigger", &PlayManager::currentMissionTrigger);
    t.field("PlayerRB", &PlayManager::PlayerRB);
    t.field("TruckManager", &PlayManager::TruckManager);
    t.field("CamManager", &PlayManager::CamManager);
    t.field("PlayerControle", &PlayManager::PlayerControle);
    t.field("TManager", &PlayManager::TManager);
    t.field("T1", &PlayManager::T1);
    t.field("T2", &PlayManager::T2);
    t.field("T3", &PlayManager::T3);
    t.field("T4", &PlayManager::T4);
    t.field("JobPanel", &PlayManager::JobPanel);
    t.field("TimerPanel", &PlayManager::TimerPanel);
    t.field("MiniMap", &PlayManager::MiniMap);
    t.field("MiniButton", &PlayManager::MiniButton);
    t.field("PlayPanel", &PlayManager::PlayPanel);
    t.field("CompletePanel", &PlayManager::CompletePanel);
    t.field("PausePanel", &PlayManager::PausePanel);
    t.field("ExitPanel", &PlayManager::ExitPanel);
    t.field("SteerOn", &PlayManager::SteerOn);
    t.field("TouchOn", &PlayManager::TouchOn);
    t.field("AccelerometerOn", &PlayManager::AccelerometerOn);
    t.field("TutorialPanel", &PlayManager::TutorialPanel);
    t.field("StartTut", &PlayManager::StartTut);
    t.field("AcceleratorTut", &PlayManager::AcceleratorTut);
    t.field("TrailerTut", &PlayManager::TrailerTut);
    t.field("MapTut", &PlayManager::MapTut);
    t.field("NewTut", &PlayManager::NewTut);
    t.field("SettingPanel", &PlayManager::SettingPanel);
    t.field("InfoPanel", &PlayManager::InfoPanel);
    t.field("HomeGarage", &PlayManager::HomeGarage);
    t.field("GarageMiddlePanel", &PlayManager::GarageMiddlePanel);
    t.field("GoodsPanel", &PlayManager::GoodsPanel);
    t.field("TimeOutPanel", &PlayManager::TimeOutPanel);
    t.field("ProfileTopPanel", &PlayManager::ProfileTopPanel);
    t.field("ProfileBottomPanel", &PlayManager::ProfileBottomPanel);
    t.field("SettingBack", &PlayManager::SettingBack);
    t.field("FinePanel", &PlayManager::FinePanel);
    t.field("GoodsInfoPanel", &PlayManager::GoodsInfoPanel);
    t.field("CityMapPanel", &PlayManager::CityMapPanel);
    t.field("LoadingScreen", &PlayManager::LoadingScreen);
    t.field("MinMapObj", &PlayManager::MinMapObj);
    t.field("QualityPanel", &PlayManager::QualityPanel);
    t.field("ModeSelectPanel", &PlayManager::ModeSelectPanel);
    t.method("GameStart", &PlayManager::GameStart);
    t.method("PanelSettings", &PlayManager::PanelSettings);
    t.method("TutorialSetting", &PlayManager::TutorialSetting);
    t.method("RetryTransform", &PlayManager::RetryTransform);
    t.method("SpawnOnStart", &PlayManager::SpawnOnStart);
    t.method("PlayerUpdate", &PlayManager::PlayerUpdate);
    t.method("CheckReference", &PlayManager::CheckReference);
}

}  // namespace hl
