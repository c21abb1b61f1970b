// Delivery: the unlock chain, experience and level, the purse, the counters
// of deliveries, and the edge cases of the completion sequence.
#include <gtest/gtest.h>

#include "../PlayScene.h"
#include "game/flow/Purse.h"
#include "services/PlatformServices.h"

#include <cmath>

namespace hl::test {
namespace {

// Board, job, hitch, drop: the whole road in one call, then the tally.
void deliver(PlayScene& s, int city, int job, float quality = 100) {
    s.enterBoard(city);
    s.selectJob(job);
    s.accept();
    s.run(1);
    s.hitch(city);
    s.run(0.6f);
    s.slider("GoodsDamageSlider").setValue(quality);
    s.arrive();
    s.run(3.0f);
}

void continueDriving(PlayScene& s) {
    s.pm->MissionContinue();
    s.frame();
}

TEST(Delivery, UnlocksTheNextJobOfTheCityUnderBothKeys) {
    struct Case {
        int city, job;
        bool unlocks;
    } cases[] = {{0, 0, true}, {2, 1, true}, {3, 3, true}, {1, 4, false}};
    for (const auto& c : cases) {
        PlayScene s;
        s.pm->DefaultUnlockedJob = 5;
        s.frame();
        deliver(s, c.city, c.job);
        if (c.unlocks) {
            const int next = PlayScene::keyIndex(c.city, c.job + 1);
            EXPECT_EQ(Prefs::getInt("job" + std::to_string(next)), 1) << c.city << "." << c.job;
            EXPECT_TRUE(Prefs::hasKey(std::to_string(next))) << c.city << "." << c.job;
        }

        // Nothing else is unlocked, the last job of a city unlocks nothing.
        for (int city = 0; city < 4; ++city)
            for (int job = 0; job < 5; ++job) {
                const int key = PlayScene::keyIndex(city, job);
                const bool expected = c.unlocks && city == c.city && job == c.job + 1;
                EXPECT_EQ(Prefs::hasKey(std::to_string(key)), expected) << key;
            }
        EXPECT_EQ(Prefs::getInt("MyMoney") > 200, true) << "the rest of the delivery still runs";
    }
}

TEST(Delivery, UnlockChainOpensTheCityJobByJob) {
    PlayScene s;
    s.frame();
    for (int job = 0; job < 5; ++job) {
        s.enterBoard(0);
        s.selectJob(job);
        ASSERT_TRUE(s.pm->AcceptButton->interactable) << "job " << job << " is open";
        if (job + 1 < 5) {
            s.selectJob(job + 1);
            if (job + 1 >= 2) {
                EXPECT_FALSE(s.pm->AcceptButton->interactable) << "job " << job + 1 << " not yet";
            }
            s.selectJob(job);
        }
        s.accept();
        s.run(1);
        s.hitch(0);
        s.run(0.6f);
        s.arrive();
        s.run(3);
        continueDriving(s);
    }
}

TEST(Delivery, PaysTheAcceptedJobsMoneyTimeAndExperience) {
    PlayScene s;
    s.frame();
    deliver(s, 3, 2);
    EXPECT_FLOAT_EQ(s.moneyLine->_earnedRewards, PlayScene::pay(3, 2));
    EXPECT_EQ(Prefs::getInt("xpPoints"), static_cast<int>(PlayScene::expPoints(3, 2)));
    // About a second and a half taken of city 3's limit: the rest of it pays.
    EXPECT_NEAR(s.timeLine->_earnedRewards, 25 * (PlayScene::timeLimit(3, 2) - 2), 25.1f);
}

TEST(Delivery, HidesTheAcceptedJobsMissionObject) {
    PlayScene s;
    s.frame();
    deliver(s, 2, 1);
    EXPECT_FALSE(s.missionObjects[11]->activeSelf());
}

TEST(Delivery, ExperienceWithholdsItsShareAndRaisesTheLevelByTheTable) {
    struct Case {
        int before;
        float withheld;
        float points;
        int after;
        int level;  // -1: curLvl untouched
    } cases[] = {
        {95, 0, 10, 105, 1},  {0, 0.25f, 150, 112, 1},                              // 150 - 37.5 = 112.5 -> 112
        {290, 0, 10, 300, 2}, {14990, 0, 5, 14995, 15}, {14995, 0, 10, 15005, -1},  // from 15000 no level is written
        {0, 0, 50, 50, -1},
    };
    for (const auto& c : cases) {
        PlayScene s;
        Prefs::setInt("xpPoints", c.before);
        Prefs::setInt("curLvl", 9);
        s.pm->xp = c.withheld;
        s.gm->_gmMissionsLevels[0]._missions[0]._expPoints = c.points;
        s.frame();
        deliver(s, 0, 0);
        EXPECT_EQ(Prefs::getInt("xpPoints"), c.after) << c.before << "+" << c.points;
        EXPECT_EQ(Prefs::getInt("curLvl"), c.level < 0 ? 9 : c.level) << c.before << "+" << c.points;
        EXPECT_EQ(s.xpText->text, std::to_string(c.after));
    }
}

TEST(Delivery, GoodsDamageLowersTheTotalAndThePurseNeverGoesBelowZero) {
    PlayScene s;
    s.gm->_gmMissionsLevels[0]._missions[0]._cashPoints = 500;
    s.gm->_trafficTickets = 80;  // 20000 of traffic charges, more than the best time bonus
    Prefs::setInt("MyMoney", 300);
    s.frame();
    deliver(s, 0, 0, 80);
    EXPECT_FLOAT_EQ(s.pm->GoodsDamage, -100);
    EXPECT_EQ(s.goodsLine->_thistext->text, "$100");
    EXPECT_LT(s.totalLine->_earnedRewards, -9000);
    EXPECT_EQ(Prefs::getInt("MyMoney"), 0);
    EXPECT_EQ(s.pm->Gold, 0);
}

// The pay and the experience are the player's at the moment of delivery:
// the tally only shows them, so the page torn down at any moment of it (a
// way home, a scene change) keeps both, and nothing is paid twice.
TEST(Delivery, PayAndExperienceAreKeptWhenTheTallyIsCutShort) {
    for (float leaveAfter : {0.0f, 0.02f, 0.2f, 1.0f, 2.5f, 2.87f, 3.5f}) {
        SCOPED_TRACE(leaveAfter);
        PlayScene s;
        Prefs::setInt("MyMoney", 0);
        s.frame();
        s.enterBoard(0);
        s.selectJob(0);
        s.accept();
        s.hitch(0);
        s.run(0.6f);
        s.arrive();
        const int paid = Prefs::getInt("MyMoney");
        EXPECT_GT(paid, 0);
        EXPECT_EQ(s.pm->Gold, paid);
        EXPECT_EQ(Prefs::getInt("xpPoints"), static_cast<int>(PlayScene::expPoints(0, 0)));
        s.run(leaveAfter);
        if (NewDropPoint* d = NewDropPoint::instance.get()) s.world.destroy(d->gameObject());
        s.run(4.0f);
        EXPECT_EQ(Prefs::getInt("MyMoney"), paid) << "paid once";
        EXPECT_EQ(Prefs::getInt("xpPoints"), static_cast<int>(PlayScene::expPoints(0, 0)));
    }
}

TEST(Delivery, ThePurseStopsAtTheLargestAmount) {
    PlayScene s;
    Prefs::setInt("MyMoney", Purse::kMax - 5);
    s.frame();
    deliver(s, 0, 0);
    EXPECT_EQ(Prefs::getInt("MyMoney"), Purse::kMax);
}

TEST(Delivery, AFractionalTotalBecomesTheNearestWholeGold) {
    PlayScene s;
    s.gm->_gmMissionsLevels[0]._missions[0]._cashPoints = 1001;  // a damage charge of 0.5 x 1001
    Prefs::setInt("MyMoney", 0);
    s.frame();
    deliver(s, 0, 0, 99.95f);
    const double total = s.totalLine->_earnedRewards;
    EXPECT_NE(total, std::floor(total));
    EXPECT_EQ(Prefs::getInt("MyMoney"), static_cast<int>(std::lround(total)));
}

TEST(Delivery, CountsDeliveriesAndDamageFreeOnesUpToTheAchievement) {
    PlayScene s;
    s.frame();
    AchievementService::current().setSignInOutcome(true);
    AchievementService::current().requestSignIn([](bool) {});
    s.frame();
    ASSERT_TRUE(AchievementService::current().isSignedIn());
    const float qualities[] = {100, 90, 100, 100, 100};
    const int drops[] = {1, 2, 3, 4, 5};
    const int secured[] = {1, 1, 2, 3, 3};
    for (int i = 0; i < 5; ++i) {
        deliver(s, 0, 0, qualities[i]);
        EXPECT_EQ(Prefs::getInt("DropCount"), drops[i]) << "delivery " << i;
        EXPECT_EQ(Prefs::getInt("SecuredDrop"), secured[i]) << "delivery " << i;
        continueDriving(s);
        s.run(0.1f);  // the service answers on a later frame
        EXPECT_EQ(Prefs::hasKey("Secured"), i >= 3) << "delivery " << i;
    }
    EXPECT_EQ(Prefs::getInt("DropCountCity", -1), 0);
}

TEST(Delivery, ANewDeliveryTotalCountsUpFromThePreviousTotal) {
    PlayScene s;
    s.frame();
    deliver(s, 0, 0);
    const float first = s.totalLine->_rewards;
    continueDriving(s);
    s.pm->DefaultUnlockedJob = 5;
    s.enterBoard(0);
    s.selectJob(4);
    s.accept();
    s.run(1);
    s.hitch(0);
    s.run(0.6f);
    s.arrive();
    s.run(2.85f);
    EXPECT_GE(s.totalLine->_rewards, first) << "the total is never cleared";
    s.run(1);
    EXPECT_FLOAT_EQ(s.totalLine->_rewards, s.totalLine->_earnedRewards);
}

TEST(Delivery, WithoutTheTrailerOrWithAnotherObjectTheDropPointWaits) {
    PlayScene s;
    s.frame();
    s.enterBoard(0);
    s.selectJob(0);
    s.accept();
    s.arrive();  // trailer not hitched
    EXPECT_TRUE(s.pm->MissionActive);
    s.hitch(0);
    GameObject& stranger = s.world.createObject("Car");
    s.dropTrigger()->enter(stranger);
    EXPECT_TRUE(s.pm->MissionActive);
    s.arrive();
    EXPECT_FALSE(s.pm->MissionActive);
    s.frame();
    EXPECT_EQ(s.dropTrigger(), nullptr) << "the trigger removes itself at the end of the frame";
    EXPECT_TRUE(NewDropPoint::instance) << "the drop point stays until the level-complete continue";
}

}  // namespace
}  // namespace hl::test

