/*
 * Reports a collider's enabling, disabling and field changes to the PhysicsWorld, which queues the
 * building of shapes until its next flush.
 */
#include "engine/physics/Collider.h"

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace hl {

Rigidbody* Collider::attachedRigidbody() const { return PhysicsWorld::homeOf(*this); }

void Collider::refresh() {
    // An inactive collider needs nothing here: its fields are read once it is enabled.
    if (!isActiveAndEnabled()) return;
    world().system<PhysicsWorld>().colliderChanged(*this);
}

void Collider::onEnable() { world().system<PhysicsWorld>().colliderEnabled(*this); }

void Collider::onDisable() {
    // No physics world means this collider never joined one.
    if (auto* p = world().findSystem<PhysicsWorld>()) p->colliderDisabled(*this);
}

void Collider::reflect(TypeBuilder<Collider>& t) { t.field("isTrigger", &Collider::isTrigger); }

}  // namespace hl
