#pragma once
#include <vector>

#include "engine/math/Vec3.h"

namespace hl {

class Collider;
class GameObject;
class Rigidbody;

// One point where two colliders touch, as seen by the receiving side: the
// normal points from the other collider towards this one (out of the ground
// for a box landing on it), the impulse is what the solver pushed this side
// with during the step.
struct ContactPoint {
    Vec3 point;
    Vec3 normal;
    Vec3 impulse;
    float separation = 0;  // negative while the shapes overlap
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// A collision as delivered to a behaviour: what was hit and where. The
// pointers are valid for the duration of the call.
struct Collision {
    Collider* collider = nullptr;      // the other collider
    Rigidbody* rigidbody = nullptr;    // the other collider's body, if it has one
    GameObject* gameObject = nullptr;  // the other collider's object
    std::vector<ContactPoint> contacts;
    // Velocity of the other side minus this side's, just before the step.
    Vec3 relativeVelocity;
};

}  // namespace hl
