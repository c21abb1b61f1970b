/*
 * Puts the mini-map records and the service behaviours into the type registry by name, on top of
 * the engine's own types, one time per process.
 */
#include "services/ServiceTypes.h"

#include "engine/data/EngineTypes.h"
#include "engine/data/Registry.h"
#include "services/MiniMapComponent.h"
#include "services/MiniMapItem.h"
#include "services/UICompatibility.h"

namespace hl {

void registerServiceTypes() {
    // Sits before the guard, so repeat calls reach it too.
    registerEngineTypes();
    static bool done = false;
    if (done) return;
    done = true;
    Registry& r = Registry::get();
    r.record<MiniMapRoad>("MiniMapRoad");
    r.record<MiniMapLabel>("MiniMapLabel");
    r.record<MiniMapArea>("MiniMapArea");
    r.component<MiniMapComponent, Behaviour>("MiniMapComponent");
    r.component<MiniMapItem, Behaviour>("MiniMapItem");
    r.component<UICompatibility, Behaviour>("UICompatibility");
}

}  // namespace hl
