#pragma once
#include "engine/core/Component.h"
#include "engine/data/Registry.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

class btRigidBody;

namespace hl {

class PhysicsWorld;
struct PhysicsBody;

// Axes a body may not move or turn along (world axes), as bit flags.
struct RigidbodyConstraints {
    static constexpr int None = 0;
    static constexpr int FreezePositionX = 1 << 0;
    static constexpr int FreezePositionY = 1 << 1;
    static constexpr int FreezePositionZ = 1 << 2;
    static constexpr int FreezeRotationX = 1 << 3;
    static constexpr int FreezeRotationY = 1 << 4;
    static constexpr int FreezeRotationZ = 1 << 5;
    static constexpr int FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ;
    static constexpr int FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ;
    static constexpr int FreezeAll = FreezePosition | FreezeRotation;
};

// How addForce and addTorque read their argument.
enum class ForceMode {
    Force,           // newtons, over the next step
    Acceleration,    // m/s^2 over the next step, whatever the mass
    Impulse,         // newton-seconds, at once
    VelocityChange,  // m/s added at once, whatever the mass
};

// A body that physics moves. Its colliders are those on its object and on
// children that have no Rigidbody of their own. The fields are plain data,
// as scene files and game code set them; a change takes effect at the next
// fixed step (or at once through a call below). Moving the transform of a
// body teleports it.
class Rigidbody : public Component {
public:
    float mass = 1;
    float drag = 0;             // per second, slows movement
    float angularDrag = 0.05f;  // per second, slows turning
    bool useGravity = true;
    // Held where its transform puts it: forces and collisions do not move it.
    // Back to false, it is dynamic again from rest.
    bool isKinematic = false;
    int constraints = RigidbodyConstraints::None;
    Vec3 centerOfMass{};  // in the object's local space
    // Kinetic energy per unit mass below which a resting body may sleep;
    // 0 keeps it always awake.
    float sleepThreshold = 0.005f;

    Vec3 velocity() const;
    void setVelocity(const Vec3& v);
    Vec3 angularVelocity() const;  // radians per second
    void setAngularVelocity(const Vec3& w);
    // Velocity of a world point carried by the body.
    Vec3 pointVelocity(const Vec3& worldPoint) const;
    Vec3 worldCenterOfMass() const;
    // Where physics has the body (the transform shows it after each step).
    Vec3 position() const;
    Quat rotation() const;

    void addForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void addTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);

    bool isSleeping() const;
    void sleep();
    void wakeUp();

    // The Bullet body, for packages that work with Bullet directly (the
    // vehicle's raycast wheels). Null while the component is not live.
    btRigidBody* bulletBody() const;

    static void reflect(TypeBuilder<Rigidbody>& t);

protected:
    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsWorld;
    // The body, brought up to date with pending collider changes; null when
    // not live.
    btRigidBody* liveBody() const;

    PhysicsBody* body_ = nullptr;
    // The physics of the world the body is in, kept while it is live: the
    // body is asked for many times a step, and finding the world's physics
    // by type each time costs more than the answer.
    PhysicsWorld* physics_ = nullptr;
    // Set before the body exists; applied when it is made.
    Vec3 pendingVelocity_{}, pendingAngular_{};
};

}  // namespace hl
