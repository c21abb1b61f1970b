#pragma once
#include <memory>
#include <vector>

#include "engine/core/WorldSystem.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

class btBroadphaseInterface;
class btCollisionConfiguration;
class btCollisionDispatcher;
class btCollisionShape;
class btConstraintSolver;
class btDiscreteDynamicsWorld;
class btRigidBody;

namespace hl {

class World;
class VehicleBody;

// The dynamics world the vehicle package steps its bodies in. It is a thin
// adapter over Bullet so that the package can later share the engine's own
// physics world: everything the vehicles need from physics goes through here
// (the Bullet world, body sync before and after a step, scenery).
class VehicleWorld : public WorldSystem {
public:
    explicit VehicleWorld(World& world);
    ~VehicleWorld() override;

    static VehicleWorld& of(World& world);

    btDiscreteDynamicsWorld& dynamics() { return *dynamics_; }

    // Steps Bullet once by the fixed step, with the bodies' scene poses read
    // before and written back after.
    void fixedStep(float dt) override;
    void sceneUnloaded() override;

    // Static scenery (ground, buildings) as boxes. Removed with the scene.
    btRigidBody& addStaticBox(const Vec3& center, const Vec3& halfExtents, const Quat& rotation = {});
    // An endless flat ground at the given height.
    btRigidBody& addGroundPlane(float height = 0);
    size_t staticCount() const { return statics_.size(); }

    // Vehicle bodies announce themselves so their objects follow them.
    void track(VehicleBody& body);
    void untrack(VehicleBody& body);

private:
    struct Static;
    World& world_;
    std::unique_ptr<btCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> dynamics_;
    std::vector<std::unique_ptr<Static>> statics_;
    std::vector<VehicleBody*> bodies_;
    bool orderDirty_ = false;
};

}  // namespace hl
