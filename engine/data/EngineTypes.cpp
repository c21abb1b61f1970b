#include "engine/data/EngineTypes.h"

#include "engine/core/Behaviour.h"
#include "engine/data/Registry.h"
#include "engine/ui/Button.h"

namespace hl {

void registerEngineTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    Registry& r = Registry::get();
    r.addComponent<Component>("Component");
    r.addComponent<Behaviour, Component>("Behaviour");
    r.record<ButtonBinding>("ButtonBinding");
    r.component<Button, Behaviour>("Button");
}

}  // namespace hl
