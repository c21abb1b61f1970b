/*
 * Chains four type registrations behind one call, engine types first.
 */
#include "app/runner/AppTypes.h"

#include "engine/data/EngineTypes.h"
#include "game/CameraTimerStartupTypes.h"
#include "game/GameTypes.h"
#include "services/ServiceTypes.h"

namespace hl {

// Holds no flag itself; a repeat call runs all four again.
void registerAppTypes() {
    registerEngineTypes();
    registerServiceTypes();
    registerCameraTimerStartupTypes();
    registerGameTypes();
}

}  // namespace hl
