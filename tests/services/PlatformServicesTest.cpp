/*
 * Runs the platform layer inside a World, frame by frame: adverts on a single card, rewards for
 * subscribed listeners, links to service pages, the loading panel and the log canvas. The fixture
 * configures one-second adverts and switches interstitial pacing off, and run() ticks the world
 * until a card has ended or is still partway. Rewards arrive during those ticks and not inside the
 * request, so callbacks are counted after run(). Requests that are dropped or refused are
 * recognised by the text logged since a mark.
 */
#include "services/PlatformServices.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace hl {
namespace {

// Stands for a scene behaviour that listens for rewards while it lives.
struct RewardListenerBehaviour : Behaviour {
    // Owned by the component, so the subscription ends when the component is destroyed; no
    // explicit reset is needed.
    Subscription reward;
    int* calls = nullptr;
};

struct PlatformServicesTest : ::testing::Test {
    void SetUp() override {
        Log::setEcho(false);
        ServiceSettings s;
        // The run() lengths below rest on this second: 0.9 stops short of the end, 1.2 passes it.
        s.advertSeconds = 1.0f;
        s.moreGamesUrl = "https://example.org/more";
        s.privacyPolicyUrl = "http://example.org/privacy";
        // Neither http nor https, so the service pages test can expect a refusal for this link
        // while the two above open.
        s.customerServiceUrl = "javascript:alert(1)";
        ps().configure(s);
        ps().setInterstitialPacing(0, 0);  // the pacing has its own test
    }
    World world;
    PlatformServices& ps() { return world.system<PlatformServices>(); }
    // Ticks in equal steps of unscaled time; zero or negative `seconds` makes no tick at all.
    void run(double seconds, double step = 0.1) {
        // Adding 0.1 nine times gives slightly less than 0.9, so a plain comparison would allow a
        // tenth tick and bring a one-second advert to its end. The 1e-9 stops run(0.9) after nine.
        for (double t = 0; t < seconds - 1e-9; t += step) world.tick(step);
    }
};

TEST_F(PlatformServicesTest, AWatchedRewardedVideoPaysEachListenerOnceOnALaterFrame) {
    std::vector<RewardEvent> a, b;
    // The handle must be kept in a variable: once it is destroyed the listener is gone.
    Subscription sa = ps().onReward([&](const RewardEvent& e) { a.push_back(e); });
    Subscription sb = ps().onReward([&](const RewardEvent& e) { b.push_back(e); });
    ps().showRewardedVideo("VideoExcitation");
    EXPECT_TRUE(ps().card().shown);
    EXPECT_TRUE(ps().card().rewarded);
    EXPECT_TRUE(a.empty()) << "paid inside the request";
    run(0.9);
    EXPECT_TRUE(a.empty()) << "paid before the end";
    // Brings the total to 1.1 s, past the advert's one second, so the reward falls within these
    // two ticks.
    run(0.2);
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(a[0].argument, "VideoExcitation");
    EXPECT_FALSE(ps().card().shown);
    // Three more seconds with no new request: the finished card must not pay again.
    run(3);
    EXPECT_EQ(a.size(), 1u) << "paid twice for one video";
    // A second video pays once more.
    ps().showRewardedVideo("VideoExcitation");
    run(1.2);
    EXPECT_EQ(a.size(), 2u);
}

TEST_F(PlatformServicesTest, ClosingTheCardEarlyPaysNothing) {
    int calls = 0;
    Subscription s = ps().onReward([&](const RewardEvent&) { ++calls; });
    ps().showRewardedVideo("VideoExcitation");
    run(0.5);
    ps().closeAdvert();
    EXPECT_FALSE(ps().card().shown);
    // Runs well past the moment the video would have ended, so a reward that was merely delayed
    // would show up too.
    run(3);
    EXPECT_EQ(calls, 0);
}

TEST_F(PlatformServicesTest, ARewardedVideoRunsToItsEndWhileTheGameIsPaused) {
    int calls = 0;
    Subscription s = ps().onReward([&](const RewardEvent&) { ++calls; });
    // Scaled time now stands still while the ticks still carry 0.1 s each, so the card can only
    // end if its countdown uses unscaled time.
    world.setTimeScale(0);
    ps().showRewardedVideo("VideoExcitation");
    run(1.2);
    EXPECT_EQ(calls, 1);
}

// Three ways of leaving are tried: an explicit reset, a handle going out of scope, and the
// destruction of the component that holds the handle. A fourth listener stays, to prove that the
// reward was really sent.
TEST_F(PlatformServicesTest, ListenersThatLeftAreNeverCalled) {
    int kept = 0, resetCalls = 0, movedAwayCalls = 0, componentCalls = 0;
    Subscription keep = ps().onReward([&](const RewardEvent&) { ++kept; });
    Subscription reset = ps().onReward([&](const RewardEvent&) { ++resetCalls; });
    reset.reset();
    {
        Subscription scoped = ps().onReward([&](const RewardEvent&) { ++movedAwayCalls; });
    }
    GameObject& holder = world.createObject("rewards");
    auto& listener = holder.addComponent<RewardListenerBehaviour>();
    listener.reward = ps().onReward([&](const RewardEvent&) { ++componentCalls; });
    world.destroy(holder);
    world.tick(0.1);  // the holder goes at the end of this frame

    // Counted before the video starts: the listeners are already removed by now, not just skipped
    // when the reward is sent.
    EXPECT_EQ(ps().rewardListenerCount(), 1u);
    ps().showRewardedVideo("VideoExcitation");
    run(1.2);
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(resetCalls, 0);
    EXPECT_EQ(movedAwayCalls, 0);
    EXPECT_EQ(componentCalls, 0);
}

TEST_F(PlatformServicesTest, AListenerMayRemoveAnotherWhileTheNotificationRuns) {
    int second = 0, first = 0;
    // Declared ahead of s1 because the first callback captures it by reference; it is filled in
    // below, before any reward can run.
    Subscription s2;
    // Subscribed first and called first. It removes a listener that is still waiting for this same
    // reward, and then itself while its own callback is running, so the notification loop has to
    // cope with both.
    Subscription s1 = ps().onReward([&](const RewardEvent&) {
        ++first;
        s2.reset();
        s1.reset();  // and itself
    });
    s2 = ps().onReward([&](const RewardEvent&) { ++second; });
    ps().showRewardedVideo("VideoExcitation");
    run(1.2);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(ps().rewardListenerCount(), 0u);
}

TEST(PlatformServicesLifetime, AHandleOutlivingItsWorldIsHarmless) {
    Log::setEcho(false);
    // Declared outside the block so that it outlives the World, and with it the list it was
    // registered in.
    Subscription s;
    {
        World w;
        s = w.system<PlatformServices>().onReward([](const RewardEvent&) {});
        EXPECT_TRUE(s.active());
    }
    EXPECT_FALSE(s.active());
    // A reset after the world has gone must do nothing; it may not reach for the destroyed layer.
    s.reset();
}

TEST_F(PlatformServicesTest, NoInterstitialWhileADeliveryJobIsUnderWay) {
    // Only lines logged after the mark are searched, so earlier messages cannot satisfy the check.
    size_t mark = Log::mark();
    ps().jobStarted();
    ps().showInterstitial();
    EXPECT_FALSE(ps().card().shown);
    EXPECT_TRUE(Log::containsSince(mark, "interstitial dropped"));
    ps().jobEnded();
    ps().showInterstitial();
    EXPECT_TRUE(ps().card().shown);
    EXPECT_FALSE(ps().card().rewarded);
    run(1.2);
    EXPECT_FALSE(ps().card().shown) << "an interstitial closes itself when it ran out";
    // A rewarded video is the player's own choice and may run during a job.
    ps().jobStarted();
    ps().showRewardedVideo("VideoExcitation");
    EXPECT_TRUE(ps().card().shown);
}

// Interstitials come between plays: not in the play scene, not in the run's
// first two minutes, and not twice within three; each dropped one says why.
TEST_F(PlatformServicesTest, InterstitialsArePacedAndKeptOutOfThePlayScene) {
    // Puts back the real limits, which SetUp had set to zero.
    ps().setInterstitialPacing(PlatformServices::kQuietStartSeconds, PlatformServices::kInterstitialSpacingSeconds);
    struct Step {
        double at;  // seconds of the run
        bool inPlay;
        bool shown;
        const char* why;
    };
    // The times sit on either side of each limit. 121 is past the quiet start, so only the play
    // scene can be the reason. The card shown at 122 blocks 301, which is 179 s later; 303 is 181
    // s later and fails for the play scene alone; 304 succeeds.
    const Step steps[] = {
        {1, false, false, "none in its first 120 s"},    {119, false, false, "none in its first 120 s"},
        {121, true, false, "the play scene is showing"}, {122, false, true, ""},
        {200, false, false, "one every 180 s at most"},  {301, false, false, "one every 180 s at most"},
        {303, true, false, "the play scene is showing"}, {304, false, true, ""},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.at);
        // `at` counts from the start of the run, so only the remainder is ticked: from 122 to 200
        // that is 78 s, or 156 half-second steps.
        run(st.at - world.unscaledTime(), 0.5);
        if (st.inPlay) ps().playSceneStarted();
        // A fresh mark for each step, since neighbouring steps can expect the same reason.
        const size_t mark = Log::mark();
        ps().showInterstitial();
        EXPECT_EQ(ps().card().shown, st.shown);
        if (!st.shown) {
            EXPECT_TRUE(Log::containsSince(mark, "interstitial dropped: "));
            EXPECT_TRUE(Log::containsSince(mark, st.why)) << st.why;
        }
        ps().closeAdvert();
        ps().sceneUnloaded();  // the play scene, if it was up, is left
    }
}

