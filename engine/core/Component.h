#pragma once
#include <string>

#include "engine/core/Object.h"

namespace hl {

class GameObject;
class Transform;
class World;
struct TypeInfo;

// Something attached to a GameObject. Components are created by their object
// (addComponent) or by the scene loader, and destroyed with it.
class Component : public Object {
public:
    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    World& world() const;

    // The enabled flag. A component is live when it is enabled and its object
    // is active in the hierarchy.
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const { return live_; }

    // The registered type of this component (null for unregistered ones).
    const TypeInfo* typeInfo() const;
    std::string typeName() const;
    std::string describe() const override;

    template <class T>
    T* getComponent() const;

protected:
    Component() = default;

    // Lifecycle. onCreate runs once, the first time the object is active in a
    // running world; onEnable / onDisable each time the component becomes live
    // or stops being live; onDestroy once, before the component goes away.
    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

private:
    friend class GameObject;
    friend class World;
    void setLive(bool live);  // runs onEnable/onDisable on change

    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool live_ = false;
    bool created_ = false;
    bool destroyed_ = false;
};

}  // namespace hl

// Component::getComponent is defined in GameObject.h.
