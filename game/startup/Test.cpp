/*
 * Each instance marks its own object on creation, whether or not another exists.
 */
#include "game/startup/Test.h"

#include "engine/core/World.h"

namespace hl {

void Test::onCreate() { world().keepAcrossLoads(gameObject()); }

void Test::reflect(TypeBuilder<Test>&) {}

}  // namespace hl
