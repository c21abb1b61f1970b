#include "app/autopilot/RoadLane.h"

namespace hl {

void RoadLane::reflect(TypeBuilder<RoadLane>& t) {
    // Which nodes a lane joins is checked by the network, which has the nodes.
    t.field("from", &RoadLane::from)
        .field("to", &RoadLane::to)
        .field("speedLimit", &RoadLane::speedLimit, rules::range(1, 300))
        .field("points", &RoadLane::points, rules::range(-1e6, 1e6),
               rules::custom<RoadLane, std::vector<Vec2>>([](const RoadLane&, const std::vector<Vec2>& p) {
                   return p.size() >= 2 ? std::string() : "a lane needs at least two points";
               }));
}

}  // namespace hl
