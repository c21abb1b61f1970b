// Leaving scenes through the loading screen, and the return paths.
#include <gtest/gtest.h>

#include "../PlayScene.h"

namespace hl::test {
namespace {

TEST(SceneChanges, LoadingDotsStepOncePerSecond) {
    // No scene list here: the load is refused after the loading screen is up
    // and its dots started, so the scene stays and the dots can be watched.
    PlaySceneOptions o;
    o.sceneList = false;
    PlayScene s(o);
    s.frame();
    GameObject& screen = s.panel("LoadingScreen");
    // All three dots start lit, so the all-off first row can only pass if the loading routine
    // itself switches them off.
    for (int d = 0; d < 3; ++d) screen.transform().child(d)->gameObject().setActive(true);
    EXPECT_THROW(s.pm->HomeCallAfter(), ConfigError);
    EXPECT_TRUE(screen.activeSelf());
    // One row per check. The count of lit dots goes 0, 1, 2, 3 and back to 0, so the last row
    // proves the cycle wraps.
    const bool expected[5][3] = {
        {false, false, false}, {true, false, false}, {true, true, false}, {true, true, true}, {false, false, false}};
    // The half second puts each check midway between two steps, at 1.5, 2.5 and up to 5.5 seconds,
    // so frame rounding cannot push a check across a step.
    s.run(0.5f);
    for (int step = 0; step < 5; ++step) {
        s.run(1.0f);
        for (int d = 0; d < 3; ++d)
            EXPECT_EQ(screen.transform().child(d)->gameObject().activeSelf(), expected[step][d]) << step << "/" << d;
    }
}

TEST(SceneChanges, SceneThreeFromThePlaySceneEndsTheJobAndTheIntroShow) {
    PlayScene s;
    s.frame();
    // A job has to be running first, or the MissionActive check below would pass without
    // SceneThree doing anything.
    s.enterBoard(0);
    s.selectJob(0);
    s.accept();
    s.pm->SceneThree();
    EXPECT_FALSE(s.pm->MissionActive);
    EXPECT_EQ(s.pm->ShowPreview, 0);
    // The default of -1 tells a written 0 from a key that was never stored.
    EXPECT_EQ(Prefs::getInt("Preview", -1), 0);
    EXPECT_TRUE(s.shown("LoadingScreen"));
}

TEST(SceneChanges, FromTheMenusTheIntroShowPlays) {
    for (auto kind : {PlayManager::SceneNameType::Home, PlayManager::SceneNameType::Garage}) {
        PlaySceneOptions o;
        o.kind = kind;
        PlayScene s(o);
        s.frame();
        s.pm->SceneThree();
        EXPECT_EQ(Prefs::getInt("Preview"), 1);
        // Put back to 0 so that the second check can only pass if SceneTwo writes the 1 itself.
        Prefs::setInt("Preview", 0);
        s.pm->SceneTwo();
        EXPECT_EQ(Prefs::getInt("Preview"), 1);
    }
}

TEST(SceneChanges, HomeCallSetsTheDoublePromptCaseOnlyInThePlayScene) {
    struct Case {
        PlayManager::SceneNameType kind;
        int expected;
    } cases[] = {{PlayManager::SceneNameType::Play, 1}, {PlayManager::SceneNameType::Garage, 0}};
    for (const auto& c : cases) {
        PlaySceneOptions o;
        o.kind = c.kind;
        PlayScene s(o);
        s.frame();
        s.pm->HomeCall();
        EXPECT_EQ(s.pm->DoublePromptCase, c.expected);
        EXPECT_EQ(s.world.timeScale(), 1);
    }
}

TEST(SceneChanges, SceneOnePaintsTheMainCameraBlack) {
    PlayScene s;
    // The camera exists and carries its tag before the first frame, so it is there for a lookup
    // made at start as well as for one made by the call.
    GameObject& cam = s.world.createObject("Main Camera");
    cam.tag = "MainCamera";
    Camera& c = cam.addComponent<Camera>();
    s.frame();
    s.pm->SceneOne();
    EXPECT_EQ(c.clearFlags, CameraClearFlags::SolidColor);
    EXPECT_EQ(c.backgroundColor, (Color{0, 0, 0, 1}));
}

TEST(SceneChanges, GameContinueResumes) {
    PlayScene s;
    s.frame();
    s.pm->PanelSettings(4);
    s.pm->GameContinue();
    EXPECT_EQ(s.world.timeScale(), 1);
    EXPECT_FALSE(s.pm->PauseGame);
}

}  // namespace
}  // namespace hl::test
