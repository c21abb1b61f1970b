// Job board and job panel: lock rule, selection, acceptance, declining.
#include <gtest/gtest.h>

#include "../PlayScene.h"

namespace hl::test {
namespace {

// The truck counts as held while its body is kinematic, when forces no longer move it.
bool held(PlayScene& s) { return s.controller().body()->kinematic(); }

// A row is open when its index is below DefaultUnlockedJob or its stored flag is exactly 1. With a
// default of 2 and a flag of 1 on row 3, rows 0, 1 and 3 are open.
TEST(JobBoard, LockRuleDefaultRowsAndStoredFlags) {
    struct Case {
        int defaultUnlocked;
        int flagRow;  // row whose "job" key is written, -1 none
        int flagValue;
        bool unlocked[5];
    } cases[] = {
        {2, -1, 0, {true, true, false, false, false}}, {2, 3, 1, {true, true, false, true, false}},
        {2, 3, 2, {true, true, false, false, false}},  // only 1 unlocks
        {2, 3, 0, {true, true, false, false, false}},  {0, -1, 0, {false, false, false, false, false}},
        {5, -1, 0, {true, true, true, true, true}},
    };
    for (const auto& c : cases) {
        PlayScene s;
        s.pm->DefaultUnlockedJob = c.defaultUnlocked;
        // The key is built for city 1, the same city whose board is entered below; another city's
        // key would not match these rows.
        if (c.flagRow >= 0) Prefs::setInt("job" + std::to_string(PlayScene::keyIndex(1, c.flagRow)), c.flagValue);
        s.frame();
        s.enterBoard(1);
        for (int r = 0; r < 5; ++r) {
            // An enabled lock image means a locked row, hence the negation.
            EXPECT_EQ(!s.pm->LockImage[r]->enabled(), c.unlocked[r]) << "row " << r;
            EXPECT_EQ(s.pm->LockImage[r]->sprite, c.unlocked[r] ? "unlock" : "lock") << "row " << r;
            s.selectJob(r);
            EXPECT_EQ(s.gm->_currMissionIndex, r) << "a locked job is still made current";
            EXPECT_EQ(s.pm->AcceptButton->interactable, c.unlocked[r]) << "row " << r;
        }
    }
}

// The rows each set the accept button; after a full refresh what counts is
// the job that is current, so a locked job can never be accepted.
TEST(JobBoard, RefreshLeavesAcceptByTheCurrentJob) {
    struct Case {
        int current;
        bool usable;
    } cases[] = {{0, true}, {1, true}, {3, false}};
    for (const auto& c : cases) {
        PlayScene s;
        // With row 4 open and job 3 current, a refresh that let the last row decide would leave
        // the button usable. The third case catches that.
        Prefs::setInt("job" + std::to_string(PlayScene::keyIndex(0, 4)), 1);  // the last row unlocked
        s.frame();
        s.gm->_currMissionIndex = c.current;
        s.pm->JobStatus();
        EXPECT_EQ(s.pm->AcceptButton->interactable, c.usable) << c.current;
    }
}

TEST(JobBoard, OnlyTheTruckOpensTheBoard) {
    PlayScene s;
    s.frame();
    GameObject& stranger = s.world.createObject("Trailer");
    // Board 2 is used because the current city starts as 0, so an entry wrongly let through would
    // show as a changed number.
    s.boards[2]->getComponent<MissionSelectTrigger>()->enter(stranger);
    EXPECT_TRUE(s.boards[2]->activeSelf());
    EXPECT_FALSE(s.shown("JobPanel"));
    EXPECT_EQ(s.gm->_currentCityNo, 0);
}

// Entering another board mid-job would re-point the running job's lookups.
TEST(JobBoard, BoardsDoNothingWhileAJobIsUnderWay) {
    PlayScene s;
    s.frame();
    s.enterBoard(1);
    s.selectJob(1);
    s.accept();
    s.enterBoard(2);
    EXPECT_EQ(s.gm->_currentCityNo, 1);
    EXPECT_EQ(s.gm->_currMissionIndex, 1);
    EXPECT_TRUE(s.boards[2]->activeSelf());
    EXPECT_FALSE(held(s));
    EXPECT_FALSE(s.shown("JobPanel"));
}

// Mission objects run in one list with five jobs to a city, so job 1 of city 3 is number 16. All
// 20 objects and all four pick points are checked, to show that nothing else is switched on.
TEST(JobBoard, AcceptInEveryCityShowsItsMissionObjectAndPickPoint) {
    for (int city = 0; city < 4; ++city) {
        PlayScene s;
        s.frame();
        s.enterBoard(city);
        s.selectJob(1);
        s.accept();
        EXPECT_EQ(s.pm->MissionNum, 1 + 5 * city);
        for (int i = 0; i < 20; ++i) EXPECT_EQ(s.missionObjects[i]->activeSelf(), i == 1 + 5 * city);
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(s.pickPoints[c]->activeSelf(), c == city);
            EXPECT_EQ(s.pickPoints[c]->getComponentInChildren<MiniMapItem>(true)->shown(), c == city);
        }
        EXPECT_EQ(s.pm->TrailerNum, 1);
    }
}

TEST(JobBoard, DeclineReleasesTheTruckAndBringsTheBoardBackAfterTenSeconds) {
    PlayScene s;
    s.frame();
    s.enterBoard(0);
    // Slowed on purpose, so the check for 1 proves that declining restores the time scale.
    s.world.setTimeScale(0.5f);
    s.pm->DeclineMission();
    EXPECT_EQ(s.world.timeScale(), 1);
    EXPECT_FALSE(held(s));
    EXPECT_FALSE(s.shown("JobPanel"));
    EXPECT_TRUE(s.shown("MiniMap"));
    // The two runs bracket the delay: after 9.9 seconds the board is still hidden, after 10.1 it
    // is back.
    s.run(9.9f);
    EXPECT_FALSE(s.boards[0]->activeSelf());
    s.run(0.2f);
    EXPECT_TRUE(s.boards[0]->activeSelf());
}

// The exception has to leave AcceptMission before MissionActive is set, so a failed acceptance
// does not leave a job under way.
TEST(JobBoard, ACatalogueFaultEndsTheOperationWhereItOccurs) {
    PlayScene s;
    s.frame();
    s.gm->_currentCityNo = 7;  // no such city
    EXPECT_THROW(s.pm->AcceptMission(), ConfigError);
    EXPECT_FALSE(s.pm->MissionActive);
}

}  // namespace
}  // namespace hl::test
