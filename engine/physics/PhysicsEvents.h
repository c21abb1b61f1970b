#pragma once

namespace hl {

class Behaviour;
class Collider;
struct Collision;

// The physics world's way into the behaviours' protected contact hooks.
class PhysicsEvents {
public:
    static void triggerEnter(Behaviour& b, Collider& other);
    static void collisionEnter(Behaviour& b, const Collision& collision);
};

}  // namespace hl
