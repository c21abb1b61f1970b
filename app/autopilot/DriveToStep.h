#pragma once

namespace hl {

// Registers the scenario step
//   {"drive_to": "ObjectName", "timeout": S}
// which hands the truck (the active object tagged "Player") to the autopilot
// and runs the game until the truck stands in the object's trigger volume
// (or, for an object without one, next to it). The step fails when the
// autopilot gives up or the timeout (default 180 s of game time) runs out.
// Called once before a run; later calls do nothing.
void registerDriveToStep();

}  // namespace hl
