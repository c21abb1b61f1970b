/*
 * Drives the autopilot through a district in fixed steps, checking that it reaches trigger volumes
 * without nearing buildings or speeding, then checks which lanes its routing avoids. The fixture
 * supplies the world, the vehicles and the pilot; driveTo runs one drive and sums it up for the
 * assertions. The drives of the first test share one world and nothing puts the truck back, so
 * each starts where the one before ended and the order of the cases matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/autopilot/Autopilot.h"
#include "app/autopilot/District.h"
#include "app/autopilot/PlaneMath.h"
#include "app/autopilot/RoadNetwork.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "vehicle/TrailerPhysics.h"
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleTypes.h"

namespace hl {
namespace {

// Notes which objects entered a trigger volume.
class EntryRecorder : public Behaviour {
public:
    std::vector<std::string> entered;
    void onTriggerEnter(Collider& other) override { entered.push_back(other.gameObject().tag); }
};

class DistrictDrive : public ::testing::Test {
protected:
    World world;
    // Must stay after world and before the three pointers below, which are initialised from it in
    // declaration order.
    test::District district{world};
    GameObject* truck = district.truck;
    VehicleController* controller = district.controller;
    GameObject* trailer = district.trailer;
    Autopilot* pilot = nullptr;

    void SetUp() override {
        Log::setEcho(false);
        pilot = &world.createObject("Autopilot").addComponent<Autopilot>();
        pilot->vehicle = truck;
    }
    void TearDown() override { Log::setEcho(true); }

    struct Drive {
        bool arrived = false;
        float seconds = 0;
        float topSpeed = 0;   // km/h as the truck reports it
        std::string touched;  // a building the truck or trailer came near
    };

    // Appends 14 ground points of a body: a 3 by 5 grid over its box without the centre. The
    // points between the corners catch a building that reaches into a long side: with half.z = 6
    // they lie 3 m apart. It adds to out without clearing, so truck and trailer can share one
    // list.
    static void corners(const Transform& t, Vec3 centre, Vec3 half, std::vector<Vec2>& out) {
        for (float fx : {-1.0f, 0.0f, 1.0f})
            for (float fz : {-1.0f, -0.5f, 0.0f, 0.5f, 1.0f})
                if (fx != 0 || fz != 0)
                    out.push_back(plane::ground(t.transformPoint(centre + Vec3{half.x * fx, 0, half.z * fz})));
    }

    Drive driveTo(GameObject& target, float maxSeconds) {
        Drive d;
        pilot->driveTo(target);
        std::vector<Vec2> outline;
        // Time is counted in simulated steps, so the limit does not depend on the machine's speed.
        // If it runs out, the state is still Driving and arrived stays false.
        for (float t = 0; t < maxSeconds && pilot->state() == Autopilot::State::Driving; t += World::kFixedStep) {
            world.tick(World::kFixedStep);
            d.topSpeed = std::max(d.topSpeed, controller->speed);
            outline.clear();
            corners(truck->transform(), controller->bodyCenter, controller->bodyHalfExtents, outline);
            if (trailer->activeSelf()) {
                auto* tp = trailer->getComponent<TrailerPhysics>();
                corners(trailer->transform(), tp->bodyCenter, tp->bodyHalfExtents, outline);
            }
            // The first building found near is kept, so a failure names where the trouble began.
            for (Vec2 p : outline)
                for (const auto& b : district.buildings)
                    if (d.touched.empty() && b.contains(p, 0.3f)) d.touched = b.name;
        }
        d.arrived = pilot->state() == Autopilot::State::Arrived;
        d.seconds = pilot->stats().seconds;
        return d;
    }
};

TEST_F(DistrictDrive, ReachesEachTriggerVolumeWithoutTouchingABuildingOrSpeeding) {
    // As a job goes: the job board ahead, the hitch point round the blocks,
    // and a drop point placed from its template.
    test::District::placeDrop(world, "DropPosition1", "PlacedDrop");
    struct Case {
        const char* target;
        bool hitchFirst;
        float maxSeconds;
    };
    const Case cases[] = {
        {"JobBoard0", false, 30},
        {"HitchPoint0", false, 150},
        {"PlacedDrop", true, 240},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.target));
        GameObject* target = world.findByName(c.target);
        ASSERT_NE(target, nullptr);
        // Added before the drive starts, so an entry at any point on the way is recorded.
        auto& rec = target->addComponent<EntryRecorder>();
        if (c.hitchFirst) {
            trailer->setActive(true);
            // Gives the trailer 75 steps to attach once it is switched on. Without the assertion,
            // a drive by the truck alone could pass for a towing one.
            for (int i = 0; i < 75; ++i) world.tick(World::kFixedStep);
            ASSERT_TRUE(trailer->getComponent<TrailerPhysics>()->attached());
        }
        Drive d = driveTo(*target, c.maxSeconds);
        EXPECT_TRUE(d.arrived) << pilot->failure() << " after " << d.seconds << " s";
        EXPECT_TRUE(d.touched.empty()) << "came within 0.3 m of " << d.touched;
        EXPECT_LE(d.topSpeed, 58.0f);
        EXPECT_LE(pilot->stats().topOverLimit, 0.0f);
        // Arrival is the pilot's own verdict; this asks the physics whether the truck really
        // entered the volume.
        EXPECT_NE(std::find(rec.entered.begin(), rec.entered.end(), "mainTruck"), rec.entered.end())
            << "the target's trigger never saw the truck";
        EXPECT_EQ(pilot->stats().reverses, 0);
    }
}

// Routes go round the trigger volumes a drive is not about: an upright one
// and a tilted one on the road take their lanes out; the goal's own, a
// switched-off one and those far away change nothing.
TEST_F(DistrictDrive, RoutesKeepOffOtherTriggerVolumesButNotTheGoalsOwn) {
    const RoadGraph& graph = world.findFirst<RoadNetwork>()->graph();
    // Taken before the new volumes exist and with no goal, as the baseline for the comparisons
    // below.
    const std::vector<char> before = Autopilot::lanesToAvoid(world, graph, truck, nullptr);
    // Lanes well apart from each other and from every volume already there.
    std::vector<int> picked;
    std::vector<Vec2> at;
    // Takes lanes in index order, skipping those already avoided or shorter than 60. A midpoint
    // must be over 100 from those picked before: along a line, midpoints 0, 80 and 150 keep the
    // first and third. The spacing keeps one volume from affecting another's lane.
    for (int i = 0; i < static_cast<int>(graph.laneCount()) && picked.size() < 4; ++i) {
        const RoadGraph::Lane& l = graph.lane(i);
        if (before[static_cast<size_t>(i)] || l.length < 60) continue;
        const Vec2 mid = graph.pointAt(i, l.length * 0.5f);
        bool apart = true;
        for (Vec2 p : at) apart = apart && plane::distance(p, mid) > 100;
        if (!apart) continue;
        picked.push_back(i);
        at.push_back(mid);
    }
    // Must stop the test here, since the code below indexes all four picks.
    ASSERT_EQ(picked.size(), 4u);
    auto volume = [&](const char* name, Vec2 p, Vec3 euler) -> BoxCollider& {
        GameObject& o = world.createObject(name);
        o.transform().setPositionAndRotation({p.x, 1, p.y}, Quat::euler(euler.x, euler.y, euler.z));
        BoxCollider& b = o.addComponent<BoxCollider>();
        b.isTrigger = true;
        b.size = {6, 3, 6};
        return b;
    };
    volume("Upright", at[0], {0, 35, 0});
    volume("Tilted", at[1], {20, 35, 0});
    GameObject& goal = volume("Goal", at[2], {}).gameObject();
    // Switches off the collider alone; its object stays active.
    volume("SwitchedOff", at[3], {}).setEnabled(false);
    const std::vector<char> after = Autopilot::lanesToAvoid(world, graph, truck, &goal);
    EXPECT_TRUE(after[static_cast<size_t>(picked[0])]) << "the upright volume's lane";
    EXPECT_TRUE(after[static_cast<size_t>(picked[1])]) << "the tilted volume's lane";
    EXPECT_FALSE(after[static_cast<size_t>(picked[2])]) << "the goal's lane";
    EXPECT_FALSE(after[static_cast<size_t>(picked[3])]) << "the switched-off volume's lane";
    // Lanes that come nowhere near the new volumes keep what they had.
    for (int i = 0; i < static_cast<int>(graph.laneCount()); ++i) {
        // Distance is sampled once per unit of lane length, and to the first two volumes only: the
        // goal and the switched-off one should change nothing, so lanes beside them are compared
        // too.
        float nearest = INFINITY;
        for (float s = 0; s <= graph.lane(i).length; s += 1)
            for (int k = 0; k < 2; ++k) nearest = std::min(nearest, plane::distance(graph.pointAt(i, s), at[k]));
        // A 6 by 6 footprint reaches about 4.2 from its centre, so 15 leaves a margin of over 10.
        // Lanes nearer than that may change either way and are not checked.
        if (nearest > 15) {
            EXPECT_EQ(after[static_cast<size_t>(i)], before[static_cast<size_t>(i)]) << "lane " << i;
        }
    }
}

}  // namespace
}  // namespace hl
