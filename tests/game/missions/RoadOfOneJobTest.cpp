// The road of one job, from the job board to the paid delivery and back to
// driving, on the small play scene.
#include <gtest/gtest.h>

#include <cmath>

#include "../PlayScene.h"
#include "game/flow/GameText.h"
#include "game/missions/NewDropPoint.h"

namespace hl::test {
namespace {

bool held(PlayScene& s) { return s.controller().body()->kinematic(); }

TEST(RoadOfOneJob, BoardAcceptHitchDeliverAndContinue) {
    PlayScene s;
    s.frame();  // the scene starts

    // Start-up on an empty store writes the defaults and drives truck 3.
    EXPECT_EQ(Prefs::getInt("SpawnPoint", -1), 0);
    EXPECT_EQ(Prefs::getInt("ThisTruck", -1), 3);
    EXPECT_EQ(Prefs::getInt("Tutorial", -1), 1);
    EXPECT_EQ(Prefs::getInt("MyMoney", -1), 200);
    EXPECT_TRUE(s.trucks[3]->activeSelf());
    for (int t = 0; t < 3; ++t) EXPECT_FALSE(s.trucks[t]->activeSelf());
    EXPECT_EQ(s.pm->playerIns.get(), s.trucks[3]);
    for (auto* p : s.pickPoints) EXPECT_TRUE(p->activeSelf());
    EXPECT_FALSE(s.truckTrailers[3]->activeSelf()) << "job mode starts without a trailer";

    // The job board of city 1.
    s.enterBoard(1);
    EXPECT_EQ(s.gm->_currentCityNo, 1);
    EXPECT_TRUE(held(s));
    EXPECT_TRUE(s.shown("JobPanel"));
    EXPECT_FALSE(s.boards[1]->activeSelf());
    EXPECT_EQ(s.pm->currentMissionTrigger.get(), s.boards[1]);
    EXPECT_EQ(s.text("CityNameText").text, "选择城市 Hills");
    EXPECT_EQ(s.pm->CostText[3]->text, "$2300");
    for (int r = 0; r < 5; ++r) EXPECT_EQ(s.pm->LockImage[r]->enabled(), r >= 2) << "row " << r;

    s.selectJob(1);
    EXPECT_TRUE(s.pm->AcceptButton->interactable);
    s.accept();
    EXPECT_TRUE(s.pm->MissionActive);
    EXPECT_FALSE(held(s));
    EXPECT_FALSE(s.shown("JobPanel"));
    ASSERT_TRUE(NewDropPoint::instance);
    EXPECT_EQ(NewDropPoint::instance->transform().position(), PlayScene::dropPosition(1, 1));
    EXPECT_EQ(s.clock->minutes, 6);
    EXPECT_EQ(s.clock->seconds, 0);
    EXPECT_TRUE(s.clock->startCounter);
    EXPECT_EQ(s.pm->MissionNum, 6);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(s.missionObjects[i]->activeSelf(), i == 6) << "mission object " << i;
    for (int c = 0; c < 4; ++c) EXPECT_EQ(s.pickPoints[c]->activeSelf(), c == 1) << "pick point " << c;
    EXPECT_TRUE(s.waiting[1]->activeSelf());
    EXPECT_EQ(s.waiting[1]->getComponent<TrailerManager>()->CurrentTrailer, 1);
    EXPECT_EQ(s.slider("FuelSlider").maxValue(), 360);
    EXPECT_EQ(s.slider("GoodsDamageSlider").value(), 100);
    EXPECT_TRUE(s.shown("QualityPanel"));

    // Thirty seconds on the road: the gauge fills one unit a second, the
    // clock counts down.
    s.run(30);
    EXPECT_NEAR(s.slider("FuelSlider").value(), 30, 0.05);
    EXPECT_EQ(s.clock->minutes, 5);
    EXPECT_NEAR(s.clock->seconds, 30, 0.05);
    EXPECT_EQ(s.text("Clock").text, "05 : 30");

    // The pick-up: the waiting trailer goes, the truck's own appears with the
    // job's variant, the truck is held for half a second.
    s.hitch(1);
    EXPECT_FALSE(s.waiting[1]->activeSelf());
    EXPECT_TRUE(s.truckTrailers[3]->activeSelf());
    EXPECT_EQ(s.pm->TManager->CurrentTrailer, 1);
    EXPECT_TRUE(held(s));
    s.run(0.4f);
    EXPECT_TRUE(held(s));
    s.run(0.2f);
    EXPECT_FALSE(held(s));

    // The drop point.
    s.truck().transform().setPosition(PlayScene::dropPosition(1, 1));
    s.frame();
    EXPECT_EQ(s.text("DistaceText").text, "0 m");
    const float remaining = s.clock->remaining();
    const float taken = s.clock->_thetimetaken;
    s.arrive();
    EXPECT_FALSE(s.pm->MissionActive);
    EXPECT_TRUE(held(s));
    EXPECT_FALSE(s.clock->startCounter);
    EXPECT_FALSE(s.truckTrailers[3]->activeSelf());
    EXPECT_FALSE(s.missionObjects[6]->activeSelf());
    EXPECT_TRUE(s.shown("CompletePanel"));
    EXPECT_EQ(Prefs::getInt("job13"), 1);  // city 1, job 2
    EXPECT_EQ(s.timeTakenText->text, NewDropPoint::timeTakenText(taken));

    s.run(3.0f);
    const float timeBonus = 25.0f * static_cast<float>(GameText::roundHalfEven(remaining));  // what was left of 360 s
    const float total = timeBonus + 200 + PlayScene::pay(1, 1);
    EXPECT_EQ(s.timeLine->_earnedRewards, timeBonus);
    EXPECT_EQ(s.moneyLine->_earnedRewards, PlayScene::pay(1, 1)) << "the accepted job pays, not city 0's";
    EXPECT_EQ(s.totalLine->_earnedRewards, total);
    EXPECT_EQ(Prefs::getInt("MyMoney"), 200 + static_cast<int>(total));
    EXPECT_EQ(Prefs::getInt("xpPoints"), 210);
    EXPECT_EQ(Prefs::getInt("curLvl"), 1);
    EXPECT_EQ(s.levelText->text, "Level 1");
    EXPECT_EQ(Prefs::getInt("13", -1), 1);  // the mission-button key of the next job
    EXPECT_EQ(Prefs::getInt("DropCount"), 1);
    EXPECT_EQ(Prefs::getInt("SecuredDrop"), 1);

    // Back to driving: truck free, trailer unloaded, the board and every pick
    // point back.
    s.pm->MissionContinue();
    EXPECT_EQ(s.pm->DoublePromptCase, 2);
    EXPECT_FALSE(held(s));
    EXPECT_TRUE(s.boards[1]->activeSelf());
    EXPECT_FALSE(s.shown("CompletePanel"));
    for (auto* p : s.pickPoints) EXPECT_TRUE(p->activeSelf());
}

}  // namespace
}  // namespace hl::test
