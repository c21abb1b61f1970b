/*
 * Adds the TimerRunCode behaviour to the shared registry once, after the service registration,
 * which runs on every call.
 */
#include "game/GarageTypes.h"

#include "engine/data/Registry.h"
#include "game/timers/TimerRunCode.h"
#include "services/ServiceTypes.h"

namespace hl {

void registerGarageTypes() {
    registerServiceTypes();
    static bool done = false;
    if (done) return;
    done = true;
    Registry& r = Registry::get();
    r.component<TimerRunCode, Behaviour>("TimerRunCode");
}

}  // namespace hl
