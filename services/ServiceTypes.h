#pragma once
// Registers the engine's types and the services' components (once; later
// calls do nothing). Call before loading scenes that use them.
namespace hl {
void registerServiceTypes();
}  // namespace hl
