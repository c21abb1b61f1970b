// Rewarded adverts: the free-gold video through the service's reward
// notification, and every reward case of OnRewarded.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>

#include "../PlayScene.h"
#include "engine/core/Log.h"
#include "game/startup/AdsExample.h"
#include "services/PlatformServices.h"
#include "services/ServiceSettings.h"

namespace hl::test {
namespace {

struct Adverts : ::testing::Test {
    PlayScene s;
    AdsExample* ads = nullptr;
    void SetUp() override {
        Log::setEcho(false);
        ServiceSettings settings;
        settings.advertSeconds = 0.05f;
        s.world.system<PlatformServices>().configure(settings);
        ads = &s.world.createObject("Adverts").addComponent<AdsExample>();
        s.frame();
    }
    void TearDown() override { Log::setEcho(true); }
    PlatformServices& ps() { return s.world.system<PlatformServices>(); }
    // Frames until the card on screen has run to its end (its reward, if
    // any, is granted in the last of them).
    void watchToTheEnd() {
        for (int i = 0; i < 1000 && ps().card().shown; ++i) s.frame();
    }
    // A reward button: the case requested, its video watched to the end.
    void reward(int btnindex) {
        ads->BShowRewarded(btnindex);
        watchToTheEnd();
    }
    // Plays the free-gold video to its end; the notification comes later.
    void watchFreeGoldVideo() {
        ads->TheMainInterfaceOfTheGameCallsTheAdvertisement();
        s.run(1.5f);
    }
    int purse() { return Prefs::getInt("MyMoney", -1); }
};

TEST_F(Adverts, GoldCasesAddToTheStoredPurseAndShowIt) {
    struct Case {
        int btnindex;
        int purseBefore;  // -1: "MyMoney" absent
        int purseAfter;
    };
    const Case cases[] = {
        {0, 1000, 1200},
        {1, 1000, 1500},
        {5, 1000, 1500},
        {6, 1000, 2000},
        {1, -1, 500},  // an absent purse reads 0 here, not the starting 200
        {9, 1000, 1000},
        {-1, 1000, 1000},            // no such case: nothing but the display
        {6, INT_MAX - 10, INT_MAX},  // held at the top of the range
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.btnindex) + " on " + std::to_string(c.purseBefore));
        Prefs::deleteAll();
        if (c.purseBefore >= 0) Prefs::setInt("MyMoney", c.purseBefore);
        s.pm->GoldText->text = "stale";
        reward(c.btnindex);
        EXPECT_EQ(Prefs::getInt("MyMoney"), c.purseAfter);
        EXPECT_EQ(s.text("GoldText").text, std::to_string(c.purseAfter));
        s.run(1.0f);
        EXPECT_EQ(Prefs::getInt("MyMoney"), c.purseAfter) << "nothing more when the video is over";
    }
}