TEST_F(PlatformServicesTest, ASceneLoadEndsTheJob) {
    ps().jobStarted();
    // Without this call the interstitial below would be dropped, because the job was never ended
    // by jobEnded().
    ps().sceneUnloaded();
    ps().showInterstitial();
    EXPECT_TRUE(ps().card().shown);
}

TEST_F(PlatformServicesTest, OneCardAtATimeAndReadinessFollowsIt) {
    EXPECT_TRUE(ps().isAdReady("rewardedVideo"));
    EXPECT_FALSE(ps().isAdReady("bannerVideo"));
    ps().showInterstitial();
    EXPECT_FALSE(ps().isAdReady("rewardedVideo"));
    // The number tells one card from the next: if it is unchanged after the second request, the
    // card was not replaced.
    uint64_t first = ps().card().number;
    int calls = 0;
    Subscription s = ps().onReward([&](const RewardEvent&) { ++calls; });
    ps().showRewardedVideo("VideoExcitation");  // dropped: the interstitial is up
    EXPECT_EQ(ps().card().number, first);
    EXPECT_FALSE(ps().card().rewarded);
    run(1.2);
    // The interstitial ran out without paying, and the dropped video was not queued to follow it.
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(ps().isAdReady("rewardedVideo"));

    ps().setAdvertsAvailable(false);
    EXPECT_FALSE(ps().isAdReady("rewardedVideo"));
    ps().showRewardedVideo("VideoExcitation");
    ps().showInterstitial();
    EXPECT_FALSE(ps().card().shown);
}

