/*
 * Lets the first instance claim the static reference and survive scene loads, while a later one
 * finds it taken and destroys its own object.
 */
#include "game/startup/NewBehaviourScript.h"

#include "engine/core/World.h"

namespace hl {

Ref<NewBehaviourScript> NewBehaviourScript::instance;

void NewBehaviourScript::onCreate() {
    if (instance && instance.get() != this) {
        world().destroy(gameObject());
        return;
    }
    instance = this;
    world().keepAcrossLoads(gameObject());
}

void NewBehaviourScript::onDestroy() {
    // A rejected duplicate ends here too, and must not clear the survivor's reference.
    if (instance.get() != this) return;
    instance.reset();
    world().destroy(gameObject());
}

void NewBehaviourScript::reflect(TypeBuilder<NewBehaviourScript>&) {}

}  // namespace hl