namespace hl::test {
namespace {

// The completion sequence's waits: each line starts at its moment; the
// purse was paid at arrival and the sequence only shows it.
TEST(Delivery, CompletionSequenceStartsTheLinesOnTime) {
    PlayScene s;
    Prefs::setInt("MyMoney", 0);
    s.frame();
    s.enterBoard(0);
    s.selectJob(0);
    s.accept();
    s.hitch(0);
    s.run(0.6f);
    // Every line with something to show, so each start can be seen.
    s.slider("GoodsDamageSlider").setValue(90);
    s.gm->_trafficTickets = 1;
    s.arrive();
    const int paid = Prefs::getInt("MyMoney");
    EXPECT_GT(paid, 0) << "paid at arrival";
    struct Line {
        const char* name;
        RewardCounter* counter;
        float startsAt;
    } lines[] = {{"time bonus", s.timeLine, 0.30f}, {"distance", s.distanceLine, 0.62f},
                 {"job money", s.moneyLine, 2.09f}, {"goods", s.goodsLine, 2.41f},
                 {"traffic", s.trafficLine, 2.73f}, {"total", s.totalLine, 2.88f}};
    // The counters start from rest, so "started" shows as a target set or
    // the flag raised.
    auto started = [](RewardCounter* c) { return c->_startCounter || c->_earnedRewards != 0; };
    const float dt = 0.01f;
    float t = 0;
    for (int i = 0; i < 300; ++i) {
        s.frame(dt);
        t += dt;
        for (const auto& l : lines) {
            if (std::fabs(t - l.startsAt) > 0.015f) {
                EXPECT_EQ(started(l.counter), t > l.startsAt) << l.name << " at " << t;
            }
        }
        EXPECT_EQ(Prefs::getInt("MyMoney"), paid) << t;
    }
    EXPECT_TRUE(s.experience->_startCounter);
    // The experience line holds and shows what this delivery earned.
    EXPECT_EQ(s.experience->_earnedRewards, NewDropPoint::instance->_xpthisMission);
    EXPECT_GT(NewDropPoint::instance->_xpthisMission, 0);
}

}  // namespace
}  // namespace hl::test

namespace hl::test {
namespace {

// No interstitial in the play scene, during a job or between jobs, however
// long the run has gone on; each request dropped says why.
TEST(Delivery, NoInterstitialInThePlayScene) {
    PlayScene s;
    s.frame();
    auto& ads = PlatformServices::current();
    ads.setInterstitialPacing(0, 0);
    s.enterBoard(0);
    s.selectJob(0);
    s.accept();
    s.run(0.1f);
    size_t mark = Log::mark();
    ads.showInterstitial();
    EXPECT_FALSE(ads.card().shown) << "dropped during the job";
    EXPECT_TRUE(Log::containsSince(mark, "interstitial dropped: the play scene is showing"));
    s.run(1);
    s.hitch(0);
    s.run(0.6f);
    s.arrive();
    s.run(3.0f);
    mark = Log::mark();
    ads.showInterstitial();
    EXPECT_FALSE(ads.card().shown) << "nor between jobs";
    EXPECT_TRUE(Log::containsSince(mark, "interstitial dropped: the play scene is showing"));
}

}  // namespace
}  // namespace hl::test
