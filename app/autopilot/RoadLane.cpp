#include "app/autopilot/RoadLane.h"

namespace hl {

void RoadLane::reflect(TypeBuilder<RoadLane>& t) {
    t.field("from", &RoadLane::from)
        .field("to", &RoadLane::to)
        .field("speedLimit", &RoadLane::speedLimit)
        .field("points", &RoadLane::points);
}

}  // namespace hl
