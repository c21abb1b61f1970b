/*
 * Hands a behaviour's routines and delayed calls to its world, with the behaviour itself passed
 * along as their owner.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/World.h"

namespace hl {

uint64_t Behaviour::startRoutine(Routine r) { return world().startRoutine(*this, std::move(r)); }
void Behaviour::stopRoutine(uint64_t id) {
    // Outside a world the stopping calls do nothing, whereas starting a routine goes through
    // world(), which throws there.
    if (gameObject().world()) world().stopRoutine(id);
}
void Behaviour::stopAllRoutines() {
    if (gameObject().world()) world().stopRoutinesOf(*this);
}

void Behaviour::invoke(const std::string& op, float delay, float repeat) { world().invoke(*this, op, delay, repeat); }
void Behaviour::cancelInvoke(const std::string& op) {
    if (gameObject().world()) world().cancelInvoke(*this, &op);
}
void Behaviour::cancelInvoke() {
    // Null stands where the other overload passes a name, so no single operation is picked out.
    if (gameObject().world()) world().cancelInvoke(*this, nullptr);
}
bool Behaviour::isInvoking(const std::string& op) const {
    return gameObject().world() && gameObject().world()->isInvoking(*this, op);
}

}  // namespace hl
