// The game manager's scene changes and ways back: loading the other scenes,
// the loading screen, going home, leaving the pause and completion pages.
// The rest of PlayManager lives beside it in game/flow/PlayManager*.cpp and
// game/*/PlayManager*.cpp.
#include "game/flow/PlayManager.h"

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/tween/TweenAnimation.h"
#include "game/flow/GameCodes.h"
#include "game/flow/SceneAccess.h"
#include "game/menus/UIAnimation.h"
#include "game/startup/AgreementHealth.h"

namespace hl {

void PlayManager::SceneOne() {
    Camera* cam = Camera::main(world());
    if (!cam) return;
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color{0, 0, 0, 1};
}

// PanelSettings and the LoadingImage routine come before loadScene, so the loading layout is
// already set when the load is asked for. Coming from Home or Garage, the preview flag is set both
// in memory and in Prefs. From any other scene both are left as they were, so a Retry while
// driving does not change them; SceneThree clears them instead.
void PlayManager::SceneTwo() {
    AgreementHealth::ADCallNative();
    PanelSettings(layout::Loading);
    startRoutine(LoadingImage());
    if (SceneName == SceneNameType::Home || SceneName == SceneNameType::Garage) {
        instance->ShowPreview = 1;
        Prefs::setInt("Preview", 1);
    }
    world().loadScene(3);
}

void PlayManager::SceneThree() {
    if (SceneName == SceneNameType::Home || SceneName == SceneNameType::Garage) {
        ShowPreview = 1;
        Prefs::setInt("Preview", 1);
    } else {
        // Leaving from a scene other than Home or Garage gives up the job. CheckMissionStatus
        // reads this same flag and reports a job's end when it sees it drop.
        MissionActive = false;
        ShowPreview = 0;
        Prefs::setInt("Preview", 0);
    }
    PanelSettings(layout::Loading);
    startRoutine(LoadingImage());
    world().loadScene(4);
}

void PlayManager::Retry() { SceneTwo(); }

void PlayManager::HomeCall() {
    AgreementHealth::ADCallNative();
    if (SceneName == SceneNameType::Play) DoublePromptCase = prompt::Home;
    HomeCallAfter();
}

// Time scale and PauseGame are put back first, because this can be reached from a paused game and
// the time scale is global: left at 0, it would carry over into the scene being loaded.
void PlayManager::HomeCallAfter() {
    Time::setTimeScale(1);
    PauseGame = false;
    if (UIAnimation* ui = UIAnimation::instance.get(); ui && ui->FadePanel) ui->FadePanel->playBackward();
    PanelSettings(layout::Loading);
    startRoutine(LoadingImage());
    world().loadSceneAsync(1);
}

void PlayManager::QuitGame() { world().application().quit(); }

// Shows the first three children of LoadingScreen one after another, so their order in the scene
// matters. The first second leaves them as they stand; then all go off at 1 s, one is on at 2 s,
// two at 3 s and three at 4 s. The last line starts a fresh run, whose first wait holds the full
// row for a second before it clears.
Routine PlayManager::LoadingImage() {
    auto dots = [this](bool a, bool b, bool c) {
        Transform& t = LoadingScreen->transform();
        t.child(0)->gameObject().setActive(a);
        t.child(1)->gameObject().setActive(b);
        t.child(2)->gameObject().setActive(c);
    };
    co_await waitSeconds(1);
    dots(false, false, false);
    co_await waitSeconds(1);
    dots(true, false, false);
    co_await waitSeconds(1);
    dots(true, true, false);
    co_await waitSeconds(1);
    dots(true, true, true);
    startRoutine(LoadingImage());
}

void PlayManager::ExitToGame() {
    scene::show(ExitPanel, false);
    if (UIAnimation* ui = UIAnimation::instance.get()) {
        ui->DoReset();
        // Read after DoReset; a page without a case gets no page change, but the menu is still
        // closed below and time runs again.
        switch (ui->screenNum) {
            case page::Home:
            case page::SettingsPage:
                ui->ExitMenuToGarage();
                break;
            case page::CityMap:
                ui->GarageToCityMap();
                break;
            case page::JobPage:
                ui->GameToJobPage();
                break;
            case page::JobComplete:
                ui->CompleteJob();
                break;
            default:
                break;
        }
        if (TweenAnimation* fade = ui->FadeSettingPanel.get()) {
            fade->gameObject().setActive(false);
            fade->playBackward();
        }
        for (auto& t : ui->ExitMenu) t->playBackward();
    }
    Time::setTimeScale(1);
    PauseGame = false;
}

void PlayManager::GameContinue() {
    Time::setTimeScale(1);
    PauseGame = false;
}

// Puts back the panels and time scale saved in paused_. With nothing saved it falls back to the
// driving layout and leaves the time scale alone.
void PlayManager::ResumePausedPage() {
    if (!paused_.taken) {
        PanelSettings(layout::Driving);
        return;
    }
    const PausedLayout was = paused_;
    // Cleared once copied, so a snapshot is used a single time: a second call finds taken unset
    // and takes the fallback above.
    paused_ = {};
    const auto& panels = layoutPanels();
    // Saved flags are matched to panels by index alone, so layoutPanels() must keep the order it
    // had when the snapshot was taken.
    for (size_t i = 0; i < panels.size() && i < was.shown.size(); ++i) scene::show(this->*panels[i], was.shown[i]);
    // The saved scale, not a flat 1: a page that already held time still before the pause goes on
    // holding it.
    Time::setTimeScale(was.timeScale);
    // The job page and the completion page hold the truck on purpose; any
    // other layout with the driving panel is driven.
    const bool drivingShown = scene::shown(PlayPanel) && !scene::shown(JobPanel) && !scene::shown(CompletePanel);
    if (drivingShown && SceneName == SceneNameType::Play) PlayerHoltGo();
}

void PlayManager::MissionContinue() {
    DoublePromptCase = prompt::BackToGame;
    CompleteToGamePage();
}

void PlayManager::OpenDoublePrompt(int ReturnCase) {
    DoublePromptCase = ReturnCase;
    const Button* claim = DoubleClaim.get();
    // A missing claim button counts as usable; one that is present but not interactable turns the
    // prompt off. The case is stored beforehand either way.
    DoublePromptActive(DoublePrompt.get() && (!claim || claim->interactable));
}

void PlayManager::CompleteToGamePage() {
    if (UIAnimation* ui = UIAnimation::instance.get()) ui->CompleteToGame();
    scene::show(QualityPanel, false);
    scene::show(MiniMap, true);
    scene::show(MiniButton, true);
    // The mission trigger and the truck's release go through the shared instance, which must be
    // set by now; the remaining calls act on this object.
    PlayManager& pm = *instance;
    scene::show(pm.currentMissionTrigger, true);
    pm.PlayerHoltGo();
    TrailerUnload();
    if (TutorialOn == 1) TutorialSetting(0);
    PickPointActive(0, 1);
}

void PlayManager::reflectScenes(TypeBuilder<PlayManager>& t) {
    t.method("SceneOne", &PlayManager::SceneOne);
    t.method("SceneTwo", &PlayManager::SceneTwo);
    t.method("SceneThree", &PlayManager::SceneThree);
    t.method("Retry", &PlayManager::Retry);
    t.method("HomeCall", &PlayManager::HomeCall);
    t.method("HomeCallAfter", &PlayManager::HomeCallAfter);
    t.method("QuitGame", &PlayManager::QuitGame);
    t.method("ExitToGame", &PlayManager::ExitToGame);
    t.method("GameContinue", &PlayManager::GameContinue);
    t.method("ResumePausedPage", &PlayManager::ResumePausedPage);
    // keepTruckInWorld invokes this method by its name, so the string here and the one there must
    // stay the same.
    t.method("ReturnTruckToRoad", &PlayManager::ReturnTruckToRoad);
    t.method("MissionContinue", &PlayManager::MissionContinue);
    t.method("CompleteToGamePage", &PlayManager::CompleteToGamePage);
    t.method("OpenDoublePrompt", &PlayManager::OpenDoublePrompt);
}

}  // namespace hl
