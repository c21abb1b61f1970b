#pragma once

namespace hl {

// Registers the camera behaviours (and the garage's truck look, TruckConfig),
// the timer, the start-up pages and the advert behaviours (once; later calls
// do nothing).
void registerCameraTimerStartupTypes();

}  // namespace hl
