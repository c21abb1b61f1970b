/*
 * Enters the road, autopilot and traffic types in the registry on the first call and installs the
 * shared road route service; later calls return at once.
 */
#include "app/autopilot/AutopilotTypes.h"

#include "app/autopilot/Autopilot.h"
#include "app/autopilot/RoadLane.h"
#include "app/autopilot/RoadNetwork.h"
#include "app/autopilot/RoadNode.h"
#include "app/autopilot/RoadRouteService.h"
#include "app/traffic/Traffic.h"
#include "app/traffic/TrafficCar.h"
#include "engine/data/EngineTypes.h"
#include "engine/data/Registry.h"

namespace hl {

void registerAutopilotTypes() {
    static bool done = false;
    if (done) return;
    // Set before the work starts, so a nested call returns at once instead of registering
    // everything twice.
    done = true;
    registerEngineTypes();
    Registry& r = Registry::get();
    r.record<RoadNode>("RoadNode");
    r.record<RoadLane>("RoadLane");
    r.component<RoadNetwork, Component>("RoadNetwork");
    r.component<Autopilot, Behaviour>("Autopilot");
    r.component<Traffic, Behaviour>("Traffic");
    r.component<TrafficCar, Behaviour>("TrafficCar");
    // The game's route guidance and pay preview ask the same roads.
    RouteService::install(&RoadRouteService::shared());
}

}  // namespace hl
