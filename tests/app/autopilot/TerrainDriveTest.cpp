// A truck on the rolling world: its wheels on the drawn road on a slope, and
// the sea wall between every road and the water.
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/TerrainCollider.h"
#include "tests/app/autopilot/District.h"
#include "tools/worldgen/Terrain.h"
#include "vehicle/WheelSystem.h"

namespace hl {
namespace {

// Puts a truck on the standard world and drives it by setting input axes and stepping the world.
// The world is declared before the district because the district's constructor fills it. Each test
// gets a new pair, but the cases within one test share the truck, so place() has to undo what the
// last case left.
class TerrainDrive : public ::testing::Test {
protected:
    static const WorldLayout& layout() {
        // Built on the first call and kept for the later tests; the district's initialiser already
        // makes that call.
        static const WorldLayout w{WorldLayout::standard()};
        return w;
    }
    void SetUp() override { Log::setEcho(false); }
    void TearDown() override { Log::setEcho(true); }

    World world;
    test::District district{world, layout()};

    void place(Vec2 at, Vec2 facing) {
        // Yaw is measured from +z, so x goes first: facing (1, 0) gives 90 degrees and (-1, 0)
        // gives -90. The y of a Vec2 is the world's z here.
        const float yaw = std::atan2(facing.x, facing.y) * 57.2957795f;
        district.truck->transform().setPositionAndRotation({at.x, layout().groundHeight(at) + 0.8f, at.y},
                                                           Quat::euler(0, yaw, 0));
        // Speed left from the last case would otherwise carry the truck off its new spot.
        for (Rigidbody* b : district.truck->getComponentsInChildren<Rigidbody>(true)) {
            b->setVelocity({});
            b->setAngularVelocity({});
        }
    }
    void hands(float throttle, float brake, float handbrake) {
        world.input().setAxis("throttle", throttle);
        world.input().setAxis("brake", brake);
        world.input().setAxis("handbrake", handbrake);
    }
    void run(float seconds) {
        for (int i = 0, n = static_cast<int>(seconds / World::kFixedStep); i < n; ++i) world.tick(World::kFixedStep);
    }
};

TEST_F(TerrainDrive, WheelsSitOnTheDrawnRoadOnHillsidesSlope) {
    // Facing up and across Hillside's streets, held on the hand-brake.
    struct Case {
        const char* name;
        int i0, j0, i1, j1;
    } cases[] = {{"up a north-south street", 2, 0, 2, 1},
                 {"along an east-west street", 1, 1, 2, 1},
                 {"down a north-south street", 1, 2, 1, 1}};
    const TerrainCollider* land = world.findByName("Ground")->getComponent<TerrainCollider>();
    ASSERT_NE(land, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WorldLayout::LaneSpot spot = layout().spotOnStreet(1, c.i0, c.j0, c.i1, c.j1, 55);
        place(spot.point, spot.direction);
        hands(0, 0, 1);
        // Three seconds to drop from 0.8 m and settle; standing still is judged over the next two.
        run(3);
        const Vec3 before = district.truck->transform().position();
        run(2);
        EXPECT_LT(Vec3::distance(before, district.truck->transform().position()), 0.05f) << "it should stand";
        btRaycastVehicle& v = *district.controller->wheelSystem()->raycastVehicle();
        for (int w = 0; w < v.getNumWheels(); ++w) {
            const btWheelInfo& info = v.getWheelInfo(w);
            ASSERT_TRUE(info.m_raycastInfo.m_isInContact) << "wheel " << w << " is off the ground";
            const btVector3& p = info.m_raycastInfo.m_contactPointWS;
            const Vec2 at{static_cast<float>(p.x()), static_cast<float>(p.z())};
            // The road is drawn 2 cm over the ground the wheel meets.
            EXPECT_NEAR(static_cast<float>(p.y()), layout().groundHeight(at), 0.02f) << "wheel " << w;
            // Checks the collider against the layout apart from the wheels, so a failure tells
            // wrong land from a wheel in the wrong place.
            EXPECT_NEAR(land->heightAt(at), layout().groundHeight(at), 0.02f) << "wheel " << w;
        }
    }
}

TEST_F(TerrainDrive, NoTruckDrivesIntoTheSea) {
    // Full throttle west off the coast road, across the verge and the beach.
    const float water = layout().settings().waterLevel;
    const Terrain& t = layout().terrain();
    for (float z : {380.0f, 600.0f, 820.0f}) {
        SCOPED_TRACE(z);
        const auto& line = layout().highwayLines()[3];
        // Looks for the line's point nearest to the wanted z; the shore is later looked up at that
        // point's own z, not at the one asked for.
        Vec2 at = line.front();
        for (Vec2 p : line)
            if (std::fabs(p.y - z) < std::fabs(at.y - z)) at = p;
        place(at, {-1, 0});
        hands(1, 0, 0);
        float lowest = INFINITY, westmost = INFINITY;
        for (int i = 0; i < 30 * 50; ++i) {
            world.tick(World::kFixedStep);
            const Vec3 p = district.truck->transform().position();
            // Extremes over the whole run, so a truck that crosses the wall and comes back still
            // counts.
            lowest = std::min(lowest, p.y);
            westmost = std::min(westmost, p.x);
        }
        // The wall stands 5.2 m up the beach from the waterline: the truck
        // reaches it and stops there.
        EXPECT_GT(westmost, t.shoreAt(at.y) + 5.2f) << "the truck got past the sea wall";
        // Without this bound a truck that never left the road would pass. With the shore at x = 0,
        // westmost has to end between 5.2 and 12.
        EXPECT_LT(westmost, t.shoreAt(at.y) + 12) << "the truck should have reached the wall";
        EXPECT_GT(lowest, water + 0.5f);
        hands(0, 0, 0);
    }
}

}  // namespace
}  // namespace hl