// Gold only for a video watched to its end, once, for what was asked.
TEST_F(Adverts, NothingIsPaidWithoutTheRequestedVideoWatchedToTheEnd) {
    struct Case {
        const char* what;
        bool available;       // the service has adverts to show
        bool closeEarly;      // the card's close button before its end
        bool callOnRewarded;  // a binding that grants without asking
    };
    const Case cases[] = {
        {"no advert available", false, false, false},
        {"the video closed before its end", true, true, false},
        {"OnRewarded with no video watched", true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Prefs::setInt("MyMoney", 1000);
        s.pm->NoAdNotification->setActive(false);
        ps().setAdvertsAvailable(c.available);
        if (c.callOnRewarded) {
            Prefs::setInt("btnindex", 6);
            ads->OnRewarded();
        } else {
            ads->BShowRewarded(6);
            EXPECT_EQ(Prefs::getInt("MyMoney"), 1000) << "nothing at the tap";
            EXPECT_EQ(s.shown("NoAdNotification"), !c.available) << "the player is told there is none";
            if (c.closeEarly) ps().closeAdvert();
        }
        s.run(1.0f);
        EXPECT_EQ(Prefs::getInt("MyMoney"), 1000);
        ps().setAdvertsAvailable(true);
    }
}

// Each finished video pays what it was asked for: a reward case's video is
// not also the free-gold video, and a video nobody here asked for pays nothing.
TEST_F(Adverts, EachVideoPaysOnlyWhatItWasRequestedFor) {
    Prefs::setInt("MyMoney", 0);
    reward(6);
    EXPECT_EQ(Prefs::getInt("MyMoney"), 1000);
    watchFreeGoldVideo();
    EXPECT_EQ(Prefs::getInt("MyMoney"), 1500);
    ps().showRewardedVideo("VideoExcitation");
    watchToTheEnd();
    s.run(0.5f);
    EXPECT_EQ(Prefs::getInt("MyMoney"), 1500);
    // The case asked last is the one paid, once.
    ads->BShowRewarded(0);
    watchToTheEnd();
    EXPECT_EQ(Prefs::getInt("MyMoney"), 1700);
    ads->OnRewarded();
    EXPECT_EQ(Prefs::getInt("MyMoney"), 1700);
    ps().setAdvertsAvailable(false);
    ads->TheMainInterfaceOfTheGameCallsTheAdvertisement();
    s.run(0.5f);
    EXPECT_EQ(Prefs::getInt("MyMoney"), 1700);
    EXPECT_TRUE(s.shown("NoAdNotification"));
}

TEST_F(Adverts, CaseFiveClosesTheFreeCoinPrompt) {
    s.pm->FreeCoinPromptActive(true);
    reward(5);
    EXPECT_FALSE(s.shown("FreeCoinPrompt"));
}

TEST_F(Adverts, CaseTwoRepairsTheLoadToHalfAndResumes) {
    s.slider("GoodsDamageSlider").setValue(0);
    s.world.setTimeScale(0);
    reward(2);
    EXPECT_FLOAT_EQ(s.slider("GoodsDamageSlider").value(), 50);
    EXPECT_FLOAT_EQ(s.world.timeScale(), 1);
}

TEST_F(Adverts, CaseThreeAddsAMinuteAndSixtySecondsAndRestartsTheClock) {
    s.clock->minutes = 0;
    s.clock->seconds = 0;
    s.clock->startCounter = false;
    s.pm->MissionActive = true;  // a job's clock: it runs on after the grant
    reward(3);
    EXPECT_FLOAT_EQ(s.clock->minutes, 1);
    EXPECT_NEAR(s.clock->seconds, 60, 0.05f) << "granted at the start of the frame the clock then counts";
    EXPECT_TRUE(s.clock->startCounter);
}

TEST_F(Adverts, CaseSevenStartsFreeDrive) {
    reward(7);
    EXPECT_TRUE(s.shown("LoadingScreen"));
}

TEST_F(Adverts, RequestingARewardStoresTheCaseAndShowsItsVideo) {
    for (int index : {3, 7}) {
        SCOPED_TRACE(index);
        s.pm->NoAdNotification->setActive(false);
        s.pm->LoadingScreen->setActive(false);
        ads->BShowRewarded(index);
        EXPECT_EQ(Prefs::getInt("btnindex"), index);
        EXPECT_EQ(ads->buttonIndex, index);
        EXPECT_EQ(ps().card().shown, index != 7) << "free drive needs no advert";
        EXPECT_EQ(s.shown("NoAdNotification"), index == 7);
        EXPECT_EQ(s.shown("LoadingScreen"), index == 7) << "only case 7 goes ahead at once";
        ps().closeAdvert();
    }
}

// ------------------------------------------------------------ doubling

struct DoubleReward : Adverts {
    // A finished job paying 1000, already in the purse; the claim button
    // made usable by the completion.
    void SetUp() override {
        Adverts::SetUp();
        s.totalLine->_earnedRewards = 1000;
        s.totalLine->_rewards = 1000;
        Prefs::setInt("MyMoney", 5000);
        s.pm->DoubleClaim->interactable = true;
    }
};

TEST_F(DoubleReward, TheDoubledPartIsPaidOncePerJob) {
    for (int btnindex : {4, 8}) {
        SCOPED_TRACE(btnindex);
        SetUp();
        s.pm->DoublePrompt->setActive(true);
        reward(btnindex);
        EXPECT_FLOAT_EQ(s.totalLine->_rewards, 2000);
        EXPECT_EQ(purse(), 6000);
        EXPECT_EQ(s.pm->Gold, 6000);
        EXPECT_FALSE(s.pm->DoubleClaim->interactable);
        EXPECT_FALSE(s.shown("DoublePrompt"));
        s.run(0.5f);
        EXPECT_FLOAT_EQ(s.totalLine->_rewards, 2000) << "the doubled figure stays";
        reward(btnindex);  // a second claim for the same job
        EXPECT_EQ(purse(), 6000);
        EXPECT_FLOAT_EQ(s.totalLine->_rewards, 2000);
    }
}

TEST_F(DoubleReward, AClaimDuringTheCountUpCountsOnToTheDoubledTotal) {
    s.totalLine->_rewards = 300;
    s.totalLine->_startCounter = true;
    reward(4);
    EXPECT_EQ(purse(), 6000);
    s.run(1.0f);
    EXPECT_FALSE(s.totalLine->_startCounter);
    EXPECT_FLOAT_EQ(s.totalLine->_rewards, 2000);
}

TEST_F(DoubleReward, CaseEightClosesThePromptToWhereTheCaseSays) {
    struct Case {
        int promptCase;
        bool home, gamePage;
    };
    // Home last: its scene change goes on while the next case's video runs.
    for (const Case& c : {Case{0, false, false}, Case{2, false, true}, Case{1, true, false}}) {
        SCOPED_TRACE(c.promptCase);
        SetUp();
        s.pm->CompletePanel->setActive(true);
        s.pm->LoadingScreen->setActive(false);
        s.pm->DoublePrompt->setActive(true);
        s.pm->DoublePromptCase = c.promptCase;
        reward(8);
        EXPECT_FALSE(s.shown("DoublePrompt"));
        EXPECT_EQ(s.shown("LoadingScreen"), c.home);
        EXPECT_EQ(!s.shown("CompletePanel"), c.home || c.gamePage);
    }
}

// Two jobs in a row, so the total line holds the first job's total when the
// second completes. The second is claimed double at a moment after its
// arrival; what the line ends on and what the job paid are compared with
// the same job unclaimed.
struct TwoJobs {
    PlayScene s;
    AdsExample* ads = nullptr;
    struct Result {
        float shown = 0;
        long long paid = 0;
    };
    explicit TwoJobs(bool claimButton = true) {
        ServiceSettings settings;
        settings.advertSeconds = 0.05f;
        s.world.system<PlatformServices>().configure(settings);
        ads = &s.world.createObject("Adverts").addComponent<AdsExample>();
        s.pm->DefaultUnlockedJob = 5;
        if (!claimButton) s.pm->DoubleClaim = nullptr;
        s.frame();
    }
    // claimAfter: seconds after the arrival, negative for no claim.
    Result secondJob(float claimAfter, int btnindex, bool claimTwice = false) {
        travel(0);
        s.arrive();
        s.run(4.0f);
        s.pm->MissionContinue();
        s.run(4.0f);
        travel(3);  // pays more than the first job, and takes another time
        const long long before = Prefs::getInt("MyMoney");
        s.arrive();
        const float kTally = 6.0f;
        if (claimAfter >= 0) {
            s.run(claimAfter);
            claim(btnindex);
            if (claimTwice) {
                s.run(0.5f);
                claim(btnindex);
            }
        }
        s.run(kTally - std::max(claimAfter, 0.0f));
        return {s.totalLine->_rewards, Prefs::getInt("MyMoney") - before};
    }
    void travel(int job) {
        s.enterBoard(0);
        s.selectJob(job);
        s.accept();
        s.run(1);
        s.hitch(0);
        s.run(0.6f);
    }
    void claim(int btnindex) {
        ads->BShowRewarded(btnindex);
        while (s.world.system<PlatformServices>().card().shown) s.frame();
    }
};

TEST(DoubleClaimTiming, AClaimAtAnyMomentAfterCompletionDoublesThisJobOnce) {
    Log::setEcho(false);
    const TwoJobs::Result plain = TwoJobs().secondJob(-1, 4);
    ASSERT_GT(plain.shown, 0);
    ASSERT_EQ(plain.paid, static_cast<long long>(plain.shown)) << "unclaimed, the job pays its total";

    struct Case {
        const char* when;
        float claimAfter;  // seconds after the arrival
        int btnindex;
        bool withButton;
        bool claimTwice;
    };
    const Case cases[] = {
        {"at the arrival", 0.0f, 4, true, false},
        {"while the other lines count", 1.5f, 8, true, false},
        {"just before the total starts", 2.85f, 4, true, false},
        {"during the count-up", 3.0f, 4, true, false},
        {"after the count-up", 5.0f, 8, true, false},
        {"early, twice, without a claim button", 0.5f, 4, false, true},
        {"late, twice, without a claim button", 4.5f, 4, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        TwoJobs jobs(c.withButton);
        const TwoJobs::Result r = jobs.secondJob(c.claimAfter, c.btnindex, c.claimTwice);
        EXPECT_FLOAT_EQ(r.shown, 2 * plain.shown);
        EXPECT_EQ(r.paid, 2 * plain.paid);
        if (c.withButton) {
            EXPECT_FALSE(jobs.s.pm->DoubleClaim->interactable);
        }
    }
    Log::setEcho(true);
}

TEST(DoubleClaimTiming, ACappedClaimAddsAtMostTheCapAtAnyMoment) {
    Log::setEcho(false);
    const TwoJobs::Result plain = TwoJobs().secondJob(-1, 4);
    ASSERT_GT(plain.shown, 400);
    const int cap = static_cast<int>(plain.shown / 4);
    for (float claimAfter : {0.0f, 2.85f, 3.0f, 5.0f}) {
        SCOPED_TRACE(claimAfter);
        TwoJobs jobs;
        jobs.ads->_doubleRewardCap = cap;
        const TwoJobs::Result r = jobs.secondJob(claimAfter, 4);
        EXPECT_FLOAT_EQ(r.shown, plain.shown + static_cast<float>(cap)) << "the line shows what was paid";
        EXPECT_EQ(r.paid, plain.paid + cap);
    }
    // A total under the cap is doubled whole.
    TwoJobs jobs;
    jobs.ads->_doubleRewardCap = static_cast<int>(plain.shown) * 3;
    const TwoJobs::Result r = jobs.secondJob(5.0f, 8);
    EXPECT_FLOAT_EQ(r.shown, 2 * plain.shown);
    EXPECT_EQ(r.paid, 2 * plain.paid);
    Log::setEcho(true);
}

// ------------------------------------------------------------ the free-gold video

TEST_F(Adverts, TheFreeGoldVideoPaysFiveHundredOnce) {
    Prefs::setInt("MyMoney", 100);
    Log::clear();
    watchFreeGoldVideo();
    EXPECT_TRUE(Log::containsSince(0, "video ad called"));
    EXPECT_TRUE(Log::containsSince(0, "视屏激励之金币增加"));
    EXPECT_EQ(purse(), 600);
    EXPECT_EQ(s.pm->Gold, 600) << "the manager re-reads the purse";
}

TEST_F(Adverts, TwoCopiesPayOneNotificationOnce) {
    s.world.createObject("MoreAdverts").addComponent<AdsExample>();
    s.frame();
    Prefs::setInt("MyMoney", 0);
    watchFreeGoldVideo();
    EXPECT_EQ(purse(), 500);
}

TEST_F(Adverts, ADestroyedCopyIsNeverCalled) {
    PlatformServices& ps = s.world.system<PlatformServices>();
    const size_t listening = ps.rewardListenerCount();
    AdsExample& second = s.world.createObject("MoreAdverts").addComponent<AdsExample>();
    s.frame();
    EXPECT_EQ(ps.rewardListenerCount(), listening + 1);
    s.world.destroyImmediate(second.gameObject());
    EXPECT_EQ(ps.rewardListenerCount(), listening);
    Prefs::setInt("MyMoney", 0);
    watchFreeGoldVideo();
    EXPECT_EQ(purse(), 500) << "the survivor pays";
    s.world.destroyImmediate(ads->gameObject());
    EXPECT_EQ(ps.rewardListenerCount(), listening - 1);
    PlatformServices::current().showRewardedVideo("VideoExcitation");
    s.run(1.5f);  // nobody left to hear it: no crash, no pay
    EXPECT_EQ(purse(), 500);
}

}  // namespace
}  // namespace hl::test
