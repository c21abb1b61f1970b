/*
 * Finds the minimap camera by its tag at start, then hangs it under the truck on request.
 */
#include "game/flow/MiniMapManager.h"

#include "engine/core/World.h"

namespace hl {

void MiniMapManager::onStart() { _mapCamera = world().findWithTag("miniMapCamera"); }

// Uses the camera from onStart but looks the truck up afresh, so a repeated call follows a changed
// truck.
void MiniMapManager::SetCameraChild() {
    _mainTruck = world().findWithTag("mainTruck");
    _mapCamera->transform().setParent(&_mainTruck->transform());
}

void MiniMapManager::reflect(TypeBuilder<MiniMapManager>& t) {
    t.field("_mapCamera", &MiniMapManager::_mapCamera);
    t.field("_mainTruck", &MiniMapManager::_mainTruck);
    t.method("SetCameraChild", &MiniMapManager::SetCameraChild);
}

}  // namespace hl
