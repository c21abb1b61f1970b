#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "app/autopilot/RoadGraph.h"
#include "app/autopilot/RoadRouteService.h"
#include "app/autopilot/RoutePath.h"
#include "app/autopilot/RoutePlanner.h"

namespace hl {
namespace {

// A straight open road of two kilometres, posted 60.
struct OpenRoad {
    std::vector<RoadNode> nodes{{{0, 0}, -1}, {{2000, 0}, -1}};
    std::vector<RoadLane> lanes{{0, 1, 60, {{0, 0}, {2000, 0}}}, {1, 0, 60, {{2000, 0}, {0, 0}}}};
    RoadGraph graph{nodes, lanes};
    RoutePath path;

    OpenRoad() {
        RoutePlanner planner(graph);
        path = RoutePath(graph, planner.plan(graph.nearest({0, 0}, {1, 0}), graph.nearest({2000, 0})), {});
    }
    // The ground along the road: level for `flat` metres, then `grade`.
    std::vector<float> ground(float grade, float flat = 200) const {
        std::vector<float> h;
        for (const RoutePath::Sample& s : path.samples()) h.push_back(std::max(0.0f, s.s - flat) * grade);
        return h;
    }
};

// A light tractor with a short box of tall gears and a crawler first: the
// kind that drops to a crawl on a long grade with a load behind it.
RoadRouteService::Truck starter() {
    RoadRouteService::Truck t;
    t.box.peakTorque = 2200;
    t.box.gears = {30.9f, 4.53f, 3.43f};
    t.wheelRadius = 0.52f;
    t.topSpeed = 120;
    return t;
}

// The speed a rig holds up a grade with its best gear at full pull: where
// the wheels' push meets gravity, rolling and the air.
float heldSpeed(const RoadRouteService::Truck& t, float grossKg, float grade) {
    float held = 0;
    for (float v = 0.25f; v < 30; v += 0.05f) {
        const float need = grossKg * 9.81f * (t.rollingResistance + grade / std::sqrt(1 + grade * grade)) +
                           0.6f * t.dragArea * v * v;
        if (t.box.maxForce(v, t.wheelRadius) >= need) held = v;
    }
    return held * 3.6f;
}

// The last stretch's pace, km/h, from the time at each metre.
float speedNearTheEnd(const RoutePath& path, const std::vector<float>& at) {
    const auto& s = path.samples();
    const size_t a = s.size() - 160, b = s.size() - 60;  // clear of the stop at the end
    return (s[b].s - s[a].s) / (at[b] - at[a]) * 3.6f;
}

// Up a long grade the pace falls to the speed the box can hold with the
// whole rig and load on it; downhill it is never slower than level (the
// plan's speeds hold); a ground that cannot be read counts as level.
TEST(RoadRouteServicePace, ClimbsAtWhatTheBoxCanHoldAndDescendsAtThePlansSpeeds) {
    OpenRoad road;
    ASSERT_FALSE(road.path.empty());
    const RoadRouteService::Truck truck = starter();
    const float load = 21000;
    std::vector<float> at;
    const float level = RoadRouteService::paceSeconds(road.path, truck, load, {}, &at);
    ASSERT_EQ(at.size(), road.path.samples().size());
    EXPECT_FLOAT_EQ(at.back(), level);
    // Level ground given as heights is the same drive as none.
    EXPECT_NEAR(RoadRouteService::paceSeconds(road.path, truck, load, road.ground(0)), level, 1e-3f);
    std::vector<float> unread = road.ground(0.05f);
    for (size_t i = 300; i < unread.size(); i += 2) unread[i] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_LE(RoadRouteService::paceSeconds(road.path, truck, load, unread), level + 1.0f)
        << "heights that are not numbers count as level, never as cliffs";

    struct Case {
        float grade;
        float load;
    };
    for (Case c : {Case{0.02f, load}, Case{0.05f, load}, Case{0.05f, 0.0f}, Case{0.07f, 31000.0f}}) {
        SCOPED_TRACE("grade " + std::to_string(c.grade) + ", load " + std::to_string(c.load));
        const float secs = RoadRouteService::paceSeconds(road.path, truck, c.load, road.ground(c.grade), &at);
        const float flat = RoadRouteService::paceSeconds(road.path, truck, c.load);
        const float held = std::min(heldSpeed(truck, truck.mass + c.load, c.grade), 58.0f);
        if (held < 57)
            EXPECT_GT(secs, flat + 5);
        else
            EXPECT_NEAR(secs, flat, 0.5f) << "strong enough to hold the limit up the grade";
        EXPECT_NEAR(speedNearTheEnd(road.path, at), held, 1.5f);
    }
    // The heavier the load, the longer the climb.
    float last = 0;
    for (float kg : {0.0f, 7000.0f, 14000.0f, 21000.0f, 28000.0f}) {
        const float secs = RoadRouteService::paceSeconds(road.path, truck, kg, road.ground(0.05f));
        EXPECT_GT(secs, last) << kg << " kg";
        last = secs;
    }
    // Downhill: never slower than level, never quicker than the plan's speeds.
    float planned = 0;
    const auto& s = road.path.samples();
    for (size_t i = 1; i < s.size(); ++i)
        planned += (s[i].s - s[i - 1].s) / std::max(0.5f, 0.5f * (s[i].speed + s[i - 1].speed) / 3.6f);
    const float down = RoadRouteService::paceSeconds(road.path, truck, load, road.ground(-0.05f));
    EXPECT_LT(down, level);
    EXPECT_GE(down, planned - 1.0f);
}

}  // namespace
}  // namespace hl
