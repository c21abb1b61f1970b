#pragma once

namespace hl {

// Registers the game's behaviours and records, after the engine's, the
// vehicle package's and the services' (once; later calls do nothing).
void registerGameTypes();

}  // namespace hl
