#include "engine/data/EngineTypes.h"

#include "engine/core/Behaviour.h"
#include "engine/data/Registry.h"

namespace hl {

void registerEngineTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    Registry& r = Registry::get();
    r.addComponent<Component>("Component");
    r.addComponent<Behaviour, Component>("Behaviour");
}

}  // namespace hl
