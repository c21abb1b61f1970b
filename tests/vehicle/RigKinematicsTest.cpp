#include <gtest/gtest.h>

#include <cmath>

#include "DrivingScene.h"
#include "vehicle/RigKinematics.h"

namespace hl::test {
namespace {

TEST(RigKinematics, MeasuresTheRigFromItsWheelsFifthWheelAndKingpin) {
    DrivingScene s(true);
    s.hitch();
    const RigGeometry g = RigGeometry::of(*s.truck, *s.trailer);
    // The default tractor: steered axle at 2.1, driven tandem at -1.3 and
    // -2.65, fifth wheel at -1.95; the trailer's tandem 3.9 and 5.2 m
    // behind a kingpin 5.6 ahead of its frame.
    EXPECT_NEAR(g.rearAxleZ, -1.975f, 1e-4f);
    EXPECT_NEAR(g.hitchAhead, 0.025f, 1e-4f);
    EXPECT_GT(g.wheelbase, 4.075f);  // a tandem turns on a little more than its middle
    EXPECT_LT(g.wheelbase, 4.2f);
    EXPECT_NEAR(g.trailerReach, 5.6f + 4.55f, 1e-4f);
    EXPECT_NEAR(g.maxArticulation * Quat::kRadToDeg, s.trailer->maxYaw, 1e-3f);
    // The pose starts at the trailer's axle where the trailer has it.
    const RigPose p = RigPose::of(*s.truck, *s.trailer, g);
    const Vec3 axle = s.trailerObject->transform().transformPoint({0, 0, g.trailerAxleZ});
    const Vec3 predicted = rigkin::trailerAxle(g, p);
    EXPECT_LT(std::hypot(axle.x - predicted.x, axle.z - predicted.z), 0.05f);
}

TEST(RigKinematics, TheJackknifeAngleIsWhereFullLockOnlyHoldsTheFold) {
    struct Case {
        float trailerLength, lockDeg;
        bool belowStop;  // a short trailer on a small lock folds before the stop
    };
    const Case cases[] = {{5.6f, 25, true}, {5.6f, 35, true}, {10.05f, 15, true}, {10.05f, 26, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.trailerLength << " m, lock " << c.lockDeg);
        RigGeometry g;
        g.trailerLength = g.trailerReach = c.trailerLength;
        const float lock = c.lockDeg * Quat::kDegToRad;
        const float a = rigkin::jackknifeAngle(g, lock);
        if (!c.belowStop) {
            EXPECT_FLOAT_EQ(a, g.maxArticulation);
            EXPECT_LT(rigkin::articulationPerMetreBacked(g, g.maxArticulation, -lock), 0);
            continue;
        }
        ASSERT_LT(a, g.maxArticulation);
        // At the angle full lock the other way holds it; short of it the
        // fold comes back, past it the fold grows whatever the steer.
        EXPECT_NEAR(rigkin::articulationPerMetreBacked(g, a, -lock), 0, 1e-4f);
        EXPECT_LT(rigkin::articulationPerMetreBacked(g, a - 0.05f, -lock), 0);
        EXPECT_GT(rigkin::articulationPerMetreBacked(g, a + 0.05f, -lock), 0);
        EXPECT_LT(rigkin::articulationPerMetreBacked(g, -a - 0.05f, lock), 0);  // and the same the other way
        // The prediction marks the point where the fold passes it.
        RigPose p;
        p.trailerYaw = 0.5f * a;
        RigPrediction pr;
        pr.predict(g, p, 0, 0, 1, lock, 10, 0);
        ASSERT_GE(pr.jackknifeAt, 1);
        EXPECT_GT(std::fabs(pr.articulation[static_cast<size_t>(pr.jackknifeAt)]), a);
        EXPECT_LE(std::fabs(pr.articulation[static_cast<size_t>(pr.jackknifeAt - 1)]), a);
    }
}

TEST(RigKinematics, TheSteerToHoldCatchesAFoldAndHoldsAnAngle) {
    // Backed on the model alone: from a fold short of the jackknife angle
    // the steer brings the articulation to the one asked for and keeps it.
    RigGeometry g;
    const float lock = 25 * Quat::kDegToRad;
    for (float start : {-0.4f, 0.0f, 0.3f})
        for (float target : {-0.2f, 0.0f, 0.25f}) {
            SCOPED_TRACE(::testing::Message() << "from " << start << " to " << target);
            RigPose p;
            p.trailerYaw = start;
            for (int i = 0; i < 300; ++i)
                rigkin::advance(g, p, rigkin::steerToHold(g, p.articulation(), target, lock), -0.1f);
            EXPECT_NEAR(p.articulation(), target, 0.01f);
        }
}

}  // namespace
}  // namespace hl::test
