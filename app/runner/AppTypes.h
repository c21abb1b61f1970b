#pragma once

namespace hl {

// Registers every type the game's scenes use: the engine's, the vehicle
// package's, the services' and the game's own (once; later calls do nothing).
void registerAppTypes();

}  // namespace hl
