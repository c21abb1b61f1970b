#pragma once

namespace hl {

// Registers the vehicle package's types with the engine's (once; later calls
// do nothing).
void registerVehicleTypes();

}  // namespace hl
