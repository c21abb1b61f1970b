#pragma once
#include <memory>
#include <vector>

#include "app/autopilot/RoadLane.h"
#include "app/autopilot/RoadNode.h"
#include "engine/core/Component.h"

namespace hl {

class RoadGraph;

// The road network of a scene as the scene file lists it. The graph built
// from it is made on first use and kept until the lists change size; code
// that edits the lists in place calls invalidate().
class RoadNetwork : public Component {
public:
    std::vector<RoadNode> nodes;
    std::vector<RoadLane> lanes;

    RoadNetwork();
    ~RoadNetwork() override;

    // Throws ConfigError when the lists do not make a graph.
    const RoadGraph& graph();
    void invalidate();

    static void reflect(TypeBuilder<RoadNetwork>& t);

private:
    std::unique_ptr<RoadGraph> graph_;
    size_t builtNodes_ = 0, builtLanes_ = 0;
};

}  // namespace hl
