/*
 * Reaches the current platform services once, at scene start, and keeps no state.
 */
#include "game/flow/GameScene.h"

#include "services/PlatformServices.h"

namespace hl {

void GameScene::onStart() {
    PlatformServices& s = PlatformServices::current();
    s.hideLoadingPanel();
    s.switchOffLogCanvas();
}

}  // namespace hl
