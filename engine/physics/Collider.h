#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/data/Registry.h"
#include "engine/math/Vec3.h"

class btCollisionShape;

namespace hl {

class PhysicsWorld;
class Rigidbody;
struct PhysicsBody;

// A shape that takes part in physics. A collider with a Rigidbody on its own
// object or on a parent joins that body (the nearest one up the tree); one
// with none is static ground or scenery. A trigger collider never pushes
// anything: it reports what enters it.
//
// The fields (isTrigger too) are read when the collider becomes live; call
// refresh() after changing them. A collider without a Rigidbody is scenery
// and is not watched for moves (that would cost every step for every
// building in a city): refresh() one after moving it, or give it a kinematic
// Rigidbody. Colliders that move with a body go where the body goes.
class Collider : public Component {
public:
    bool isTrigger = false;

    // The body this collider moves with, or null for static scenery.
    Rigidbody* attachedRigidbody() const;
    // Re-reads the shape fields and the pose.
    void refresh();

    static void reflect(TypeBuilder<Collider>& t);

    // The shape at the given world scale, centred on localCenter() (null when
    // the fields describe no valid shape: the reason goes to the log).
    // movable: the shape will move with a body, so it must be convex.
    virtual std::unique_ptr<btCollisionShape> makeShape(const Vec3& scale, bool movable) const = 0;
    // Volume at that scale; a body's mass is shared out by volume.
    virtual float volume(const Vec3& scale) const = 0;
    virtual Vec3 localCenter() const { return {}; }

protected:
    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsWorld;
    PhysicsBody* body_ = nullptr;
    int childIndex_ = -1;  // within its body's compound, or -1 for a body of its own
    bool queued_ = false;
};

}  // namespace hl
