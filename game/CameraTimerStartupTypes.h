#pragma once

namespace hl {

// Registers the garage, profile, menu, camera, timer, start-up and advert
// behaviours (once; later calls do nothing).
void registerCameraTimerStartupTypes();

}  // namespace hl
