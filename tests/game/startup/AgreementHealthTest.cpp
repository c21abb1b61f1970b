/*
 * Drives the start-up scene through a small world of three scenes, from the agreement over the
 * health notice to the first game scene. Time passes only through ticks, so the waits can be
 * checked to a fraction of a second. Acceptance is read from the stored preferences, and a carrier
 * object takes the music and the advert timer along into the next scene. The timer manager, the
 * log, the preferences and the carrier reference are shared by all tests, so the fixture resets
 * them before a scene is loaded. Advert requests are counted from their log lines.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Text.h"
#include "game/CameraTimerStartupTypes.h"
#include "game/startup/AgreementHealth.h"
#include "game/startup/PrivacyContent.h"
#include "game/timers/TimerMgr.h"
#include "game/timers/TimerRunCode.h"

namespace hl {
namespace {

// Must match the logged line exactly. If the text drifts apart, the count stays at zero and the
// checks that expect no request pass without proving anything.
constexpr const char* kAdvertLine = "调用双生广告";

// Scene 0 is the start-up scene, 1 an unused slot, 2 the first game scene.
struct StartupFixture : ::testing::Test {
    World w;
    // The scene builder reads this when the scene is loaded, so a test can change it after SetUp,
    // as long as it does so before loadSceneNow.
    std::string musicClip = "BackgroundMusic";

    void SetUp() override {
        registerCameraTimerStartupTypes();
        Log::setEcho(false);
        Log::clear();
        Prefs::openInMemory();
        TimerMgr::Instance().reset();
        // The reference is static and outlives each test's world. Start-up builds the carrier once
        // per run, so every test has to begin without one.
        AgreementHealth::ad_Obj30SRun.reset();
        w.makeCurrent();
        // The order of these three calls gives the scenes their indices, and the tests rely on the
        // game scene being number 2.
        w.sceneList().addBuilder("startup", [this](World& world) {
            GameObject& canvas = world.createObject("canvas");
            GameObject& agree = world.createObject("agreement", &canvas);
            GameObject& privacy = world.createObject("privacy", &agree);
            privacy.addComponent<Text>();
            GameObject& health = world.createObject("health", &canvas);
            // Both panels are up as authored; the start-up decides.
            auto& a = world.createObject("startup").addComponent<AgreementHealth>();
            a.m_agreeGo = &agree;
            a.m_healthGo = &health;
            a.c_privacyText = privacy.getComponent<Text>();
            a.bGmusicClip = musicClip;
        });
        w.sceneList().addBuilder("unused", [](World& world) { world.createObject("unused-scene"); });
        w.sceneList().addBuilder("home", [](World& world) { world.createObject("home-scene"); });
    }
    void TearDown() override {
        TimerMgr::Instance().reset();
        Log::setEcho(true);
    }

    bool shown(const char* name) {
        // A missing object counts as not shown, so a false result doesn't prove that the panel
        // exists.
        GameObject* o = w.findAnyByName(name);
        return o && o->activeInHierarchy();
    }
    int advertRequests() {
        int n = 0;
        for (auto& l : Log::lines())
            if (l.text == kAdvertLine) ++n;
        return n;
    }
    void run(double seconds, double step = 0.05) {
        // The small margin keeps rounding in the summed steps from adding a tick: run(1.0) makes
        // 20 ticks of 0.05 s. A time that is no whole number of steps is rounded up to the next
        // tick.
        for (double t = 0; t < seconds - 1e-9; t += step) w.tick(step);
    }
    AgreementHealth* startup() { return w.findFirst<AgreementHealth>(true); }
};

TEST_F(StartupFixture, AFreshStoreShowsTheAgreementFirstAndNothingElseHappensUntilAgree) {
    w.loadSceneNow(0);
    run(1.0);
    EXPECT_TRUE(shown("agreement"));
    EXPECT_FALSE(shown("health"));
    EXPECT_EQ(w.findAnyByName("privacy")->getComponent<Text>()->text, PrivacyContent::str);
    // The carrier and its music are there, but no advert is armed.
    ASSERT_NE(w.findAnyByName("AdAndMusic"), nullptr);
    EXPECT_FALSE(TimerMgr::Instance().contains(AgreementHealth::kAdvertTimer));
    run(60.0, 0.5);
    // A minute covers two advert periods, so a timer armed too early would have shown up here.
    EXPECT_EQ(advertRequests(), 0);
    EXPECT_EQ(w.activeSceneIndex(), 0);  // no load of the game scene either
    EXPECT_FALSE(Prefs::hasKey(AgreementHealth::key_agre));

    Registry::call(*startup(), "Onclick_Decline");
    run(1.0);
    // Declining changes nothing: the panel stays up and the same scene goes on waiting for an
    // answer.
    EXPECT_TRUE(shown("agreement"));
    EXPECT_EQ(w.activeSceneIndex(), 0);

    Registry::call(*startup(), "Onclick_Agree");
    EXPECT_EQ(Prefs::getInt(AgreementHealth::key_agre), 1);
    EXPECT_FALSE(shown("agreement"));
    EXPECT_TRUE(shown("health"));
    // 0.1 s of game time, then the load of scene list position 2 in the
    // background; the start-up scene and its notice stay until it is ready
    // and the notice has been up 2 s, whatever is pressed meanwhile.
    w.tick(0.05);
    EXPECT_EQ(w.activeSceneIndex(), 0);
    run(1.8);
    // The ticks since "agree" add up to 1.9 s here, just short of the notice's 2 s, and the key
    // press must not cut that short. The next 0.25 s passes the limit.
    w.input().tapKey("space");
    w.tick(0.05);
    EXPECT_EQ(w.activeSceneIndex(), 0);
    EXPECT_TRUE(shown("health")) << "up long enough to read";
    run(0.25);
    EXPECT_EQ(w.activeSceneIndex(), 2);
    EXPECT_NE(w.findByName("home-scene"), nullptr);
    EXPECT_NE(w.findByName("AdAndMusic"), nullptr);  // the carrier came along

    // The advert timer counts from "agree": 30 s of game time, then every 30 s.
    run(27.0, 0.5);
    // About 29.15 s have passed since "agree". The next 1.5 s crosses 30 s for the first request,
    // and another 30 s crosses 60 s for the second.
    EXPECT_EQ(advertRequests(), 0);
    run(1.5, 0.5);
    EXPECT_EQ(advertRequests(), 1);
    run(30.0, 0.5);
    EXPECT_EQ(advertRequests(), 2);
}

TEST_F(StartupFixture, OnceAcceptedALaunchGoesStraightToTheNoticeAndTheLoad) {
    Prefs::setInt(AgreementHealth::key_agre, 1);
    w.loadSceneNow(0);
    w.tick(0.02);
    EXPECT_FALSE(shown("agreement"));
    EXPECT_TRUE(shown("health"));
    EXPECT_TRUE(TimerMgr::Instance().contains(AgreementHealth::kAdvertTimer));
    // With the first tick this makes 1.52 s, still under the 2 s of the notice. The 0.7 s that
    // follows takes it to 2.22 s.
    run(1.5);
    EXPECT_EQ(w.activeSceneIndex(), 0) << "the notice stays up 2 s";
    run(0.7);
    EXPECT_EQ(w.activeSceneIndex(), 2);
    run(30.0, 0.5);
    EXPECT_EQ(advertRequests(), 1);
}

TEST_F(StartupFixture, TheCarrierIsBuiltOncePerRunWithItsMusicDriverAndTimer) {
    Prefs::setInt(AgreementHealth::key_agre, 1);
    w.loadSceneNow(0);
    run(0.5);
    GameObject* carrier = w.findAnyByName("AdAndMusic");
    ASSERT_NE(carrier, nullptr);
    EXPECT_EQ(AgreementHealth::ad_Obj30SRun.get(), carrier);
    auto* music = carrier->getComponent<AudioSource>();
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(music->loop);
    EXPECT_EQ(music->clip, "BackgroundMusic");

    // The start-up scene a second time: notice and load again, nothing doubled.
    w.loadSceneNow(0);
    // The first visit was cut off after 0.5 s, before its notice had run out, so the full wait is
    // needed again.
    run(2.2);
    EXPECT_EQ(w.activeSceneIndex(), 2);
    int carriers = 0;
    for (auto& o : w.objects())
        if (o->name == "AdAndMusic" && !o->isDestroyed()) ++carriers;
    EXPECT_EQ(carriers, 1);
    // A second driver would advance the shared timer twice a frame and double the rate of
    // requests.
    EXPECT_EQ(w.findAll<TimerRunCode>(true).size(), 1u);
    EXPECT_EQ(w.findAll<AudioSource>(true).size(), 1u);
    EXPECT_EQ(TimerMgr::Instance().size(), 1u);
    // One driver: one request per 30 s, not two.
    run(30.0, 0.5);
    EXPECT_EQ(advertRequests(), 1);
}

TEST_F(StartupFixture, WithoutAClipTheLineIsWrittenOnceAndTheAdvertsStillRun) {
    musicClip.clear();
    Prefs::setInt(AgreementHealth::key_agre, 1);
    w.loadSceneNow(0);
    run(0.5);
    w.loadSceneNow(0);
    run(0.5);
    int lines = 0;
    for (auto& l : Log::lines())
        if (l.text == "bGmusicClip  is null") ++lines;
    // Start-up ran twice, but the missing clip is reported only on the run that builds the
    // carrier.
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(w.findAll<AudioSource>(true).size(), 0u);
    run(30.0, 0.5);
    EXPECT_EQ(advertRequests(), 1);
}

TEST_F(StartupFixture, APausedGameHoldsTheNoticeWaitAndTheAdvertTimer) {
    Prefs::setInt(AgreementHealth::key_agre, 1);
    w.loadSceneNow(0);
    w.setTimeScale(0);
    // Five seconds of ticks would be more than enough for the notice, but at time scale 0 none of
    // them count.
    run(5.0, 0.5);
    EXPECT_EQ(w.activeSceneIndex(), 0);
    w.setTimeScale(1);
    run(2.2);
    EXPECT_EQ(w.activeSceneIndex(), 2);
    run(10.0, 0.5);
    w.setTimeScale(0);
    run(100.0, 0.5);
    // Only 12.2 s of game time have passed. Had the 100 paused seconds counted, three requests
    // would be logged by now.
    EXPECT_EQ(advertRequests(), 0);
    w.setTimeScale(1);
    // This brings game time to 32.7 s, past the first 30 s mark and well before the second.
    run(20.5, 0.5);
    EXPECT_EQ(advertRequests(), 1);
}

TEST_F(StartupFixture, AgreeingTwiceAsksForTheGameSceneAgain) {
    w.loadSceneNow(0);
    w.tick(0.02);
    Registry::call(*startup(), "Onclick_Agree");
    Registry::call(*startup(), "Onclick_Agree");
    // The second press must not add another advert timer beside the first, and the game scene
    // still has to come up on time.
    EXPECT_EQ(TimerMgr::Instance().size(), 1u);
    run(2.2);
    EXPECT_EQ(w.activeSceneIndex(), 2);
}

}  // namespace
}  // namespace hl
