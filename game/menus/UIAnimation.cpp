/*
 * Switches menu pages by pairing tween playback with panel visibility and, for most changes, a new
 * screenNum. Each transition asks PlayManager which scene is running, shows or hides its panels,
 * plays the old page's tweens backwards and the new page's forwards. Settings and the exit menu
 * share FadeSettingPanel as their backdrop, while the other pages use FadePanel. DoReset clears
 * the layout and rewinds pages, so callers apply the panels they want after it. Time scale is
 * shared too: opening settings or the exit menu may stop it, and SettingsToGarage sets it back to
 * 1.
 */
#include "game/menus/UIAnimation.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/tween/TweenAnimation.h"
#include "game/flow/GameCodes.h"
#include "game/flow/PlayManager.h"
#include "game/flow/SceneAccess.h"
#include "game/startup/AdsExample.h"
#include "game/startup/AgreementHealth.h"

namespace hl {

Ref<UIAnimation> UIAnimation::instance;

namespace {
using Kind = PlayManager::SceneNameType;

// Dereferences without a test, so a PlayManager must exist before a transition is called.
// onAfterFrame runs every frame and does its own null check instead.
PlayManager& manager() { return *PlayManager::instance; }

GameObject& objectOf(TweenAnimation& t) { return t.gameObject(); }

void activate(TweenAnimation& t) {
    if (!objectOf(t).activeInHierarchy()) objectOf(t).setActive(true);
}

// The single fades and the info tween are decoration: a scene without one
// still changes pages.
void forward(const Ref<TweenAnimation>& t) {
    if (TweenAnimation* x = t.get()) x->playForward();
}
void backward(const Ref<TweenAnimation>& t) {
    if (TweenAnimation* x = t.get()) x->playBackward();
}
void setObjectActive(const Ref<TweenAnimation>& t, bool on) {
    if (TweenAnimation* x = t.get()) x->gameObject().setActive(on);
}
// Reads a flag at the moment of the call and does not wait for the tween to end. Callers therefore
// hide a panel in the same call that started its fade. A missing tween counts as false, which
// leaves that panel as it is.
bool completes(const Ref<TweenAnimation>& t) {
    TweenAnimation* x = t.get();
    return x && x->hasCompletionAction;
}
}  // namespace

void UIAnimation::onCreate() { instance = this; }

// Activation comes before playback because a page may have been switched off, as onAfterFrame does
// with ExitMenu and GarageToSettings with HomePage. Page entries are dereferenced directly, so
// unlike the single fades each one must be set; an empty page is fine.
void UIAnimation::bringIn(const std::vector<Ref<TweenAnimation>>& page) {
    for (auto& t : page) {
        activate(*t);
        t->playForward();
    }
}

void UIAnimation::sendOut(const std::vector<Ref<TweenAnimation>>& page) {
    for (auto& t : page) t->playBackward();
}

// In a scene other than these three only the fade plays, and screenNum keeps its value.
void UIAnimation::GameStart() {
    forward(FadePanel);
    const Kind k = manager().SceneName;
    if (k == Kind::Home || k == Kind::Garage || k == Kind::Play) HomeToPage();
}

void UIAnimation::HomeToPage() {
    screenNum = page::Home;
    for (auto& t : HomePage) {
        // Rewound first, so the entrance is played from the beginning even if the page was already
        // in.
        t->restart();
        t->playForward();
    }
}

// Plays the home tweens backwards after DoReset has rewound them, and leaves screenNum untouched.
void UIAnimation::PageToHome() {
    DoReset();
    for (auto& t : HomePage) {
        activate(*t);
        t->playBackward();
    }
    setObjectActive(FadePanel, true);
    backward(FadePanel);
    if (completes(FadePanel)) setObjectActive(FadePanel, false);
}

// ExitMenu and FreeCoinPage are not in this list: exitMenuOpen brings the exit menu in after a
// reset, and NoAdPromptAnimate rewinds the coin page itself.
void UIAnimation::DoReset() {
    manager().PanelSettings(layout::NothingShown);
    for (auto* page : {&HomePage, &SettingsPage, &CityMap, &JobPage, &JobCompletePage, &ModeSelectPage})
        for (auto& t : *page) t->restart();
}

// Shared by the exit button and the back key. Only the garage resets the other pages and raises
// ExitPanel here, in that order because DoReset applies the layout with nothing shown. Elsewhere
// the menu is laid over the current page.
void UIAnimation::exitMenuOpen() {
    PlayManager& pm = manager();
    if (pm.SceneName == Kind::Garage) {
        DoReset();
        if (!scene::shown(pm.ExitPanel)) scene::show(pm.ExitPanel, true);
    }
    setObjectActive(FadeSettingPanel, true);
    forward(FadeSettingPanel);
    bringIn(ExitMenu);
}

void UIAnimation::ExitOnButton() {
    exitMenuOpen();
    // Time stops only while driving, and only when the backdrop carries a completion action; in
    // the garage the menu opens with the clock running.
    if (completes(FadeSettingPanel) && manager().SceneName == Kind::Play) {
        Time::setTimeScale(0);
        Log::write("unknown read");
    }
}

void UIAnimation::onAfterFrame() {
    PlayManager* pm = PlayManager::instance.get();
    // Static, so the string is built once and not on every frame.
    static const std::string backKey = "back";
    if (pm && pm->SceneName == Kind::Garage && world().input().key(backKey)) exitMenuOpen();
    // The exit page rests just below the layout while put away. A screen
    // taller than the layout (a phone held upright) would show it there, its
    // Quit button live, so at rest it is hidden until brought in again.
    for (auto& t : ExitMenu)
        if (TweenAnimation* x = t.get(); x && !x->isPlaying() && x->progress() <= 0 && objectOf(*x).activeSelf())
            objectOf(*x).setActive(false);
}

void UIAnimation::onFrame() {
    static const std::string debugKey = "q";
    if (world().input().keyDown(debugKey)) GarageToSettings();
}

void UIAnimation::InfoActive() {
    PlayManager& pm = manager();
    scene::show(pm.InfoPanel, scene::shown(pm.InfoPanel));
    forward(InfoPanel);
    if (completes(InfoPanel)) scene::show(pm.InfoPanel, scene::shown(pm.InfoPanel));
}

// Opens settings from the garage or, as the pause page, from driving. The play scene additionally
// swaps the minimap for PausePanel and hides SettingBack.
void UIAnimation::GarageToSettings() {
    PlayManager& pm = manager();
    DoReset();
    pm.PauseGame = true;
    for (auto& t : HomePage) {
        // Switched off at once, so the home page disappears without a visible slide.
        // SettingsToGarage turns these objects on again through bringIn.
        if (objectOf(*t).activeInHierarchy()) objectOf(*t).setActive(false);
        t->playBackward();
    }
    setObjectActive(FadeSettingPanel, true);
    forward(FadeSettingPanel);
    // Tested after DoReset, so it sees the state that the reset layout left. If SettingPanel is
    // still shown, the pause panel and minimap are not touched here.
    if (!scene::shown(pm.SettingPanel)) {
        scene::show(pm.SettingPanel, true);
        if (pm.SceneName == Kind::Play) {
            scene::show(pm.PausePanel, true);
            miniMapActive(true);
        }
    }
    for (auto& t : SettingsPage) {
        t->playForward();
        activate(*t);
        if (pm.SceneName == Kind::Play && t->hasCompletionAction) {
            Time::setTimeScale(0);
            scene::show(pm.MiniMap, false);
        }
    }
    if (pm.SceneName == Kind::Play) scene::show(pm.SettingBack, false);
    screenNum = page::SettingsPage;
    OnCompletePause();
}

// Counterpart of GarageToSettings. Time scale is set to 1 outright and not toggled, so the game
// runs again whatever the scale was on entry.
void UIAnimation::SettingsToGarage() {
    PlayManager& pm = manager();
    pm.PauseGame = false;
    Time::setTimeScale(1);
    sendOut(SettingsPage);
    backward(FadeSettingPanel);
    if (pm.SceneName == Kind::Play) {
        setObjectActive(FadeSettingPanel, false);
        miniMapActive(false);
    }
    if (completes(FadeSettingPanel)) {
        setObjectActive(FadeSettingPanel, false);
        if (pm.SceneName == Kind::Play) scene::show(pm.PausePanel, false);
    }
    bringIn(HomePage);
    screenNum = page::Home;
}

// The argument is inverted: true hides the minimap and false shows it. GarageToSettings passes
// true when the pause page covers the road, and SettingsToGarage passes false on the way back.
void UIAnimation::miniMapActive(bool Active) { scene::show(manager().MiniMap, !Active); }

// A toggle, so the result depends on the scale at the call: 0 becomes 1, and any other value, such
// as 1 or 0.5, becomes 0.
void UIAnimation::OnCompletePause() { Time::setTimeScale(Time::timeScale() == 0.0f ? 1.0f : 0.0f); }

// Opens no page: it calls for an ad and raises the free-coin prompt. The city map itself is opened
// by GarageToMap, which ModeSelectNum(1) calls.
void UIAnimation::GarageToCityMap() {
    AgreementHealth::ADCallNative();
    manager().FreeCoinPromptActive(true);
}

void UIAnimation::GarageToModeSelect() { ModeSelectActive(true); }

void UIAnimation::ModeSelectActive(bool active) { scene::show(manager().ModeSelectPanel, active); }

void UIAnimation::ModeSelectNum(int Num) {
    AgreementHealth::ADCallNative();
    manager().ModeSelectNum = Num;
    // Saved before the switch, so even a number without its own case is stored. MapSelection reads
    // this key in the play scene and skips its saved city when the value is 2.
    Prefs::setInt("FreeMode", Num);
    switch (Num) {
        case 1:
            ModeSelectActive(false);
            GarageToMap();
            break;
        case 2:
            // The reward index is set before the ad is requested. The mode panel stays open here;
            // FreeModeSelected is what closes it and loads the drive.
            AdsExample::instance->buttonIndexShow(reward::FreeDrive);
            AdsExample::instance->ShowRewardedAd();
            break;
        case 3:
            ModeSelectActive(false);
            CityMapToGarage();
            break;
        default:
            // An unknown number keeps the mode panel up while the home page returns behind it.
            ModeSelectActive(true);
            CityMapToGarage();
            break;
    }
}

void UIAnimation::FreeModeSelected() {
    ModeSelectActive(false);
    PlayManager& pm = manager();
    // The city is chosen before the scene changes, and MapSelection leaves that choice alone on
    // arrival while FreeMode is 2.
    pm.CitySelected(Random::range(0, 3));
    pm.PanelSettings(layout::Loading);
    pm.SceneThree();
}

void UIAnimation::GarageToMap() {
    scene::show(manager().CityMapPanel, true);
    sendOut(HomePage);
    setObjectActive(FadePanel, true);
    forward(FadePanel);
    if (completes(FadePanel)) setObjectActive(FadePanel, false);
    bringIn(CityMap);
    screenNum = page::CityMap;
}

// Also used by ModeSelectNum to return home when the map may never have been opened. CityMapPanel
// is hidden only if FadePanel has a completion action.
void UIAnimation::CityMapToGarage() {
    sendOut(CityMap);
    setObjectActive(FadePanel, true);
    forward(FadePanel);
    if (completes(FadePanel)) {
        setObjectActive(FadePanel, false);
        scene::show(manager().CityMapPanel, false);
    }
    bringIn(HomePage);
    screenNum = page::Home;
}

void UIAnimation::ExitMenuToGarage() {
    DoReset();
    backward(FadeSettingPanel);
    if (completes(FadeSettingPanel)) setObjectActive(FadeSettingPanel, false);
    // Puts back the layout that DoReset has just cleared, so it has to follow the reset. A scene
    // without a case keeps the empty layout.
    switch (manager().SceneName) {
        case Kind::Home:
            manager().PanelSettings(layout::TruckShowroom);
            break;
        case Kind::Garage:
            manager().PanelSettings(layout::Garage);
            break;
        case Kind::Play:
            manager().PanelSettings(layout::DrivingStart);
            break;
    }
    bringIn(HomePage);
    screenNum = page::Home;
}

void UIAnimation::GameToJobPage() {
    sendOut(HomePage);
    scene::show(manager().JobPanel, true);
    for (auto& t : JobPage) t->playForward();
    // The first tween stands for the whole page. The empty test must come first, since front() on
    // an empty vector is undefined.
    if (!JobPage.empty() && JobPage.front()->hasCompletionAction) scene::show(manager().JobPanel, false);
    screenNum = page::JobPage;
}

void UIAnimation::JobPageToGame() {
    PlayManager& pm = manager();
    sendOut(JobPage);
    scene::show(pm.JobPanel, false);
    scene::show(pm.PlayPanel, true);
    scene::show(pm.MinMapObj, true);
    for (auto& t : HomePage) t->playForward();
    screenNum = page::Home;
}

void UIAnimation::CompleteJob() {
    scene::show(manager().CompletePanel, true);
    for (auto& t : JobCompletePage) t->playForward();
    sendOut(HomePage);
    screenNum = page::JobComplete;
}

void UIAnimation::CompleteToGame() {
    PlayManager& pm = manager();
    scene::show(pm.CompletePanel, false);
    sendOut(JobCompletePage);
    scene::show(pm.PlayPanel, true);
    scene::show(pm.MinMapObj, true);
    for (auto& t : HomePage) {
        // Forced on, because the home objects may be inactive by the time the completion page
        // closes.
        objectOf(*t).setActive(true);
        t->playForward();
    }
    screenNum = page::Home;
}

void UIAnimation::NoAdPromptAnimate() {
    for (auto& t : FreeCoinPage) t->restart();
}

// The strings are independent of the C++ names: renaming a member leaves its registered name as it
// was, and whatever looks it up by string still needs the old one.
void UIAnimation::reflect(TypeBuilder<UIAnimation>& t) {
    t.field("FadePanel", &UIAnimation::FadePanel);
    t.field("FadePanelReverce", &UIAnimation::FadePanelReverce);
    t.field("HomePage", &UIAnimation::HomePage);
    t.field("InfoPanel", &UIAnimation::InfoPanel);
    t.field("SettingsPage", &UIAnimation::SettingsPage);
    t.field("FadeSettingPanel", &UIAnimation::FadeSettingPanel);
    t.field("CityMap", &UIAnimation::CityMap);
    t.field("JobPage", &UIAnimation::JobPage);
    t.field("JobCompletePage", &UIAnimation::JobCompletePage);
    t.field("ExitMenu", &UIAnimation::ExitMenu);
    t.field("FreeCoinPage", &UIAnimation::FreeCoinPage);
    t.field("ModeSelectPage", &UIAnimation::ModeSelectPage);
    t.field("screenNum", &UIAnimation::screenNum);
    t.method("GameStart", &UIAnimation::GameStart);
    t.method("HomeToPage", &UIAnimation::HomeToPage);
    t.method("PageToHome", &UIAnimation::PageToHome);
    t.method("DoReset", &UIAnimation::DoReset);
    t.method("ExitOnButton", &UIAnimation::ExitOnButton);
    t.method("InfoActive", &UIAnimation::InfoActive);
    t.method("GarageToSettings", &UIAnimation::GarageToSettings);
    t.method("SettingsToGarage", &UIAnimation::SettingsToGarage);
    t.method("miniMapActive", &UIAnimation::miniMapActive);
    t.method("OnCompletePause", &UIAnimation::OnCompletePause);
    t.method("GarageToCityMap", &UIAnimation::GarageToCityMap);
    t.method("GarageToModeSelect", &UIAnimation::GarageToModeSelect);
    t.method("ModeSelectActive", &UIAnimation::ModeSelectActive);
    t.method("ModeSelectNum", &UIAnimation::ModeSelectNum);
    t.method("FreeModeSelected", &UIAnimation::FreeModeSelected);
    t.method("GarageToMap", &UIAnimation::GarageToMap);
    t.method("CityMapToGarage", &UIAnimation::CityMapToGarage);
    t.method("ExitMenuToGarage", &UIAnimation::ExitMenuToGarage);
    t.method("GameToJobPage", &UIAnimation::GameToJobPage);
    t.method("JobPageToGame", &UIAnimation::JobPageToGame);
    t.method("CompleteJob", &UIAnimation::CompleteJob);
    t.method("CompleteToGame", &UIAnimation::CompleteToGame);
    t.method("NoAdPromptAnimate", &UIAnimation::NoAdPromptAnimate);
}

}  // namespace hl
