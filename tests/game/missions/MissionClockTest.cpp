// The mission clock: loading, the display while it counts, the time taken,
// the time-out and the continue that gives time back.
#include <gtest/gtest.h>

#include "../PlayScene.h"

namespace hl::test {
namespace {

TEST(MissionClock, LoadingShowsMinutesAndSeconds) {
    struct Case {
        float limit;
        float minutes, seconds;
        const char* face;
    } cases[] = {{125, 2, 5, "02 : 05"}, {600, 10, 0, "10 : 00"}, {45, 0, 45, "00 : 45"}, {90.7f, 1, 30, "01 : 30"}};
    for (const auto& c : cases) {
        PlayScene s;
        s.frame();
        s.clock->ConvertSecondsToMinutes(c.limit);
        EXPECT_EQ(s.clock->minutes, c.minutes) << c.limit;
        EXPECT_EQ(s.clock->seconds, c.seconds) << c.limit;
        EXPECT_EQ(s.clock->_thetimetaken, 0);
        s.frame();  // not running: the face is rebuilt all the same
        EXPECT_EQ(s.text("Clock").text, c.face) << c.limit;
    }
}

TEST(MissionClock, RollsOverToSixtySecondsAndMeasuresTheTimeTaken) {
    PlayScene s;
    s.frame();
    s.enterBoard(0);
    s.selectJob(0);
    s.accept();  // 300 s: 5 minutes 0 seconds
    s.frame();
    EXPECT_EQ(s.clock->minutes, 4);
    EXPECT_EQ(s.clock->seconds, 60);
    EXPECT_EQ(s.text("Clock").text, "04 : 60");
    s.run(0.4f);  // 59.6 still reads 60
    EXPECT_EQ(s.text("Clock").text, "04 : 60");
    s.run(0.2f);
    EXPECT_EQ(s.text("Clock").text, "04 : 59");
    s.run(60);
    EXPECT_EQ(s.clock->minutes, 3);
    // Every frame but the two rollovers counted.
    EXPECT_NEAR(s.clock->_thetimetaken, 3029 * 0.02f, 0.03f);
}

TEST(MissionClock, TimeOutStopsTheGameAndTheContinueGivesBackAQuarter) {
    PlayScene s;
    s.frame();
    s.enterBoard(0);
    s.selectJob(0);
    s.accept();
    s.clock->minutes = 0;
    s.clock->seconds = 0.05f;
    s.run(0.1f);
    EXPECT_FALSE(s.clock->startCounter);
    EXPECT_EQ(s.text("Clock").text, "00 : 00");
    EXPECT_TRUE(s.shown("TimeOutPanel"));
    EXPECT_EQ(s.world.timeScale(), 0);
    EXPECT_TRUE(s.pm->MissionActive) << "the job waits for the player's choice";

    // The continue: a quarter of 300 s is 75 s, whole minutes and seconds,
    // and the clock runs again so it can time out once more.
    s.pm->PanelSettings(23);
    EXPECT_EQ(s.world.timeScale(), 1);
    EXPECT_EQ(s.clock->minutes, 1);
    EXPECT_EQ(s.clock->seconds, 15);
    EXPECT_TRUE(s.clock->startCounter);
    s.run(76);
    EXPECT_FALSE(s.clock->startCounter);
    EXPECT_TRUE(s.shown("TimeOutPanel"));
}

TEST(MissionClock, WithoutAJobItStopsAndShowsZero) {
    PlayScene s;
    s.frame();
    s.clock->ConvertSecondsToMinutes(100);
    s.clock->startCounter = true;
    s.frame();
    EXPECT_FALSE(s.clock->startCounter);
    s.clock->ResetTImer();
    for (int i = 0; i < 3; ++i) {
        s.frame();
        EXPECT_EQ(s.text("Clock").text, "00 : 00");
    }
}

TEST(MissionClock, PauseFreezesIt) {
    PlayScene s;
    s.frame();
    s.enterBoard(0);
    s.selectJob(0);
    s.accept();
    s.run(1);
    const float left = s.clock->remaining();
    s.pm->PanelSettings(4);
    s.run(5);
    EXPECT_FLOAT_EQ(s.clock->remaining(), left);
}

}  // namespace
}  // namespace hl::test
