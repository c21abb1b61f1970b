// The engine and gearbox: the torque the engine gives across its range, the
// gear the box picks, and what a truck can climb with it.
#include <gtest/gtest.h>

#include "tests/vehicle/DrivingScene.h"
#include "vehicle/Drivetrain.h"

namespace hl {
namespace {

constexpr float kRadius = 0.52f;

Drivetrain box(std::vector<float> gears) {
    Drivetrain d;
    d.peakTorque = 2000;
    d.gears = std::move(gears);
    return d;
}

TEST(Drivetrain, TorquePeaksMidRangeAndIsCutPastTheGovernor) {
    const Drivetrain d = box({10});
    struct Row {
        float rpm, share;
    };
    for (const Row r :
         {Row{600, 0}, Row{700, 0.75f}, Row{1100, 1}, Row{1600, 1}, Row{2100, 0.5f}, Row{2250, 0}, Row{3000, 0}}) {
        SCOPED_TRACE(r.rpm);
        EXPECT_NEAR(d.torqueAt(r.rpm), 2000 * r.share, 1);
    }
    EXPECT_GT(d.torqueAt(900), d.torqueAt(800));
    EXPECT_LT(d.torqueAt(1900), d.torqueAt(1700));
}

TEST(Drivetrain, TheBoxPicksTheGearThatPushesHardest) {
    Drivetrain d = box({30, 12, 8, 5, 3.5f});
    // Slipping the clutch at a standstill in first; up through the box as
    // the speed grows; the top gear near the top speed.
    EXPECT_EQ(d.bestGear(0, kRadius), 0);
    int last = 0;
    for (float kmh = 5; kmh <= 110; kmh += 5) {
        const int g = d.bestGear(kmh / 3.6f, kRadius);
        EXPECT_GE(g, last) << "a lower gear at " << kmh << " km/h than at a slower speed";
        last = g;
    }
    EXPECT_EQ(last, 4);
    // Past the cut in first: nothing.
    EXPECT_EQ(d.forceIn(0, 60 / 3.6f, kRadius), 0);
    // The box changes gear no more often than its shift time allows.
    d.reset();
    int changes = 0, gear = d.gear();
    for (int i = 0; i < 50; ++i) {
        d.update(float(i) * 0.6f, kRadius, 0.02f);
        if (d.gear() != gear) ++changes, gear = d.gear();
    }
    EXPECT_LE(changes, 3) << "one second, a change every 0.4 s at most";
}

TEST(Drivetrain, ATallBoxWithAGapCrawlsWhereACloseBoxKeepsAGear) {
    test::DrivingScene s;
    VehicleController& v = *s.truck;
    v.engineTorque = 2200;
    // A short box of tall gears with a crawler first, and a long close one
    // with the same top gear.
    v.gearRatios = {30.9f, 6.0f, 4.5f, 3.4f};
    const float heavy = 37500, light = 23000;
    EXPECT_LT(v.climbingSpeed(heavy, 0.06f), 18) << "crawls up in its crawler";
    EXPECT_GT(v.climbingSpeed(heavy, 0.06f), 5);
    EXPECT_GT(v.climbingSpeed(light, 0.06f), 40) << "light, it keeps its second";
    std::vector<float> close;
    for (float r = 3.4f; r < 45; r *= 1.32f) close.insert(close.begin(), r);
    v.gearRatios = close;
    EXPECT_GT(v.climbingSpeed(heavy, 0.06f), 35) << "a gear for every grade";
    // Steeper or heavier is never quicker.
    float last = 1e9f;
    for (float grade : {0.0f, 0.02f, 0.04f, 0.06f, 0.08f, 0.1f}) {
        const float kmh = v.climbingSpeed(heavy, grade);
        EXPECT_LE(kmh, last) << grade;
        last = kmh;
    }
    EXPECT_GE(v.climbingSpeed(light, 0.08f), v.climbingSpeed(heavy, 0.08f));
}

}  // namespace
}  // namespace hl
