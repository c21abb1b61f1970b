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
        settings.advertSeconds = 1.0f;
        s.world.system<PlatformServices>().configure(settings);
        ads = &s.world.createObject("Adverts").addComponent<AdsExample>();
        s.frame();
    }
    void TearDown() override { Log::setEcho(true); }
    void reward(int btnindex) {
        Prefs::setInt("btnindex", btnindex);
        ads->OnRewarded();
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
        int btnindex;  // INT_MIN: the key absent
        int purseBefore;  // -1: "MyMoney" absent
        int purseAfter;
    };
    const Case cases[] = {
        {INT_MIN, 1000, 1200}, {0, 1000, 1200}, {1, 1000, 1500}, {5, 1000, 1500}, {6, 1000, 2000},
        {1, -1, 500},  // an absent purse reads 0 here, not the starting 200
        {9, 1000, 1000},  {-1, 1000, 1000},  // no such case: nothing but the display
        {6, INT_MAX - 10, INT_MAX},  // held at the top of the range
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.btnindex) + " on " + std::to_string(c.purseBefore));
        Prefs::deleteAll();
        if (c.purseBefore >= 0) Prefs::setInt("MyMoney", c.purseBefore);
        s.pm->GoldText->text = "stale";
        if (c.btnindex == INT_MIN) {
            ads->OnRewarded();
        } else {
            reward(c.btnindex);
        }
        EXPECT_EQ(Prefs::getInt("MyMoney"), c.purseAfter);
        EXPECT_EQ(s.text("GoldText").text, std::to_string(c.purseAfter));
    }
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
    reward(3);
    EXPECT_FLOAT_EQ(s.clock->minutes, 1);
    EXPECT_FLOAT_EQ(s.clock->seconds, 60);
    EXPECT_TRUE(s.clock->startCounter);
}

TEST_F(Adverts, CaseSevenStartsFreeDrive) {
    reward(7);
    EXPECT_TRUE(s.shown("LoadingScreen"));
}

TEST_F(Adverts, RequestingARewardStoresTheCaseAndOpensTheNotification) {
    for (int index : {3, 7}) {
        SCOPED_TRACE(index);
        s.pm->NoAdNotification->setActive(false);
        s.pm->LoadingScreen->setActive(false);
        ads->BShowRewarded(index);
        EXPECT_EQ(Prefs::getInt("btnindex"), index);
        EXPECT_EQ(ads->buttonIndex, index);
        EXPECT_TRUE(s.shown("NoAdNotification"));
        EXPECT_EQ(s.shown("LoadingScreen"), index == 7) << "only case 7 goes ahead at once";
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
    for (const Case& c : {Case{0, false, false}, Case{1, true, false}, Case{2, false, true}}) {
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
        Prefs::setInt("btnindex", btnindex);
        ads->OnRewarded();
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
