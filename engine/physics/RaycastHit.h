#pragma once
#include "engine/math/Vec3.h"

namespace hl {

class Collider;
class Rigidbody;

// What a ray struck first.
struct RaycastHit {
    Vec3 point;
    Vec3 normal;
    float distance = 0;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the collider's body, null for static ground
};

}  // namespace hl
