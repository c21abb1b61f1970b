/*
 * Registers a node's fields with the range of values each may take.
 */
#include "app/autopilot/RoadNode.h"

namespace hl {

void RoadNode::reflect(TypeBuilder<RoadNode>& t) {
    t.field("position", &RoadNode::position, rules::range(-1e6, 1e6))
        .field("city", &RoadNode::city, rules::range(-1, 3));
}

}  // namespace hl
