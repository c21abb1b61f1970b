/*
 * Runs the traffic through a small generated world and checks how it behaves towards the lanes,
 * the truck and other vehicles. Most tests keep spawning off, put vehicles into numbered slots at
 * a lane, a distance along it and a speed, then tick the world and sample their state after each
 * step, because a brief overlap or overspeed would not show at the end. The road graph is shared
 * by the traffic, the truck helpers and the checks, so lane numbers and distances mean the same in
 * all of them. Two tests swap the fixture's traffic for one that spawns by itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/autopilot/Autopilot.h"
#include "app/autopilot/District.h"
#include "app/autopilot/PlaneMath.h"
#include "app/autopilot/RoadGraph.h"
#include "app/autopilot/RoadNetwork.h"
#include "app/traffic/Traffic.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "tools/worldgen/WorldLayout.h"
#include "vehicle/TrailerPhysics.h"
#include "vehicle/VehicleBody.h"
#include "vehicle/VehicleController.h"

namespace hl {
namespace {

// Two small towns joined by a highway: town lanes posted 50, the highway 60.
WorldLayout::Settings twoTowns() {
    WorldLayout::Settings s = WorldLayout::testDistrict();
    s.cities.push_back({"City1", {700, 0}, 0, {}});
    // Nodes count as column + 3 * row within a town: 2 + 3 * 1 = 5 is the middle of the first
    // town's side facing the second, and 0 + 3 * 1 = 3 the middle of the second's side facing
    // back. The point between them, 80 off the straight line, bends the road.
    s.highways = {{0, 2 + 3 * 1, 1, 0 + 3 * 1, {{350, -80}}}};
    return s;
}

// Corners of a vehicle seen from above.
struct Box {
    // The direction must have length 1, since overlap() scales the half sizes by its dot products.
    Vec2 centre, dir;
    float halfLength, halfWidth;
};

// Separating axes of two rectangles: true when they overlap.
bool overlap(const Box& a, const Box& b) {
    // Two rectangles have four edge directions between them. If their shadows are apart on any one
    // of these, the boxes are apart; only when all four shadows meet do they overlap.
    const Vec2 axes[] = {a.dir, plane::rightOf(a.dir), b.dir, plane::rightOf(b.dir)};
    const Vec2 d = b.centre - a.centre;
    for (Vec2 ax : axes) {
        // Half the length of a box's shadow on the axis. A box 4 by 2 reaches 2 along its own
        // direction and 1 across it; at a slant both terms add up.
        auto reach = [&](const Box& x) {
            return std::fabs(plane::dot(x.dir, ax)) * x.halfLength +
                   std::fabs(plane::dot(plane::rightOf(x.dir), ax)) * x.halfWidth;
        };
        // Boxes that exactly touch are not apart by this test and count as overlapping.
        if (std::fabs(plane::dot(d, ax)) > reach(a) + reach(b)) return false;
    }
    return true;
}

Box boxOf(const Traffic::VehicleState& v) { return {v.position, v.heading, v.length * 0.5f, v.width * 0.5f}; }

// The order of the members matters: the district takes references to the world and the layout, so
// both must be built before it and outlive it.
class TrafficTest : public ::testing::Test {
protected:
    World world;
    WorldLayout layout{twoTowns()};
    test::District district{world, layout};
    Traffic* traffic = nullptr;
    const RoadGraph* graph = nullptr;

    void SetUp() override {
        Log::setEcho(false);
        GameObject& o = world.createObject("Traffic");
        traffic = &o.addComponent<Traffic>();
        // Switched off before the first tick, so no vehicle appears that a test did not place.
        traffic->autoSpawn = false;
        // Points into the RoadNetwork component in the world. Tests may replace the Traffic
        // object, but this component has to stay for the pointer to hold.
        graph = &world.findFirst<RoadNetwork>()->graph();
        world.tick(World::kFixedStep);
    }
    void TearDown() override { Log::setEcho(true); }

    // Ticks whole steps only; a remainder shorter than a step is dropped. The callback runs after
    // each tick and so sees the finished step, never the starting state.
    void run(float seconds, const std::function<void()>& each = {}) {
        for (int i = 0; i < static_cast<int>(seconds / World::kFixedStep); ++i) {
            world.tick(World::kFixedStep);
            if (each) each();
        }
    }
    // Town lanes join two nodes of one city; the rest are highway.
    bool isTown(int lane) const {
        const RoadGraph::Lane& l = graph->lane(lane);
        // A negative city means the node belongs to no town. Without the first check, a lane
        // between two such nodes would pass as a town lane.
        return graph->node(l.from).city >= 0 && graph->node(l.from).city == graph->node(l.to).city;
    }
    // Returns -1 when no lane of that kind exists; between equal lengths the lower number wins.
    int longest(bool town) const {
        int best = -1;
        for (int i = 0; i < static_cast<int>(graph->laneCount()); ++i)
            if (isTown(i) == town && (best < 0 || graph->lane(i).length > graph->lane(best).length)) best = i;
        return best;
    }
    void removeTruck() { district.truck->setActive(false); }
    // The truck standing still in a lane, facing along it.
    void parkTruck(int lane, float s) {
        const Vec2 p = graph->pointAt(lane, s), d = graph->directionAt(lane, s);
        // The plane's y is the world's z, so the yaw is measured from the z axis: direction (0, 1)
        // gives 0 degrees and (1, 0) gives 90. The factor turns radians into degrees.
        const Quat r = Quat::euler(0, std::atan2(d.x, d.y) * 57.2957795f, 0);
        district.controller->body()->place({p.x, 0.05f, p.y}, r);
        // The handbrake stays on after this returns, and a test that wants to drive must release
        // it. The second of settling also moves any traffic already placed, so tests park the
        // truck first and place cars afterwards.
        world.input().setAxis("handbrake", 1);
        run(1);
    }
    // Distance along the lane from a car's front to the truck's rear.
    float gapToTruck(const Traffic::VehicleState& v) const {
        const Vec3 fwd = district.truck->transform().forward();
        const Vec2 f = plane::normalized({fwd.x, fwd.z});
        const Vec2 t = plane::ground(district.truck->transform().position());
        // The truck reaches about 3.4 m behind its origin.
        return plane::dot(t - v.position, f) - 3.4f - v.length * 0.5f;
    }
};

TEST_F(TrafficTest, KeepsItsLaneAndUnderThePostedLimitOnEveryKindOfLane) {
    removeTruck();
    struct Case {
        const char* what;
        bool town;
        float limit;  // km/h
    };
    const Case cases[] = {{"town street", true, 50}, {"highway", false, 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        traffic->clear();
        const int lane = longest(c.town);
        ASSERT_GE(lane, 0);
        ASSERT_EQ(graph->lane(lane).speedLimit, c.limit);
        ASSERT_TRUE(traffic->place(0, lane, 5, 0));
        // The overspeed starts far below zero so that the first reading replaces it: even a
        // standing car on a 60 lane gives -60.
        float top = 0, worstOff = 0, worstOver = -100;
        run(40, [&] {
            const Traffic::VehicleState v = traffic->vehicle(0);
            // A failed assertion leaves only this callback, not the test, so the run goes on and
            // later steps are still checked.
            ASSERT_TRUE(v.active);
            const float limit = graph->lane(v.lane).speedLimit;
            worstOver = std::max(worstOver, v.speed * 3.6f - limit);
            // The limit is checked wherever the car goes, against the lane it is in at that
            // moment. Top speed and offset count only while it drives normally on its first lane,
            // because junctions and pulling aside may take it off the centre line.
            if (v.phase == Traffic::Phase::Driving && v.lane == lane) {
                top = std::max(top, v.speed * 3.6f);
                const RoadGraph::Position at = graph->nearest(v.position, v.heading);
                worstOff = std::max(worstOff, at.distance);
            }
        });
        EXPECT_LT(worstOff, 0.05f) << "metres off the lane's centre line";
        EXPECT_LE(worstOver, 0.01f) << "km/h over the posted limit";
        // A car that hardly moves would pass both checks above. This one asks for more than 40
        // km/h in town and 48 on the highway.
        EXPECT_GT(top, c.limit * 0.8f) << "it should drive near the limit on an open lane";
    }
}

TEST_F(TrafficTest, StopsBehindTheTruckAndTheNextOneKeepsItsGap) {
    traffic->parkAfter = 1000;  // they wait as long as it takes here
    const int lane = longest(false);
    const float at = graph->lane(lane).length * 0.6f;
    parkTruck(lane, at);
    // Both start at 12 m/s, or 43.2 km/h, which is under the highway's 60, with 30 m between their
    // centres.
    ASSERT_TRUE(traffic->place(0, lane, at - 60, 12));
    ASSERT_TRUE(traffic->place(1, lane, at - 90, 12));
    float closest = 1e9f;
    run(25, [&] {
        const Traffic::VehicleState a = traffic->vehicle(0), b = traffic->vehicle(1);
        // Distances along the lane are taken at the centres, so half of each length comes off to
        // give the gap between bumpers. This works only while both are in the same lane.
        closest = std::min(closest, a.s - b.s - (a.length + b.length) * 0.5f);
    });
    const Traffic::VehicleState first = traffic->vehicle(0), second = traffic->vehicle(1);
    EXPECT_LT(first.speed, 0.05f);
    EXPECT_LT(second.speed, 0.05f);
    EXPECT_GT(gapToTruck(first), 1.0f);
    EXPECT_LT(gapToTruck(first), 5.0f);
    const float gap = first.s - second.s - (first.length + second.length) * 0.5f;
    EXPECT_NEAR(gap, traffic->standingGap, 1.0f);
    // The gap at rest could look right after a follower had braked too late and come too close, so
    // the smallest gap of the whole run is checked as well.
    EXPECT_GT(closest, traffic->standingGap - 0.5f) << "the follower came too close on the way";
    EXPECT_EQ(traffic->collisions(), 0);
}

TEST_F(TrafficTest, TwoCarsArrivingAtAJunctionTakeItInTurn) {
    removeTruck();
    // The middle junction of the first town, where four streets meet.
    const int node = layout.gridNode(0, 1, 1);
    std::vector<int> in;
    for (int i = 0; i < static_cast<int>(graph->laneCount()); ++i)
        if (graph->lane(i).to == node) in.push_back(i);
    ASSERT_EQ(in.size(), 4u);
    // Four incoming lanes give six pairs, covering cars that meet head-on as well as those that
    // cross.
    for (size_t a = 0; a < in.size(); ++a)
        for (size_t b = a + 1; b < in.size(); ++b) {
            SCOPED_TRACE("lanes " + std::to_string(in[a]) + " and " + std::to_string(in[b]));
            traffic->clear();
            run(0.1f);
            // Both the same way from the junction at the same speed.
            ASSERT_TRUE(traffic->place(0, in[a], graph->lane(in[a]).length - 30, 9));
            ASSERT_TRUE(traffic->place(1, in[b], graph->lane(in[b]).length - 30, 9));
            bool overlapped = false;
            // Once set, the flag stays set, so an overlap in a single step fails the pair even if
            // the cars are apart again at the end.
            run(20,
                [&] { overlapped = overlapped || overlap(boxOf(traffic->vehicle(0)), boxOf(traffic->vehicle(1))); });
            EXPECT_FALSE(overlapped);
            // And both went through.
            EXPECT_NE(traffic->vehicle(0).lane, in[a]);
            EXPECT_NE(traffic->vehicle(1).lane, in[b]);
        }
}

TEST_F(TrafficTest, ACarWaitsAtTheLineWhileTheTruckIsInTheJunctionOrSwingingOutOfIt) {
    traffic->parkAfter = 1000;  // they wait as long as it takes here
    const int node = layout.gridNode(0, 1, 1);
    int in = -1;
    for (int i = 0; i < static_cast<int>(graph->laneCount()) && in < 0; ++i)
        if (graph->lane(i).to == node) in = i;
    ASSERT_GE(in, 0);
    // The lane out of the junction back the way the car came: the truck
    // leaving along it passes the waiting car's side.
    const Vec2 inDir = graph->directionAt(in, graph->lane(in).length - 1);
    int back = -1;
    // The directions have length 1, so a dot product below -0.9 means more than about 154 degrees
    // apart: the lane heading back, not one of the side streets.
    for (int i = 0; i < static_cast<int>(graph->laneCount()); ++i)
        if (graph->lane(i).from == node && plane::dot(graph->directionAt(i, 1), inDir) < -0.9f) back = i;
    ASSERT_GE(back, 0);
    const float len = graph->lane(in).length;
    // The line lies 24 m before the end of the lane, but on a short lane at most 45% of its length
    // before it. A lane of 100 puts it at 76; one of 40 takes 18 and puts it at 22.
    const float waitLine = len - std::min(24.0f, len * 0.45f);
    struct Case {
        const char* what;
        float truckAt;  // m along the lane out of the junction; the truck's rear is 3.4 m behind
        bool holds;
    };
    const Case cases[] = {
        {"the truck just out of the junction", 11, true},
        {"the truck a few metres further out, still swinging", 14, true},
        {"the truck well away", 60, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        traffic->clear();
        parkTruck(back, c.truckAt);
        // Starts 12 m short of the line at 6 m/s, about two seconds away, so it has to react to
        // the truck while already rolling.
        ASSERT_TRUE(traffic->place(0, in, waitLine - 12, 6));
        float furthest = 0, off = 0;
        bool through = false;
        run(12, [&] {
            const Traffic::VehicleState v = traffic->vehicle(0);
            // On another lane the distance starts afresh, so readings from there must not mix with
            // the furthest point reached on this one.
            if (v.lane != in) {
                through = true;
                return;
            }
            furthest = std::max(furthest, v.s);
            // Overwritten at each step, not the largest value: what counts is where the car stands
            // at the end of its wait.
            off = graph->nearest(v.position, v.heading).distance;
        });
        EXPECT_EQ(traffic->collisions(), 0);
        if (c.holds) {
            EXPECT_FALSE(through);
            EXPECT_LT(furthest, waitLine + 0.05f) << "over the line";
            EXPECT_NEAR(off, 1.5f, 0.1f) << "keeps right while it waits";
        } else {
            EXPECT_TRUE(through) << "nothing in its way";
        }
    }
}

TEST_F(TrafficTest, StuckBehindTheTruckItPullsInOrGoesOutOfSight) {
    // The times below depend on this. From 40 m back at 10 m/s the car needs over three seconds to
    // close up, so at 7 s it stands but has not waited 8 s yet; by 16 s it has.
    traffic->parkAfter = 8;
    const int lane = longest(false);
    const float at = graph->lane(lane).length * 0.6f;
    parkTruck(lane, at);
    struct Case {
        const char* what;
        bool watched;
        Traffic::Phase after;
    };
    const Case cases[] = {{"in view: to the kerb", true, Traffic::Phase::Parked},
                          {"out of view: taken away", false, Traffic::Phase::Off}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* eye = nullptr;
        if (c.watched) {
            // A camera behind the car, looking along the lane at it.
            eye = &world.createObject("Eye");
            eye->tag = "MainCamera";
            // The camera stands 30 m behind the car's starting point and faces the same way, so
            // the car stays in front of it up to the truck.
            const Vec2 p = graph->pointAt(lane, at - 70), d = graph->directionAt(lane, at - 70);
            eye->transform().setPositionAndRotation({p.x, 3, p.y},
                                                    Quat::euler(0, std::atan2(d.x, d.y) * 57.2957795f, 0));
            eye->addComponent<Camera>();
        }
        traffic->clear();
        // The count is taken relative to this value, so a parking from the earlier case does not
        // matter.
        const int before = traffic->parkings();
        ASSERT_TRUE(traffic->place(0, lane, at - 40, 10));
        run(7);
        EXPECT_LT(traffic->vehicle(0).speed, 0.05f);
        EXPECT_EQ(traffic->vehicle(0).phase, Traffic::Phase::Driving) << "not yet";
        run(9);
        const Traffic::VehicleState v = traffic->vehicle(0);
        EXPECT_EQ(v.phase, c.after);
        // Both endings count as one parking, whether the car stands at the kerb or was taken away.
        EXPECT_EQ(traffic->parkings(), before + 1);
        if (c.after == Traffic::Phase::Parked) {
            const RoadGraph::Position lanePlace = graph->nearest(v.position, v.heading);
            EXPECT_NEAR(lanePlace.distance, 3.0f, 0.1f) << "pulled in beside the lane";
            EXPECT_EQ(traffic->collisions(), 0);
        }
        // The camera has to go before the next case, which relies on there being none that sees
        // the car.
        if (eye) world.destroyImmediate(*eye);
    }
}

TEST_F(TrafficTest, AppearsOutOfViewAndAwayFromTheTruckAndFollowsItFromTownToTown) {
    // A camera behind the truck looking the way it faces, as the chase view does.
    GameObject& eye = world.createObject("Eye");
    eye.tag = "MainCamera";
    Camera& cam = eye.addComponent<Camera>();
    auto follow = [&] {
        const Transform& t = district.truck->transform();
        eye.transform().setPositionAndRotation(t.position() - t.forward() * 12 + Vec3{0, 5, 0}, t.rotation());
    };
    // Puts the camera behind the truck before the new traffic takes its first step, so the first
    // vehicles are already kept out of the right view.
    follow();
    // A fresh set, spawning by itself.
    world.destroyImmediate(traffic->gameObject());
    traffic = &world.createObject("Traffic").addComponent<Traffic>();
    // The numbers are set before the first tick, so the very first spawning works with them.
    traffic->perTown = 12;
    traffic->perHighway = 6;
    traffic->highwayRadius = 400;

    // Where each vehicle first appears: never in view, never near the truck.
    int appeared = 0;
    std::vector<bool> wasActive;
    auto watch = [&] {
        follow();
        // New slots start as inactive, so a vehicle added to the set since the last step is
        // noticed as one that has just appeared.
        wasActive.resize(traffic->vehicleCount(), false);
        for (size_t i = 0; i < traffic->vehicleCount(); ++i) {
            const Traffic::VehicleState v = traffic->vehicle(i);
            if (v.active && !wasActive[i]) {
                ++appeared;
                const Vec2 truck = plane::ground(district.truck->transform().position());
                EXPECT_GE(plane::distance(v.position, truck), traffic->spawnMinDistance - 8) << "vehicle " << i;
                // In front of the camera and inside its widest view: not allowed.
                const Vec3 f = eye.transform().forward();
                const Vec2 fwd = plane::normalized({f.x, f.z});
                const Vec2 d = v.position - plane::ground(eye.transform().position());
                // Depth ahead of the camera and distance to the side, both on the ground plane;
                // height plays no part.
                const float z = plane::dot(d, fwd);
                const float side = std::fabs(plane::dot(d, plane::rightOf(fwd)));
                // The field of view is vertical, so its half-angle's tangent is widened by 16:9.
                // At 60 degrees this is 0.577 * 1.778, about 1.03: 50 m ahead, anything within
                // some 51 m to either side counts as in view.
                const float tanHalf = std::tan(cam.drawnFieldOfView() * 0.5f / 57.2957795f) * 16.0f / 9.0f;
                // All three must hold for a fault. A vehicle may appear straight ahead if it is
                // beyond the far plane.
                EXPECT_FALSE(z > 0 && side < z * tanHalf && d.length() < cam.drawnFarPlane()) << "vehicle " << i;
            }
            wasActive[i] = v.active;
        }
    };
    run(3, watch);
    const int inFirstTown = traffic->activeCount();
    EXPECT_GE(inFirstTown, 12) << "the first town and the highway near it have traffic";
    auto inTown = [&](int city) {
        int n = 0;
        // Each town is taken as a band 260 wide around its centre: -130 to 130 for the one at 0,
        // and 570 to 830 for the one at 700. Only x is looked at.
        const float x0 = city == 0 ? -130.0f : 570.0f;
        for (size_t i = 0; i < traffic->vehicleCount(); ++i) {
            const Traffic::VehicleState v = traffic->vehicle(i);
            if (v.active && v.position.x > x0 && v.position.x < x0 + 260) ++n;
        }
        return n;
    };
    EXPECT_GE(inTown(0), 10);
    EXPECT_EQ(inTown(1), 0) << "the far town is out of reach";

    // The truck goes to the other town: the first empties, the second fills.
    GameObject* far = nullptr;
    for (int lane = 0; lane < static_cast<int>(graph->laneCount()) && !far; ++lane)
        if (isTown(lane) && graph->node(graph->lane(lane).from).city == 1) {
            const Vec2 q = graph->pointAt(lane, 30), d = graph->directionAt(lane, 30);
            district.controller->body()->place({q.x, 0.05f, q.y},
                                               Quat::euler(0, std::atan2(d.x, d.y) * 57.2957795f, 0));
            far = district.truck;
        }
    ASSERT_TRUE(far);
    run(4, watch);
    EXPECT_EQ(inTown(0), 0) << "left behind, out of sight";
    EXPECT_GE(inTown(1), 10);
    // The count of appearances runs over both towns, so it can exceed the first town's traffic
    // only if more vehicles came in later.
    EXPECT_GT(appeared, inFirstTown);
}

TEST_F(TrafficTest, TheAutopilotDrivesAJobThroughTrafficWithoutTouchingIt) {
    // The town full of traffic, one car just ahead of the truck in its lane.
    world.destroyImmediate(traffic->gameObject());
    traffic = &world.createObject("Traffic").addComponent<Traffic>();
    // The new traffic gets one step before a car is placed in it, as the fixture does for its own.
    world.tick(World::kFixedStep);
    const Vec3 f = district.truck->transform().forward();
    const RoadGraph::Position at = graph->nearest(plane::ground(district.truck->transform().position()), {f.x, f.z});
    ASSERT_TRUE(traffic->place(0, at.lane, at.s + 25, 0));
    test::District::placeDrop(world, "DropPosition1", "PlacedDrop");
    Autopilot& pilot = world.createObject("Autopilot").addComponent<Autopilot>();
    pilot.vehicle = district.truck;
    float waited = 0;
    for (const char* target : {"JobBoard0", "HitchPoint0", "PlacedDrop"}) {
        SCOPED_TRACE(target);
        if (std::string(target) == "PlacedDrop") {
            // The trailer is switched on only after the drive to HitchPoint0, with the truck
            // standing there. It then has 1.5 s to attach before the loaded leg begins.
            district.trailer->setActive(true);
            run(1.5f);
            ASSERT_TRUE(district.trailer->getComponent<TrailerPhysics>()->attached());
        }
        pilot.driveTo(*world.findByName(target));
        // Ends when the pilot arrives or gives up, and after 300 simulated seconds at the latest.
        // A drive cut off by the time limit is still Driving and fails the check below.
        for (float t = 0; t < 300 && pilot.state() == Autopilot::State::Driving; t += World::kFixedStep)
            world.tick(World::kFixedStep);
        EXPECT_EQ(pilot.state(), Autopilot::State::Arrived) << pilot.failure();
        waited += pilot.stats().trafficWait;
    }
    EXPECT_GE(traffic->activeCount(), 15);
    EXPECT_EQ(traffic->collisions(), 0);
    // Meeting traffic shows up either as the truck waiting or as a car making way. If both were
    // zero, the run without collisions would prove nothing.
    EXPECT_GT(waited + static_cast<float>(traffic->yields()), 0.0f) << "the drive never met the traffic";
}

TEST_F(TrafficTest, ACarTheTruckComesUpBehindPullsAsideAndRejoinsBehindIt) {
    traffic->parkAfter = 1000;  // nothing is taken away here
    // A straight town street: the truck pulls away at its start, a car stands
    // mid-street ahead of it.
    const int node = layout.gridNode(0, 1, 1);
    int lane = -1;
    for (int i = 0; i < static_cast<int>(graph->laneCount()) && lane < 0; ++i)
        if (graph->lane(i).from == node && isTown(i)) lane = i;
    ASSERT_GE(lane, 0);
    parkTruck(lane, 8);
    // The car stands 42 m ahead of the truck's origin, which gives the truck room to gather speed
    // before it closes up.
    ASSERT_TRUE(traffic->place(0, lane, 50, 0));
    world.input().setAxis("handbrake", 0);
    world.input().setAxis("throttle", 1);
    bool yielded = false, passed = false, rejoined = false;
    float aside = 0;
    run(14, [&] {
        const Traffic::VehicleState v = traffic->vehicle(0);
        if (v.phase == Traffic::Phase::Yielding) {
            yielded = true;
            aside = std::max(aside, graph->nearest(v.position, v.heading).distance);
        }
        const Vec2 truck = plane::ground(district.truck->transform().position());
        // Measured along the car's own heading. With the truck's rear 3.4 m behind its origin, 12
        // leaves that rear 8.6 m beyond the car's centre. The flags only follow in order, so the
        // car's Driving phase before it yields is not taken for rejoining.
        if (yielded && plane::dot(truck - v.position, v.heading) > 12) passed = true;
        if (passed && v.phase == Traffic::Phase::Driving) rejoined = true;
    });
    world.input().setAxis("throttle", 0);
    EXPECT_TRUE(yielded) << "it pulled aside";
    EXPECT_NEAR(aside, 3.0f, 0.1f) << "to the kerb";
    EXPECT_TRUE(passed) << "the truck went by";
    EXPECT_TRUE(rejoined) << "and it drove on behind";
    // Exactly one: having rejoined, the car must not pull aside again for a truck that is now in
    // front.
    EXPECT_EQ(traffic->yields(), 1);
    EXPECT_EQ(traffic->collisions(), 0);
}

// Far from the truck a car drives on in fewer, longer steps. What it does
// comes out the same whether the world is drawn or not; only a drawn world
// moves the look of a car that has no body (there, carried on between its
// steps), and nobody touches it.
TEST_F(TrafficTest, FarOffACarDrivesTheSameDrawnOrNotAndOnlyADrawnWorldMovesItsLook) {
    World quiet;
    // Set before the layout's objects and the traffic are created. Both worlds come from the same
    // settings, so one lane number and distance mark the same place in each.
    quiet.setHeadless(true);
    WorldLayout quietLayout{twoTowns()};
    test::District quietDistrict{quiet, quietLayout};
    Traffic& quietTraffic = quiet.createObject("Traffic").addComponent<Traffic>();
    quietTraffic.autoSpawn = false;
    quiet.tick(World::kFixedStep);

    // Well away from the truck on the highway, with road ahead.
    const int lane = longest(false);
    const Vec2 truck = plane::ground(district.truck->transform().position());
    // Moves along in steps of 10 until the car is at least 150 m from the truck, but stops while
    // there is still road left to drive; the assertion below catches a lane too short for both.
    float s = 20;
    while (s < graph->lane(lane).length - 200 && plane::distance(graph->pointAt(lane, s), truck) < 150) s += 10;
    ASSERT_GT(plane::distance(graph->pointAt(lane, s), truck), 150);
    ASSERT_TRUE(traffic->place(0, lane, s, 12));
    ASSERT_TRUE(quietTraffic.place(0, lane, s, 12));
    const Vec3 placed = quietTraffic.vehicleObject(0)->transform().position();

    for (int k = 0; k < 150; ++k) {
        world.tick(World::kFixedStep);
        quiet.tick(World::kFixedStep);
        const Traffic::VehicleState drawn = traffic->vehicle(0), headless = quietTraffic.vehicle(0);
        // Exact equality is meant: the two worlds must do the same sums in the same order, so even
        // a rounding difference is a failure.
        ASSERT_EQ(drawn.position.x, headless.position.x) << "step " << k;
        ASSERT_EQ(drawn.position.y, headless.position.y) << "step " << k;
        // The drawn look keeps up with the car within one of its steps.
        const Vec2 look = plane::ground(traffic->vehicleObject(0)->transform().position());
        // The look may trail by up to five fixed steps of travel at the current speed, plus a
        // centimetre for rounding.
        EXPECT_LT(plane::distance(look, drawn.position), drawn.speed * 5 * World::kFixedStep + 0.01f) << "step " << k;
    }
    const Traffic::VehicleState v = quietTraffic.vehicle(0);
    // Shows that the car itself moved on, so a look still at its starting place means it was left
    // alone, not that the car stood still.
    EXPECT_GT(v.s, s + 20) << "it drove on";
    const Vec3 rests = quietTraffic.vehicleObject(0)->transform().position();
    EXPECT_EQ(rests.x, placed.x);
    EXPECT_EQ(rests.z, placed.z);
    EXPECT_EQ(traffic->collisions(), 0);
}

}  // namespace
}  // namespace hl
