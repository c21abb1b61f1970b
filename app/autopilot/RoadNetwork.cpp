#include "app/autopilot/RoadNetwork.h"

#include "app/autopilot/RoadGraph.h"

namespace hl {

RoadNetwork::RoadNetwork() = default;
RoadNetwork::~RoadNetwork() = default;

const RoadGraph& RoadNetwork::graph() {
    if (!graph_ || builtNodes_ != nodes.size() || builtLanes_ != lanes.size()) {
        graph_ = std::make_unique<RoadGraph>(nodes, lanes);
        builtNodes_ = nodes.size();
        builtLanes_ = lanes.size();
    }
    return *graph_;
}

void RoadNetwork::invalidate() { graph_.reset(); }

void RoadNetwork::reflect(TypeBuilder<RoadNetwork>& t) {
    t.field("nodes", &RoadNetwork::nodes).field("lanes", &RoadNetwork::lanes);
}

}  // namespace hl