TEST_F(PlatformServicesTest, ServicePagesOpenOnlyWebLinksFromTheSettings) {
    ps().openMoreGames();
    ps().openPrivacyPolicy();
    // Taken after the two accepted links, so the refusal can only belong to the customer service
    // page.
    size_t mark = Log::mark();
    ps().openCustomerService();
    EXPECT_TRUE(Log::containsSince(mark, "refused"));
    std::vector<std::string> expected = {"https://example.org/more", "http://example.org/privacy"};
    EXPECT_EQ(world.application().openedUrls(), expected);

    // A second world is used because the fixture's layer already has its links and its list of
    // opened pages.
    World bare;  // default settings: no links at all
    mark = Log::mark();
    bare.system<PlatformServices>().configure(ServiceSettings{});
    bare.system<PlatformServices>().openPrivacyPolicy();
    EXPECT_TRUE(bare.application().openedUrls().empty());
    EXPECT_TRUE(Log::containsSince(mark, "no link"));
}

TEST_F(PlatformServicesTest, LoadingPanelAndLogCanvasSwitchOff) {
    ServiceSettings s;
    s.logCanvas = true;
    ps().configure(s);
    ps().showLoadingPanel();
    // Requested only to produce a log line; it comes after the panel call, so its text is expected
    // in the last line.
    ps().showInterstitial();
    EXPECT_TRUE(ps().logCanvasOn());
    ASSERT_FALSE(ps().logLines().empty());
    EXPECT_NE(ps().logLines().back().find("interstitial"), std::string::npos);
    ps().hideLoadingPanel();
    ps().switchOffLogCanvas();
    EXPECT_FALSE(ps().loadingPanelShown());
    EXPECT_FALSE(ps().logCanvasOn());
}

TEST_F(PlatformServicesTest, CurrentIsTheLayerOfTheCurrentWorld) {
    world.makeCurrent();
    EXPECT_EQ(&PlatformServices::current(), &ps());
}

}  // namespace
}  // namespace hl
