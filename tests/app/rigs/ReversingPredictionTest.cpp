// The backing paths the reversing aid draws, against the shipped rigs as
// they are simulated: what it predicts for a steer is where the trailer goes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/TerrainCollider.h"
#include "tests/app/rigs/RealRig.h"
#include "vehicle/RigKinematics.h"

namespace hl::test {
namespace {

// Nearest distance on the ground from a point to a polyline.
float offPath(const Vec3& p, const Vec3* path, int count) {
    float best = 1e9f;
    for (int i = 0; i + 1 < count; ++i) {
        Vec3 a{path[i].x, 0, path[i].z}, b{path[i + 1].x, 0, path[i + 1].z}, q{p.x, 0, p.z};
        Vec3 ab = b - a;
        float t = ab.lengthSquared() > 1e-9f ? std::clamp((q - a).dot(ab) / ab.lengthSquared(), 0.0f, 1.0f) : 0.0f;
        best = std::fmin(best, Vec3::distance(q, a + ab * t));
    }
    return best;
}

float ground(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

TEST(ReversingPrediction, TheTrailersPathMatchesTheSimulatedRigOverTenMetres) {
    // Backing at its governed pace from a start angle, then given a steer:
    // the trailer's axle stays on the predicted path and ends where the
    // prediction ends, within 40 cm over ten metres (the short trailer's
    // tyres slip the most; the long one keeps within 25 cm).
    struct Case {
        int truck, look;
        float startDeg;  // articulation when the steer is given
        float steer;     // -1 full left .. 1 full right
    };
    const Case cases[] = {
        {0, 0, 0, 0},     {0, 0, 0, 0.5f}, {0, 0, 0, -1}, {0, 0, 10, -0.5f}, {0, 0, -15, 1},
        {0, 0, 12, 0.3f}, {3, 1, 0, 0.6f}, {3, 1, 8, -1}, {2, 2, -10, 0.2f}, {1, 0, 20, -1},
    };
    RealRig rig;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "truck " << c.truck << " look " << c.look << " from " << c.startDeg
                                          << " deg, steer " << c.steer);
        rig.use(c.truck, c.look);
        // Back up to pace, then fold the rig to the start angle.
        rig.hands(0, 1, 0);
        rig.run(2.5f);
        const float fold = c.startDeg > 0 ? 1.0f : -1.0f;
        if (c.startDeg != 0) {
            rig.hands(0, 1, fold);
            for (int i = 0; i < 1500 && std::fabs(rig.trailer->articulation()) < std::fabs(c.startDeg); ++i)
                rig.frame();
        }
        rig.hands(0, 1, c.steer);
        rig.frame();
        ASSERT_TRUE(rig.truck->reversing());
        RigPrediction p;
        p.predict(*rig.truck, *rig.trailer, 10);
        // Folding to the coupling's stop ends the prediction early.
        const float predicted = 10.0f * static_cast<float>(p.count - 1) / RigPrediction::kSteps;
        const int end = p.count - 1;

        const RigGeometry g = RigGeometry::of(*rig.truck, *rig.trailer);
        auto rear = [&] { return rig.truckObject->transform().transformPoint({0, 0, g.rearAxleZ}); };
        auto axle = [&] { return rig.trailerObject->transform().transformPoint({0, 0, g.trailerAxleZ}); };
        EXPECT_LT(ground(axle(), p.trailer[0]), 0.05f) << "the prediction starts off the trailer's axle";
        float backed = 0, worst = 0;
        Vec3 last = rear();
        for (int i = 0; i < 1000 && backed < predicted; ++i) {
            rig.frame();
            backed += ground(rear(), last);
            last = rear();
            worst = std::fmax(worst, offPath(axle(), p.trailer.data(), p.count));
        }
        EXPECT_GE(backed, predicted);
        EXPECT_GT(predicted, 9) << "the prediction stopped short";
        EXPECT_LT(worst, 0.4f) << "the trailer left the predicted path";
        EXPECT_LT(ground(axle(), p.trailer[end]), 0.4f) << "it ended elsewhere";
        EXPECT_LT(ground(rear(), p.truck[end]), 0.4f) << "the truck ended elsewhere";
        EXPECT_NEAR(rig.trailer->articulation() * Quat::kDegToRad, p.articulation[end], 0.1f);
    }
}

TEST(ReversingPrediction, ThePathsLieOnRollingGround) {
    // A street climbing north at 6 % with a bend in the grade 10 m behind
    // the rig: the backing paths keep the rear point's height over the
    // ground all the way, rather than running on level into the air or the
    // hill, and lie flat where the ground is.
    World world;
    GameObject& g = world.createObject("Ground");
    g.transform().setPosition({-50, 2, -50});
    TerrainCollider& land = g.addComponent<TerrainCollider>();
    land.columns = land.rows = 11;
    land.cellSize = 10;
    for (int j = 0; j < land.rows; ++j)
        for (int i = 0; i < land.columns; ++i) {
            const float z = -50.0f + 10.0f * static_cast<float>(j);
            land.heights.push_back(z < -10 ? 0.06f * (z + 10) : 0.0f);
        }
    ASSERT_EQ(land.problem(), "");
    const RigGeometry geometry;
    struct Case {
        const char* name;
        float truckYaw, trailerYaw, steer, rearHeight;
    } cases[] = {{"straight down the hill", 0, 0, 0, 2.4f},
                 {"turning off it", 0, 0.2f, -0.35f, 2.4f},
                 {"facing across it", 1.57f, 1.4f, 0.25f, 2.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RigPose pose;
        pose.truckYaw = c.truckYaw;
        pose.trailerYaw = c.trailerYaw;
        RigPrediction p;
        p.predict(geometry, pose, c.steer, c.steer, 0.1f, 0.6f, 10, c.rearHeight);
        p.followGround(land);
        ASSERT_GT(p.count, 50);
        const float lift = c.rearHeight - land.heightAt({0, 0});
        float lowest = 1e9f, highest = -1e9f;
        for (int i = 0; i < p.count; ++i) {
            for (const Vec3& q : {p.truck[static_cast<size_t>(i)], p.trailer[static_cast<size_t>(i)]}) {
                EXPECT_NEAR(q.y - land.heightAt({q.x, q.z}), lift, 1e-4f) << "point " << i;
                lowest = std::fmin(lowest, q.y);
                highest = std::fmax(highest, q.y);
            }
        }
        // Backing down the hill, the trailer's axle ends 10 m down the grade
        // (about 0.6 m under the level the truck stands on).
        if (c.truckYaw == 0) {
            EXPECT_GT(highest - lowest, 0.5f);
        }
    }
}

TEST(ReversingAid, ItsSteeringBacksIntoTheDropPointWhereAFixedSteerJackknifes) {
    // Straight and at rest with the drop point behind and off to one side:
    // backing on the aid's steering brings the trailer's axle onto the point
    // with the rig unfolded; holding one steer folds it past the point of
    // no return first.
    struct Case {
        int truck, look;
        Vec3 drop;         // from where the truck stands
        float fixedSteer;  // the steer held in the other run
    };
    const Case cases[] = {
        {0, 0, {8, 0, -35}, -0.3f},
        {2, 1, {-6, 0, -26}, 0.4f},
        {1, 0, {-3, 0, -45}, 0.15f},
    };
    RealRig rig;
    for (const Case& c : cases) {
        for (bool aided : {true, false}) {
            SCOPED_TRACE(::testing::Message()
                         << "truck " << c.truck << " look " << c.look << (aided ? " aided" : " fixed steer"));
            rig.use(c.truck, c.look);
            const Vec3 drop = RealRig::kPad + c.drop;
            const RigGeometry g = RigGeometry::of(*rig.truck, *rig.trailer);
            const float fold = std::fmin(rigkin::jackknifeAngle(g, RigPrediction::backingLock(*rig.truck)),
                                         g.maxArticulation - 0.05f);
            auto axle = [&] { return rig.trailerObject->transform().transformPoint({0, 0, g.trailerAxleZ}); };
            bool reached = false, folded = false;
            float closest = 1e9f, worst = 0;
            for (int i = 0; i < 3000 && !reached && !folded; ++i) {
                rig.hands(0, 1, aided ? RigPrediction::suggestSteer(*rig.truck, *rig.trailer, &drop) : c.fixedSteer);
                rig.frame();
                const float a = std::fabs(rig.trailer->articulation()) * Quat::kDegToRad;
                worst = std::fmax(worst, a);
                folded = a >= fold;
                closest = std::fmin(closest, ground(axle(), drop));
                reached = closest < 1.0f;
            }
            if (aided) {
                EXPECT_TRUE(reached) << "closest " << closest << " m";
                EXPECT_FALSE(folded) << "folded to " << worst * Quat::kRadToDeg << " deg";
                EXPECT_LT(worst, 0.8f * fold);
            } else {
                EXPECT_TRUE(folded) << "only folded to " << worst * Quat::kRadToDeg << " deg";
                EXPECT_FALSE(reached);
            }
        }
    }
}

}  // namespace
}  // namespace hl::test
