/*
 * Passes each call on to whichever world is current at that moment and throws ConfigError when
 * there is none. Only fixedDeltaTime works without a world, since it returns a constant.
 */
#include "engine/core/Time.h"

#include "engine/core/World.h"

namespace hl {
namespace {
World& w() {
    World* c = World::current();
    if (!c) throw ConfigError("no world is running");
    return *c;
}
}  // namespace

float Time::deltaTime() { return w().deltaTime(); }
float Time::fixedDeltaTime() { return World::kFixedStep; }
float Time::unscaledDeltaTime() { return w().unscaledDeltaTime(); }
float Time::timeScale() { return w().timeScale(); }
void Time::setTimeScale(float s) { w().setTimeScale(s); }
double Time::time() { return w().time(); }
double Time::unscaledTime() { return w().unscaledTime(); }
unsigned long long Time::frameCount() { return w().frameCount(); }

}  // namespace hl
