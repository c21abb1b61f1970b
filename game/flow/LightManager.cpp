/*
 * Registers the two lamp lists under the names scene data uses.
 */
#include "game/flow/LightManager.h"

namespace hl {

void LightManager::reflect(TypeBuilder<LightManager>& t) {
    t.field("LightLeft", &LightManager::LightLeft);
    t.field("LightRight", &LightManager::LightRight);
}

}  // namespace hl
