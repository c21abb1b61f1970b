/*
 * Tracks whether a component is enabled and whether it is live, and looks up its registered type
 * to name it in messages.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/data/Registry.h"

namespace hl {

Transform& Component::transform() const { return owner_->transform(); }

World& Component::world() const {
    if (!owner_->world()) throw ConfigError("component is not in a world");
    return *owner_->world();
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Without an owner or a world only the flag is kept.
    if (owner_ && owner_->world()) owner_->world()->componentStateChanged(*this);
}

void Component::setLive(bool live) {
    if (live_ == live) return;
    // The flag changes before the hook runs, so isActiveAndEnabled already gives the new answer
    // inside onEnable and onDisable.
    live_ = live;
    if (live)
        onEnable();
    else
        onDisable();
}

const TypeInfo* Component::typeInfo() const { return Registry::get().of(typeid(*this)); }

std::string Component::typeName() const {
    const TypeInfo* t = typeInfo();
    return t ? t->name : std::string(typeid(*this).name());
}

std::string Component::describe() const { return (owner_ ? owner_->name : std::string("?")) + " (" + typeName() + ")"; }

}  // namespace hl
