// The drive hand-over of the showroom: the rest of NewUIManager lives in
// game/flow/NewUIManager.cpp.
#include "engine/core/World.h"
#include "game/flow/NewUIManager.h"
#include "vehicle/ChaseCamera.h"

namespace hl {

void NewUIManager::Drive() { startRoutine(DriveRoutine()); }

Routine NewUIManager::DriveRoutine() {
    _loadingPannel->setActive(true);
    _homscrTruck = world().findWithTag("homeScr");
    co_await waitSeconds(0.12f);

    // The showroom truck goes at once, so the chase camera never frames it.
    if (GameObject* showroom = _homscrTruck.get()) world().destroyImmediate(*showroom);
    GameObject* contact = world().findWithTag("mainTruck");
    if (!contact) throw ConfigError("no object tagged mainTruck to drive");
    GameObject* holder = contact->parent();
    GameObject* truck = holder ? holder->parent() : nullptr;
    if (!truck) throw ConfigError("the mainTruck object has no grandparent truck");
    if (ChaseCamera* chase = world().findFirst<ChaseCamera>(true)) chase->playerCar = truck;
    _loadingPannel->setActive(false);
    co_await waitSeconds(0.18f);

    EnableStartButtons();
}

}  // namespace hl
