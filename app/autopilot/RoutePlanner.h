#pragma once
#include <vector>

#include "app/autopilot/RoadGraph.h"

namespace hl {

// A way along the lanes from one lane place to another.
struct Route {
    bool found = false;
    std::vector<int> lanes;  // in driving order; the first holds the start, the last the goal
    RoadGraph::Position start, goal;
    float length = 0;  // metres along the lanes, junction crossings included
};

// Shortest routes over the road graph (A* on lanes, straight-line distance
// as the estimate). A route never turns back onto the lane it came by: a
// truck cannot turn on the spot, so the network is laid out without dead ends
// and a target behind the truck is reached round the block.
class RoutePlanner {
public:
    explicit RoutePlanner(const RoadGraph& graph) : graph_(graph) {}

    // `blocked` (one flag per lane, or empty) marks lanes not to be driven:
    // the start and goal lanes are driven whatever it says.
    Route plan(const RoadGraph::Position& from, const RoadGraph::Position& to,
               const std::vector<char>& blocked = {}) const;

    // From a place on the ground heading somewhere, to the lane place nearest
    // a target point.
    Route plan(Vec2 from, Vec2 heading, Vec2 target) const;

private:
    const RoadGraph& graph_;
};

}  // namespace hl
