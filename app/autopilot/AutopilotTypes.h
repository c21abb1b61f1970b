#pragma once

namespace hl {

// Registers the road network records and components (and the engine's
// types first), so scene files can carry a RoadNetwork.
void registerAutopilotTypes();

}  // namespace hl
