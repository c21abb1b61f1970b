/*
 * Makes up one node of the scene tree: the object owns its components and embeds a Transform, and
 * the links between transforms are the hierarchy itself. Lookups by type go through the component
 * vector in order, or recurse along the transform links, and test with dynamic_cast, so asking for
 * a base class also finds derived components. Transform is a friend because setParent must call
 * the private parentChanged once the links have changed.
 */
#pragma once
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace hl {

class Component;
class World;

// A node of the scene tree: name, tag, active flag, transform, components.
class GameObject : public Object {
public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);
    bool compareTag(const std::string& t) const { return tag == t; }

    // The world this object lives in, or null while it is being built.
    World* world() const { return world_; }
    bool isTemplate() const { return template_; }
    // Serial 0 is the mark for a kept object; a new object starts at 1 and so is not kept.
    bool keptAcrossLoads() const { return sceneSerial_ == 0; }

    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        // The reference is taken before the move, because c is null afterwards. The component
        // itself stays at the same heap address while ownership passes to attach.
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        attach(std::move(c));
        return ref;
    }
    Component& attach(std::unique_ptr<Component> c);

    template <class T>
    T* getComponent() const {
        // The first match in vector order wins. A component already marked destroyed but still in
        // the vector is passed over.
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->isDestroyed()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // Depth first, this object first; inactive objects only when asked.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        // activeInHierarchy_ starts out false, so on an object not yet live the default search
        // returns null even for its own components; pass true there. An inactive object also hides
        // its whole subtree.
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = getComponent<T>()) return t;
        for (Transform* c : transform_.children())
            if (T* t = c->gameObject().getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* getComponentInParent() const {
        // Starts at this object's own transform, so a component here wins over one on a parent.
        // Active flags play no part.
        for (const Transform* t = &transform_; t; t = t->parent())
            if (T* c = t->gameObject().getComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    GameObject* parent() const;
    std::string describe() const override { return name; }

private:
    friend class World;
    friend class Transform;
    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (Transform* c : transform_.children()) c->gameObject().collectInChildren<T>(out, includeInactive);
    }
    void parentChanged();
    void refreshActive();  // recompute activeInHierarchy for this subtree
    void wake();           // run the lifecycle of a newly live object
    void removeDestroyedComponents();

    // Held by value: parent and child transforms keep raw pointers to it, so its address must not
    // change. Declared before components_, it is destroyed after them.
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    World* world_ = nullptr;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // only ever true inside a running world
    bool template_ = false;
    bool pendingDestroy_ = false;
    uint64_t sceneSerial_ = 1;
};

template <class T>
T* Component::getComponent() const {
    return owner_->getComponent<T>();
}

}  // namespace hl
