#pragma once

namespace hl {

// Registers the engine's own component types (once; later calls do nothing).
void registerEngineTypes();

}  // namespace hl
