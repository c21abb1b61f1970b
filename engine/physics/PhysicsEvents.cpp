/*
 * Forwards trigger and collision entries straight to the behaviour's own hooks, adding no checks
 * of its own.
 */
#include "engine/physics/PhysicsEvents.h"

#include "engine/core/Behaviour.h"
#include "engine/physics/Collision.h"

namespace hl {

void PhysicsEvents::triggerEnter(Behaviour& b, Collider& other) { b.onTriggerEnter(other); }

void PhysicsEvents::collisionEnter(Behaviour& b, const Collision& collision) { b.onCollisionEnter(collision); }

}  // namespace hl
