#include "app/runner/AppTypes.h"

#include "engine/data/EngineTypes.h"
#include "game/GameTypes.h"
#include "game/GarageTypes.h"
#include "services/ServiceTypes.h"

namespace hl {

void registerAppTypes() {
    registerEngineTypes();
    registerServiceTypes();
    registerGarageTypes();
    registerGameTypes();
}

}  // namespace hl
