// The tally of a delivery: the arithmetic of its lines and the counters of
// the level-complete page.
#include <gtest/gtest.h>

#include "../PlayScene.h"

namespace hl::test {
namespace {

TEST(Tally, TimeBonusIs25PerSecondLeftWithHalvesToEven) {
    struct Case {
        float minutes, seconds;
        float bonus;
    } cases[] = {
        {2, 30, 3750},     // 150 s left of 300
        {2, 30.5f, 3750},  // 150.5 -> 150
        {2, 29.5f, 3750},  // 149.5 -> 150
        {2, 28.5f, 3700},  // 148.5 -> 148
        {2, 31.5f, 3800},  // 151.5 -> 152
        {0, 0, 0},         // delivered on the last second
        {0, -0.4f, 0},     // the last step's overshoot is no debt
        {5, 0, 7500},      // the whole limit
        {6, 0, 7500},      // a rewarded minute on top pays no more than the limit
    };
    PlayScene s;
    s.frame();
    s.gm->_currentCityNo = 0;
    s.gm->_currMissionIndex = 0;  // 300 s
    for (const auto& c : cases) {
        s.clock->minutes = c.minutes;
        s.clock->seconds = c.seconds;
        EXPECT_FLOAT_EQ(s.ui->CalculateTimeBonus(), c.bonus) << c.minutes << ":" << c.seconds;
    }
}

TEST(Tally, LinesComeFromTheAcceptedJob) {
    PlayScene s;
    s.frame();
    s.gm->_currentCityNo = 3;
    s.gm->_currMissionIndex = 2;
    s.clock->minutes = 0;
    s.clock->seconds = static_cast<float>(PlayScene::timeLimit(3, 2)) + 100;
    EXPECT_FLOAT_EQ(s.ui->JobMoneyBonus(), PlayScene::pay(3, 2));
    // The clock's own job caps the time bonus.
    EXPECT_FLOAT_EQ(s.ui->CalculateTimeBonus(), 25 * PlayScene::timeLimit(3, 2));
    EXPECT_FLOAT_EQ(s.ui->TDistanceBonus(), 200);
    s.gm->_trafficTickets = 2;
    EXPECT_FLOAT_EQ(s.ui->trafficViolationPenalty(), 500);
    s.gm->_trafficTickets = 0;
    EXPECT_FLOAT_EQ(s.ui->trafficViolationPenalty(), 0);
}

TEST(Tally, GoodsDamageChargeFollowsTheQualityOnArrival) {
    struct Case {
        float pay, quality, charge;
    } cases[] = {{2000, 75, -500}, {500, 80, -100}, {1000, 100, 0}, {1000, 0, -1000}, {1000, 60, -400}};
    PlayScene s;
    s.frame();
    for (const auto& c : cases) {
        s.gm->_gmMissionsLevels[0]._missions[0]._cashPoints = c.pay;
        s.slider("GoodsDamageSlider").setValue(c.quality);
        s.pm->GetDamageFine();
        EXPECT_FLOAT_EQ(s.pm->GoodsDamage, c.charge) << c.pay << " at " << c.quality;
    }
}

TEST(Tally, JumpingCountersShowTheirTargetOnTheNextFrame) {
    PlayScene s;
    s.frame();
    s.timeLine->start(1250);
    s.goodsLine->start(-300);  // below the shown value: shown at once
    s.frame();
    EXPECT_EQ(s.timeLine->_thistext->text, "$1250");
    EXPECT_EQ(s.goodsLine->_thistext->text, "$300") << "the charge shows its amount";
    EXPECT_FALSE(s.goodsLine->_startCounter);
    s.frame();
    EXPECT_FALSE(s.timeLine->_startCounter);
}

TEST(Tally, TotalCountsUpAt9000ASecond) {
    PlayScene s;
    s.frame();
    s.totalLine->start(9000);
    s.frame(1.0f / 60);
    EXPECT_FLOAT_EQ(s.totalLine->_rewards, 150);
    EXPECT_EQ(s.totalLine->_thistext->text, "$150");
    int frames = 1;
    while (s.totalLine->_startCounter && frames < 200) {
        s.frame(1.0f / 60);
        ++frames;
    }
    EXPECT_NEAR(frames, 61, 1);
    EXPECT_EQ(s.totalLine->_thistext->text, "$9000");
    s.totalLine->start(-250);  // lower than shown: at once, with its sign
    s.frame();
    EXPECT_EQ(s.totalLine->_thistext->text, "$-250");
}

TEST(Tally, DebugJumpShowsTheTargetOnce) {
    PlayScene s;
    s.frame();
    s.distanceLine->_earnedRewards = 200;
    s.distanceLine->_dbgTest = true;
    s.frame();
    EXPECT_EQ(s.distanceLine->_rewards, 200);
    EXPECT_FALSE(s.distanceLine->_dbgTest);
    EXPECT_EQ(s.distanceLine->_thistext->text, "$200");
}

TEST(Tally, TimeTakenText) {
    struct Case {
        float seconds;
        const char* text;
    } cases[] = {{59.6f, "60 secs"}, {30.5f, "30 secs"}, {61, "1 mins"}, {125, "2 mins"}, {0, "0 secs"}};
    for (const auto& c : cases) EXPECT_EQ(NewDropPoint::timeTakenText(c.seconds), c.text) << c.seconds;
}

}  // namespace
}  // namespace hl::test
