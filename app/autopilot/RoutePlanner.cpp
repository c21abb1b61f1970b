/*
 * Searches lane by lane between two positions and returns the lanes in driving order with the
 * distance driven. A trip forward along one lane needs no search; otherwise entries leave a queue
 * by distance so far plus the straight line to the target until the goal comes up, and the parent
 * links are walked back. An invalid position or an exhausted queue returns found false, with start
 * and goal still filled in.
 */
#include "app/autopilot/RoutePlanner.h"

#include <algorithm>
#include <limits>
#include <queue>

#include "app/autopilot/PlaneMath.h"

namespace hl {

Route RoutePlanner::plan(const RoadGraph::Position& from, const RoadGraph::Position& to,
                         const std::vector<char>& blocked) const {
    Route r;
    r.start = from;
    r.goal = to;
    if (!from.valid() || !to.valid()) return r;
    if (from.lane == to.lane && to.s >= from.s) {
        r.found = true;
        r.lanes = {from.lane};
        r.length = to.s - from.s;
        return r;
    }

    // States are lanes entered; g is the distance driven to the lane's start.
    // The goal is its own entry, pushed when the goal lane is entered, so the
    // first goal taken off the queue is the shortest.
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const size_t n = graph_.laneCount();
    std::vector<float> best(n, kInf);
    std::vector<int> cameFrom(n, -1);
    struct Entry {
        float f, g;
        int lane;
        bool goal;
        bool operator>(const Entry& o) const { return f > o.f; }
    };
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
    auto estimate = [&](int lane) { return plane::distance(graph_.lane(lane).points.front(), to.point); };

    // Starting 30 m into a 100 m lane gives -30, so the lane's end costs 70.
    const float startG = -from.s;  // the start lane counts from the truck, not its beginning
    best[static_cast<size_t>(from.lane)] = startG;
    open.push({startG + from.s + estimate(from.lane), startG, from.lane, false});
    int goalParent = -1;
    float goalCost = kInf;
    while (!open.empty()) {
        Entry e = open.top();
        open.pop();
        if (e.goal) {
            goalParent = e.lane;
            goalCost = e.g;
            break;
        }
        // An improved lane is pushed again rather than updated in the queue, so the older,
        // costlier entry is dropped here.
        if (e.g > best[static_cast<size_t>(e.lane)]) continue;
        const RoadGraph::Lane& l = graph_.lane(e.lane);
        for (int next : graph_.outgoing(l.to)) {
            if (next == l.reverse) continue;
            if (next != to.lane && static_cast<size_t>(next) < blocked.size() && blocked[static_cast<size_t>(next)])
                continue;
            const RoadGraph::Lane& nl = graph_.lane(next);
            float g = e.g + l.length + plane::distance(l.points.back(), nl.points.front());
            // The goal entry carries the lane it was reached from. When the target lies behind the
            // truck on its own lane, best there is already negative and cannot improve, so only
            // this entry can close the loop.
            if (next == to.lane) open.push({g + to.s, g + to.s, e.lane, true});
            if (g < best[static_cast<size_t>(next)]) {
                best[static_cast<size_t>(next)] = g;
                cameFrom[static_cast<size_t>(next)] = e.lane;
                open.push({g + estimate(next), g, next, false});
            }
        }
    }
    if (goalParent < 0) return r;

    r.lanes.push_back(to.lane);
    // Adds each lane before testing it, so the start lane is included, and appears at both ends
    // after a loop.
    for (int at = goalParent;; at = cameFrom[static_cast<size_t>(at)]) {
        r.lanes.push_back(at);
        if (at == from.lane) break;
    }
    std::reverse(r.lanes.begin(), r.lanes.end());
    r.found = true;
    r.length = goalCost;
    return r;
}

Route RoutePlanner::plan(Vec2 from, Vec2 heading, Vec2 target) const {
    return plan(graph_.nearest(from, heading), graph_.nearest(target));
}

}  // namespace hl
