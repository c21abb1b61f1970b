#pragma once
#include <vector>

#include "engine/data/Registry.h"
#include "engine/math/Vec2.h"

namespace hl {

// One direction of travel between two nodes: the centre line of the lane a
// driver keeps to, from the `from` node's end to the `to` node's end. A
// two-way street is two lanes.
struct RoadLane {
    int from = -1;
    int to = -1;
    float speedLimit = 50;     // km/h, as posted
    std::vector<Vec2> points;  // ground plane, at least two

    static void reflect(TypeBuilder<RoadLane>& t);
};

}  // namespace hl
