/*
 * Builds the road graph from the scene's lists on demand and keeps it for later calls. A change in
 * either list's size triggers a rebuild, and invalidate() forces one after edits that keep the
 * sizes. The field rules check lane ends against the node count.
 */
#include "app/autopilot/RoadNetwork.h"

#include "app/autopilot/RoadGraph.h"

#include <string>
#include <utility>

namespace hl {

// Defined here because destroying the unique_ptr needs the full RoadGraph type, which the header
// only declares.
RoadNetwork::RoadNetwork() = default;
RoadNetwork::~RoadNetwork() = default;

const RoadGraph& RoadNetwork::graph() {
    if (!graph_ || builtNodes_ != nodes.size() || builtLanes_ != lanes.size()) {
        // The sizes are stored after the build, so if it throws, the next call tries again. A
        // rebuild ends the life of references handed out before.
        graph_ = std::make_unique<RoadGraph>(nodes, lanes);
        builtNodes_ = nodes.size();
        builtLanes_ = lanes.size();
    }
    return *graph_;
}

void RoadNetwork::invalidate() { graph_.reset(); }

void RoadNetwork::reflect(TypeBuilder<RoadNetwork>& t) {
    t.field("nodes", &RoadNetwork::nodes)
        .field("lanes", &RoadNetwork::lanes,
               rules::custom<RoadNetwork, std::vector<RoadLane>>([](const RoadNetwork& n,
                                                                    const std::vector<RoadLane>& lanes) -> std::string {
                   const int count = static_cast<int>(n.nodes.size());
                   for (size_t i = 0; i < lanes.size(); ++i)
                       for (auto [end, node] : {std::pair{"from", lanes[i].from}, std::pair{"to", lanes[i].to}})
                           if (node < 0 || node >= count)
                               return rules::detail::entry(i,
                                                           std::string(end) + ": " + std::to_string(node) +
                                                               " is not a node (" + std::to_string(count) + " nodes)",
                                                           ".");
                   return {};
               }));
}

}  // namespace hl
