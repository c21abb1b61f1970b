#include "app/autopilot/RoadNode.h"

namespace hl {

void RoadNode::reflect(TypeBuilder<RoadNode>& t) {
    t.field("position", &RoadNode::position).field("city", &RoadNode::city);
}

}  // namespace hl
