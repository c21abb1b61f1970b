// Page transitions: which panels they show, the page they record, and what
// they do to game time.
#include <gtest/gtest.h>

#include "../PlayScene.h"
#include "engine/tween/TweenAnimation.h"
#include "game/startup/AdsExample.h"

namespace hl::test {
namespace {

// The menus under test, with two tween panels on each page so that a page is more than a single
// object. ui refers into s, and members are initialised in declaration order, so s must stay
// declared above ui.
struct Menus {
    PlayScene s;
    UIAnimation& ui;
    TweenAnimation* fadeSetting = nullptr;
    std::vector<TweenAnimation*> settings;
    std::vector<TweenAnimation*> home;

    // settingsComplete sets the completion flag on the second settings panel alone; the first
    // stays without it. The kind has to be chosen here because the play scene takes its options at
    // construction.
    explicit Menus(PlayManager::SceneNameType kind, bool settingsComplete = false)
        : s([&] {
              PlaySceneOptions o;
              o.kind = kind;
              return o;
          }()),
          ui(*s.anim) {
        auto tween = [&](const std::string& name) {
            GameObject& g = s.world.createObject(name, s.canvas);
            return &g.addComponent<TweenAnimation>();
        };
        ui.FadePanel = tween("Fade");
        fadeSetting = tween("FadeSetting");
        ui.FadeSettingPanel = fadeSetting;
        for (int i = 0; i < 2; ++i) {
            home.push_back(tween("Home" + std::to_string(i)));
            ui.HomePage.push_back(home.back());
            settings.push_back(tween("Settings" + std::to_string(i)));
            settings.back()->hasCompletionAction = settingsComplete && i == 1;
            ui.SettingsPage.push_back(settings.back());
            ui.JobPage.push_back(tween("Job" + std::to_string(i)));
            ui.JobCompletePage.push_back(tween("Complete" + std::to_string(i)));
            ui.ExitMenu.push_back(tween("Exit" + std::to_string(i)));
            ui.CityMap.push_back(tween("City" + std::to_string(i)));
        }
        s.world.createObject("Ads").addComponent<AdsExample>();
        // One frame runs before a test touches the menus, so whatever the components do on their
        // first frame is already behind them.
        s.frame();
    }
};

// Garage settings record page 2 and set the time scale to 0 together with PauseGame. The way back
// has to undo all three, or the garage would stay frozen.
TEST(UIAnimation, SettingsPageStopsTimeInTheGarageAndTheWayBackRestartsIt) {
    Menus m(PlayManager::SceneNameType::Garage);
    m.ui.GarageToSettings();
    EXPECT_EQ(m.s.world.timeScale(), 0);
    EXPECT_TRUE(m.s.pm->PauseGame);
    EXPECT_EQ(m.ui.screenNum, 2);
    EXPECT_TRUE(m.s.shown("SettingPanel"));
    m.ui.SettingsToGarage();
    EXPECT_EQ(m.s.world.timeScale(), 1);
    EXPECT_FALSE(m.s.pm->PauseGame);
    EXPECT_EQ(m.ui.screenNum, 0);
}

// The same GarageToSettings call opens PausePanel when the scene is a play scene. Time then stops
// only when the last settings panel has no completion action; with one, the scale reads 1 after
// the call.
TEST(UIAnimation, SettingsInThePlaySceneFlipTimeByTheCompletionFlag) {
    struct Case {
        bool completion;
        float timeScale;
    } cases[] = {{false, 0}, {true, 1}};
    for (const auto& c : cases) {
        Menus m(PlayManager::SceneNameType::Play, c.completion);
        m.ui.GarageToSettings();
        EXPECT_EQ(m.s.world.timeScale(), c.timeScale) << c.completion;
        EXPECT_TRUE(m.s.shown("PausePanel"));
        EXPECT_FALSE(m.s.shown("SettingBack"));
        EXPECT_FALSE(m.s.shown("MiniMap"));
    }
}

TEST(UIAnimation, ModeSelection) {
    // Mode 2 is left out because it has a test of its own. Mode 7 shows that a number without a
    // page of its own is still stored, with the panel showing and the page code 0.
    struct Case {
        int num;
        bool panel;
        int screen;
    } cases[] = {{0, true, 0}, {1, false, 3}, {3, false, 0}, {7, true, 0}};
    for (const auto& c : cases) {
        Menus m(PlayManager::SceneNameType::Garage);
        // 9 is no code that these cases expect, so a result of 0 proves that the call wrote it.
        m.ui.screenNum = 9;
        m.ui.ModeSelectNum(c.num);
        // The default of -1 tells a stored mode 0 from a key that was never written.
        EXPECT_EQ(Prefs::getInt("FreeMode", -1), c.num);
        EXPECT_EQ(m.s.pm->ModeSelectNum, c.num);
        EXPECT_EQ(m.s.shown("ModeSelectPanel"), c.panel) << c.num;
        EXPECT_EQ(m.ui.screenNum, c.screen) << c.num;
    }
}

TEST(UIAnimation, FreeDriveGoesThroughTheRewardedRequest) {
    Menus m(PlayManager::SceneNameType::Garage);
    m.ui.screenNum = 9;
    // Opened by hand first, so that finding it hidden later proves the call closed it.
    m.s.panel("ModeSelectPanel").setActive(true);
    // No frame runs between this call and the checks, so the stored mode, the notification and the
    // loading screen all come from the call itself.
    m.ui.ModeSelectNum(2);
    EXPECT_EQ(Prefs::getInt("FreeMode"), 2);
    EXPECT_EQ(Prefs::getInt("btnindex"), 7);
    EXPECT_TRUE(m.s.shown("NoAdNotification"));
    // Free drive begins at once: a random city of the first three, the
    // loading screen, and the play scene requested.
    EXPECT_FALSE(m.s.shown("ModeSelectPanel"));
    EXPECT_TRUE(m.s.shown("LoadingScreen"));
    const int city = Prefs::getInt("SpawnPoint");
    EXPECT_GE(city, 0);
    EXPECT_LE(city, 2);
}

TEST(UIAnimation, FreeModeNeverPicksCityThree) {
    Menus m(PlayManager::SceneNameType::Garage);
    // The pick is random, hence the many draws: if city 3 were one of four equal choices, missing
    // it 200 times in a row would have a chance of about 1 in 10^25.
    for (int i = 0; i < 200; ++i) {
        m.ui.FreeModeSelected();
        EXPECT_NE(Prefs::getInt("SpawnPoint"), 3);
    }
}

// The job page records 4 and the complete page 5, and each way back records 0. Leaving the
// complete page must also leave the home panels active.
TEST(UIAnimation, JobAndCompletePagesRecordTheirCodes) {
    Menus m(PlayManager::SceneNameType::Play);
    m.ui.GameToJobPage();
    EXPECT_EQ(m.ui.screenNum, 4);
    EXPECT_TRUE(m.s.shown("JobPanel"));
    m.ui.JobPageToGame();
    EXPECT_EQ(m.ui.screenNum, 0);
    EXPECT_FALSE(m.s.shown("JobPanel"));
    EXPECT_TRUE(m.s.shown("PlayPanel"));
    m.ui.CompleteJob();
    EXPECT_EQ(m.ui.screenNum, 5);
    EXPECT_TRUE(m.s.shown("CompletePanel"));
    m.ui.CompleteToGame();
    EXPECT_EQ(m.ui.screenNum, 0);
    EXPECT_FALSE(m.s.shown("CompletePanel"));
    for (auto* t : m.home) EXPECT_TRUE(t->gameObject().activeSelf());
}

TEST(UIAnimation, BackKeyRepeatsTheExitMenuOnlyInTheGarage) {
    struct Case {
        PlayManager::SceneNameType kind;
        bool opens;
    } cases[] = {{PlayManager::SceneNameType::Garage, true},
                 {PlayManager::SceneNameType::Play, false},
                 {PlayManager::SceneNameType::Home, false}};
    for (const auto& c : cases) {
        Menus m(c.kind);
        // The key is pressed once, before the loop. The panel is closed ahead of each frame, so
        // the garage case passes only if the menu opens again in all three.
        m.s.world.input().pressKey("back");
        for (int i = 0; i < 3; ++i) {
            m.s.panel("ExitPanel").setActive(false);
            m.s.frame();
            EXPECT_EQ(m.s.shown("ExitPanel"), c.opens) << static_cast<int>(c.kind) << " frame " << i;
        }
    }
}

// Unlike SettingsToGarage, which writes 0, PageToHome leaves the code alone.
TEST(UIAnimation, PageToHomeKeepsThePageCode) {
    Menus m(PlayManager::SceneNameType::Garage);
    m.ui.screenNum = 3;
    m.ui.PageToHome();
    EXPECT_EQ(m.ui.screenNum, 3);
}

// The page code decides what comes back: 4 and 5 reopen their own panels and keep the code, while
// 0 and 2 lead to PlayPanel with code 0. Settings (2) is therefore not reopened. An unlisted code
// such as 9 stays as it is, yet the game still resumes.
TEST(ExitToGame, ReopensThePageThatWasOpenAndResumes) {
    struct Case {
        int screen;
        const char* panel;  // shown afterwards, or null
        int after;
    } cases[] = {
        {0, "PlayPanel", 0}, {2, "PlayPanel", 0}, {4, "JobPanel", 4}, {5, "CompletePanel", 5}, {9, nullptr, 9}};
    for (const auto& c : cases) {
        Menus m(PlayManager::SceneNameType::Play);
        m.s.panel("ExitPanel").setActive(true);
        // Stopped and paused by hand, so the checks below can see ExitToGame undo both.
        m.s.world.setTimeScale(0);
        m.s.pm->PauseGame = true;
        m.ui.screenNum = c.screen;
        m.s.pm->ExitToGame();
        EXPECT_FALSE(m.s.shown("ExitPanel"));
        EXPECT_EQ(m.s.world.timeScale(), 1);
        EXPECT_FALSE(m.s.pm->PauseGame);
        EXPECT_EQ(m.ui.screenNum, c.after) << c.screen;
        if (c.panel) {
            EXPECT_TRUE(m.s.shown(c.panel)) << c.screen;
        }
        EXPECT_FALSE(m.fadeSetting->gameObject().activeSelf());
    }
}

}  // namespace
}  // namespace hl::test
