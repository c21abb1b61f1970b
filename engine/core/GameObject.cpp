/*
 * Owns an object's components and works out, from its own flag, its parent and its world, whether
 * it is active in the hierarchy.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Component.h"
#include "engine/core/World.h"

namespace hl {

GameObject::GameObject(std::string n) : name(std::move(n)), transform_(*this) {}

GameObject::~GameObject() {
    // Components go first, while the object is still whole.
    components_.clear();
}

GameObject* GameObject::parent() const {
    Transform* p = transform_.parent();
    return p ? &p->gameObject() : nullptr;
}

Component& GameObject::attach(std::unique_ptr<Component> c) {
    // The owner is set before the world hears of the component, so gameObject() is already usable
    // there.
    c->owner_ = this;
    Component& ref = *c;
    components_.push_back(std::move(c));
    if (world_) world_->componentAdded(ref);
    return ref;
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    refreshActive();
}

void GameObject::parentChanged() { refreshActive(); }

void GameObject::refreshActive() {
    GameObject* p = parent();
    // An object with its own flag on is still inactive under an inactive parent, without a world
    // or as a template.
    bool should = world_ && !template_ && activeSelf_ && (p ? p->activeInHierarchy_ : true);
    if (world_ && world_->isBuilding()) should = false;
    if (should != activeInHierarchy_) {
        activeInHierarchy_ = should;
        if (world_) world_->activeChanged(*this);
    }
    // Children come last because each reads the activeInHierarchy_ just settled here.
    for (Transform* c : transform_.children()) c->gameObject().refreshActive();
}

void GameObject::removeDestroyedComponents() {
    std::erase_if(components_, [](const std::unique_ptr<Component>& c) { return c->destroyed_; });
}

}  // namespace hl
