/*
 * Registers FixtureCounter with the type registry as a Behaviour component, once however often it
 * is called.
 */
#include "app/runner/TestTypes.h"

#include "app/runner/FixtureCounter.h"
#include "engine/data/Registry.h"

namespace hl {

void registerTestTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    Registry& r = Registry::get();
    r.component<FixtureCounter, Behaviour>("FixtureCounter");
}

}  // namespace hl
