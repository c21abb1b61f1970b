/*
 * Checks routes, lane lookup, lane validation and planned speeds on a small hand-made street grid
 * whose lengths can be added up by hand. Blocks supplies nodes and lanes, a RoadGraph is built
 * from them, a RoutePlanner joins two positions on that graph into a Route, and a RoutePath turns
 * the Route into samples with speeds. Extra lanes and changed speed limits therefore go into
 * Blocks before the graph is made. Expected lanes are named by their end nodes and looked up as
 * indices.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/autopilot/PlaneMath.h"
#include "app/autopilot/RoadGraph.h"
#include "app/autopilot/RoutePath.h"
#include "app/autopilot/RoutePlanner.h"
#include "engine/core/ConfigError.h"

namespace hl {
namespace {

// Two blocks side by side, every street two-way, and a two-way street far
// away that nothing joins:
//
//   3 ---- 4 ---- 5
//   |      |      |        7 ---- 8   (at 500..600, 500)
//   0 ---- 1 ---- 2
//
// Lanes run along the node-to-node lines, so lengths are round numbers.
struct Blocks {
    std::vector<RoadNode> nodes;
    std::vector<RoadLane> lanes;

    // A node's number is its place in this list, so new nodes must be added at the end. Node 6, at
    // (-1000, -1000), starts with no lane at all; one test gives it a lane in and none out.
    Blocks() {
        for (Vec2 p : {Vec2{0, 0}, Vec2{100, 0}, Vec2{200, 0}, Vec2{0, 100}, Vec2{100, 100}, Vec2{200, 100},
                       Vec2{-1000, -1000}, Vec2{500, 500}, Vec2{600, 500}})
            nodes.push_back({p, 0});
        for (auto [a, b] : {std::pair{0, 1}, {1, 2}, {3, 4}, {4, 5}, {0, 3}, {1, 4}, {2, 5}, {7, 8}}) {
            two(a, b);
        }
    }
    void two(int a, int b) {
        // Each street becomes two neighbouring lanes, a to b first: the first pair gives lane 0
        // for 0 to 1 and lane 1 for 1 to 0.
        lanes.push_back({a, b, 50, {nodes[a].position, nodes[b].position}});
        lanes.push_back({b, a, 50, {nodes[b].position, nodes[a].position}});
    }
    int laneOf(int a, int b) const {
        for (size_t i = 0; i < lanes.size(); ++i)
            if (lanes[i].from == a && lanes[i].to == b) return static_cast<int>(i);
        return -1;
    }
};

// Fills the position by hand instead of asking nearest(), so a case fixes the lane's direction
// itself and a fault in the lookup cannot upset the planner tests.
RoadGraph::Position placeOn(const RoadGraph& g, int lane, float s) {
    RoadGraph::Position p;
    p.lane = lane;
    p.s = s;
    p.point = g.pointAt(lane, s);
    p.distance = 0;
    return p;
}

// The first lane gives both its ends and each later one only its far end, so three lanes make four
// nodes. No lanes give an empty list.
std::vector<int> nodesOf(const RoadGraph& g, const Route& r) {
    std::vector<int> out;
    for (int l : r.lanes) {
        if (out.empty()) out.push_back(g.lane(l).from);
        out.push_back(g.lane(l).to);
    }
    return out;
}

TEST(RoutePlanner, FindsTheShortestWayWithoutTurningBack) {
    Blocks b;
    RoadGraph g(b.nodes, b.lanes);
    RoutePlanner planner(g);
    struct Case {
        const char* what;
        int fromA, fromB;
        float fromS;
        int toA, toB;
        float toS;
        float length;
        std::vector<int> nodes;  // empty: only the length is fixed (two equal ways)
    };
    // Lengths add the rest of the start lane, the whole lanes between and the part driven on the
    // last lane. Behind on the same lane: 40 + 100 + 100 + 100 + 20 = 360. The other direction: 50
    // to node 1, then 400 round the right-hand block, either way about, to come back to node 1 on
    // a lane other than 0 to 1, then 60, which makes 510.
    const Case cases[] = {
        {"ahead on the same lane", 0, 1, 10, 0, 1, 70, 60, {0, 1}},
        {"on the next lane", 0, 1, 10, 1, 2, 50, 140, {0, 1, 2}},
        {"round a corner", 0, 1, 0, 4, 5, 50, 250, {0, 1, 4, 5}},
        {"behind on the same lane: round the block", 0, 1, 60, 0, 1, 20, 360, {0, 1, 4, 3, 0, 1}},
        {"the other direction: round a block, never a U-turn", 0, 1, 50, 1, 0, 60, 510, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what));
        Route r = planner.plan(placeOn(g, b.laneOf(c.fromA, c.fromB), c.fromS),
                               placeOn(g, b.laneOf(c.toA, c.toB), c.toS));
        ASSERT_TRUE(r.found);
        EXPECT_NEAR(r.length, c.length, 1e-3);
        if (!c.nodes.empty()) {
            EXPECT_EQ(nodesOf(g, r), c.nodes);
        }
        for (size_t i = 1; i < r.lanes.size(); ++i) {
            EXPECT_NE(r.lanes[i], g.lane(r.lanes[i - 1]).reverse);
        }
        EXPECT_EQ(r.lanes.front(), b.laneOf(c.fromA, c.fromB));
        EXPECT_EQ(r.lanes.back(), b.laneOf(c.toA, c.toB));
    }
}

TEST(RoutePlanner, ReportsATargetItCannotReach) {
    Blocks b;
    // A one-way lane out of the blocks into a node with no way back: a truck
    // may leave, but nothing leads from the far street to the blocks.
    b.lanes.push_back({2, 6, 50, {b.nodes[2].position, b.nodes[6].position}});
    RoadGraph g(b.nodes, b.lanes);
    RoutePlanner planner(g);
    struct Case {
        const char* what;
        RoadGraph::Position from, to;
    };
    const Case cases[] = {
        {"a street nothing joins", placeOn(g, b.laneOf(0, 1), 10), placeOn(g, b.laneOf(7, 8), 50)},
        {"from the far street back", placeOn(g, b.laneOf(7, 8), 10), placeOn(g, b.laneOf(0, 1), 50)},
        {"out of a dead end", placeOn(g, b.laneOf(2, 6), 10), placeOn(g, b.laneOf(0, 1), 50)},
        {"no start lane", RoadGraph::Position{}, placeOn(g, b.laneOf(0, 1), 50)},
        {"no goal lane", placeOn(g, b.laneOf(0, 1), 50), RoadGraph::Position{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what));
        Route r = planner.plan(c.from, c.to);
        EXPECT_FALSE(r.found);
        EXPECT_TRUE(r.lanes.empty());
    }
}

TEST(RoadGraph, FindsTheLaneTheTruckDrivesIn) {
    Blocks b;
    RoadGraph g(b.nodes, b.lanes);
    struct Case {
        const char* what;
        Vec2 p, heading;
        int a, b;
        float s;
    };
    const Case cases[] = {
        {"heading east on the bottom street", {50, 1}, {1, 0}, 0, 1, 50},
        {"heading west on the same street", {50, 1}, {-1, 0}, 1, 0, 50},
        {"near a junction, heading north", {101, 8}, {0, 1}, 1, 4, 8},
        {"no heading: simply the nearest", {150, 97}, {0, 0}, 4, 5, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what));
        RoadGraph::Position p = g.nearest(c.p, c.heading);
        ASSERT_TRUE(p.valid());
        // With no heading both lanes of the street are equally near, so the lane is left open. The
        // case sits in the middle of a 100 m street, where s is 50 counted from either end.
        if (c.heading.length() > 0) {
            EXPECT_EQ(p.lane, b.laneOf(c.a, c.b));
        }
        EXPECT_NEAR(p.s, c.s, 1e-3);
    }
}

// The lanes near a place come from a grid: every box asked about must get
// exactly the lanes whose bounds meet it, as a look at every lane would.
TEST(RoadGraph, FindsTheLanesMeetingABoxAsAFullSearchWould) {
    Blocks b;
    // A long winding lane across many cells, far from the blocks.
    b.nodes.push_back({{-400, 300}, 0});
    b.nodes.push_back({{900, 900}, 0});
    const int n = static_cast<int>(b.nodes.size());
    b.lanes.push_back({n - 2, n - 1, 60, {{-400, 300}, {0, 700}, {450, 350}, {900, 900}}});
    RoadGraph g(b.nodes, b.lanes);
    // The slow reference: bounds that just touch the box count as meeting it. Lanes come out in
    // rising order and each once, and the vectors are compared whole, so lanesMeeting must give
    // the same order without repeats.
    auto everyLane = [&](Vec2 lo, Vec2 hi) {
        std::vector<int> out;
        for (int i = 0; i < static_cast<int>(g.laneCount()); ++i) {
            const Vec2 l = g.boundsLo(i), h = g.boundsHi(i);
            if (l.x <= hi.x && h.x >= lo.x && l.y <= hi.y && h.y >= lo.y) out.push_back(i);
        }
        return out;
    };
    struct Case {
        const char* what;
        Vec2 lo, hi;
    };
    const Case cases[] = {
        {"one street's middle", {40, -5}, {60, 5}},
        {"a junction", {95, 95}, {105, 105}},
        {"touching a street's line exactly", {100, 20}, {130, 30}},
        {"between the streets", {20, 20}, {80, 80}},
        {"round the whole map", {-5000, -5000}, {5000, 5000}},
        {"wholly outside the map", {3000, 3000}, {3100, 3100}},
        {"the lone node far off", {-1001, -1001}, {-999, -999}},
        {"the winding lane's bend", {440, 340}, {460, 360}},
        {"turned inside out", {60, 5}, {40, -5}},
    };
    // One vector serves all the calls, so lanesMeeting must drop what the last one left in it.
    std::vector<int> found;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what));
        g.lanesMeeting(c.lo, c.hi, found);
        EXPECT_EQ(found, everyLane(c.lo, c.hi));
    }
    // The reference uses the graph's own bounds and would share a mistake in them, so one answer
    // is also written out by hand.
    g.lanesMeeting({40, -5}, {60, 5}, found);
    EXPECT_EQ(found, (std::vector<int>{b.laneOf(0, 1), b.laneOf(1, 0)}));
}

TEST(RoadGraph, RefusesLanesThatMakeNoRoad) {
    std::vector<RoadNode> nodes = {{{0, 0}, 0}, {{10, 0}, 0}};
    struct Case {
        const char* what;
        RoadLane lane;
        const char* says;
    };
    const Case cases[] = {
        {"a node out of range", {0, 5, 50, {{0, 0}, {10, 0}}}, "node 5 outside the 2 nodes"},
        {"a negative node", {-1, 1, 50, {{0, 0}, {10, 0}}}, "node -1"},
        {"one point", {0, 1, 50, {{0, 0}}}, "at least two distinct points"},
        {"the same point twice", {0, 1, 50, {{3, 3}, {3, 3}}}, "at least two distinct points"},
        {"no speed limit", {0, 1, 0, {{0, 0}, {10, 0}}}, "speed limit must be positive"},
        {"a loop on one node", {1, 1, 50, {{0, 0}, {10, 0}}}, "same node"},
        {"a point that is not a number", {0, 1, 50, {{0, 0}, {NAN, 0}}}, "not a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what));
        try {
            // Only ConfigError is caught; getting past the constructor is the failure. The tested
            // lane is the only one, hence "road lane 0" in each message.
            RoadGraph g(nodes, {c.lane});
            ADD_FAILURE() << "accepted";
        } catch (const ConfigError& e) {
            EXPECT_NE(std::string(e.what()).find("road lane 0"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
}

TEST(RoutePath, PlansSpeedsUnderTheLimitSlowerInCornersAndStopsAtTheEnd) {
    Blocks b;
    b.lanes[static_cast<size_t>(b.laneOf(1, 4))].speedLimit = 30;
    b.lanes[static_cast<size_t>(b.laneOf(4, 5))].speedLimit = 80;
    RoadGraph g(b.nodes, b.lanes);
    RoutePlanner planner(g);
    // The route is 100 + 100 + 90 = 290 m with two corners. Its end lies at (190, 100), 40 m past
    // the posted-80 spot, which has no lower bound because the truck may already be braking there.
    Route r = planner.plan(placeOn(g, b.laneOf(0, 1), 0), placeOn(g, b.laneOf(4, 5), 90));
    ASSERT_TRUE(r.found);
    RoutePath::Limits lim;
    RoutePath path(g, r, lim);
    ASSERT_FALSE(path.empty());
    EXPECT_NEAR(path.length(), r.length, 2 * lim.cornerCut);  // corners cut, never longer

    struct Case {
        const char* what;
        Vec2 where;
        float maxSpeed, minSpeed;
    };
    const Case cases[] = {
        {"mid-street, posted 50", {40, 0}, 48, 44},
        {"posted 30", {100, 45}, 28, 25},
        {"posted 80: held under the fine", {150, 100}, 58, 0},
        {"the right-angle corner", {100, 0}, 20, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what));
        float s = path.project(c.where, 0, path.length());
        float v = path.speedAt(s);
        EXPECT_LE(v, c.maxSpeed);
        EXPECT_GE(v, c.minSpeed);
    }
    for (const auto& smp : path.samples()) {
        ASSERT_LE(smp.speed, 58.0f);
        ASSERT_LE(smp.speed, smp.limit + 1e-3f);
    }
    EXPECT_EQ(path.samples().back().speed, 0.0f);
    EXPECT_LT(plane::distance(path.samples().back().point, Vec2{190, 100}), 1e-3f);
    // Slowing down for the stop is gentle enough to make.
    for (size_t i = 1; i < path.samples().size(); ++i) {
        const auto& a = path.samples()[i - 1];
        const auto& c = path.samples()[i];
        float va = a.speed / 3.6f, vc = c.speed / 3.6f;
        if (vc < va) {
            // Braking from va to vc over a distance d takes (va * va - vc * vc) / (2 * d), with
            // speeds in m/s. From 36 to 18 km/h in 10 m that is (100 - 25) / 20 = 3.75 m/s2.
            ASSERT_LE((va * va - vc * vc) / (2 * (c.s - a.s)), lim.braking + 1e-2f);
        }
    }
}

}  // namespace
}  // namespace hl
