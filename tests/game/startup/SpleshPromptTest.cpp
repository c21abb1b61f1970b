/*
 * Checks when SpleshPrompt hides its overlay and what it leaves in the preferences. The splash
 * scene holds an overlay and a prompt that points to it; the cases load it, set the advert
 * availability or the countdown, and run a frame. The static startup flag and the preferences
 * outlast a scene, so the fixture sets both before each case.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "game/CameraTimerStartupTypes.h"
#include "game/startup/SpleshPrompt.h"
#include "services/PlatformServices.h"

namespace hl {
namespace {

struct SplashFixture : ::testing::Test {
    World w;
    void SetUp() override {
        registerCameraTimerStartupTypes();
        Log::setEcho(false);
        Log::clear();
        Prefs::openInMemory();
        w.makeCurrent();
        // The flag lasts across scene loads and cases; left true, the next case would not begin as
        // a first scene.
        SpleshPrompt::startup = false;
        w.sceneList().addBuilder("splash", [](World& world) {
            GameObject& overlay = world.createObject("overlay");
            world.createObject("splash").addComponent<SpleshPrompt>().splashScreen = &overlay;
        });
        w.sceneList().addBuilder("empty", [](World&) {});
    }
    void TearDown() override { Log::setEcho(true); }
    bool overlayShown() { return w.findAnyByName("overlay")->activeSelf(); }
};

TEST_F(SplashFixture, TheFirstSceneHidesTheOverlayAtItsFirstFrameAndLaterScenesStartHidden) {
    PlatformServices::current().setAdvertsAvailable(false);  // the readiness branch stays out of it
    w.loadSceneNow(0);
    EXPECT_TRUE(overlayShown());
    w.tick(0.02);
    EXPECT_FALSE(overlayShown());
    EXPECT_TRUE(SpleshPrompt::startup);
    EXPECT_EQ(Prefs::getInt("Splashads"), 1);
    EXPECT_TRUE(Log::containsSince(0, "Splash:0"));

    size_t mark = Log::mark();
    w.loadSceneNow(0);  // the old prompt is destroyed: its key goes back to 0
    EXPECT_EQ(Prefs::getInt("Splashads"), 0);
    w.tick(0.02);
    EXPECT_FALSE(overlayShown());
    EXPECT_TRUE(Log::containsSince(mark, "Splash:0"));
    w.loadSceneNow(1);
    // The empty scene has no prompt, so the key reads 0 once the second prompt is gone too.
    EXPECT_EQ(Prefs::getInt("Splashads"), 0);
}

TEST_F(SplashFixture, ARewardedAdvertThatIsReadyHidesTheOverlay) {
    PlatformServices::current().setAdvertsAvailable(true);
    w.loadSceneNow(0);
    auto* s = w.findFirst<SpleshPrompt>();
    s->timer = 100.0f;  // the countdown alone would keep it up
    w.tick(0.02);
    EXPECT_FALSE(overlayShown());
    EXPECT_EQ(Prefs::getInt("Splashads"), 1);
}

TEST_F(SplashFixture, TheAnswersSettleTheRunWithoutHidingTheOverlay) {
    PlatformServices::current().setAdvertsAvailable(false);
    w.loadSceneNow(0);
    auto* s = w.findFirst<SpleshPrompt>();
    s->timer = 100.0f;
    w.tick(0.02);
    ASSERT_TRUE(overlayShown());
    Registry::call(*s, "Nothanks");
    w.tick(0.02);
    EXPECT_TRUE(overlayShown());
    EXPECT_TRUE(SpleshPrompt::startup);
    // Hiding the overlay writes 1 and destroying the prompt writes 0; neither has happened yet, so
    // the key does not exist.
    EXPECT_FALSE(Prefs::hasKey("Splashads"));
}

}  // namespace
}  // namespace hl
