#include "vehicle/VehicleWorld.h"

#include <algorithm>

#include "engine/core/World.h"
#include "vehicle/BulletMath.h"
#include "vehicle/VehicleBody.h"

namespace hl {

struct VehicleWorld::Static {
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btRigidBody> body;
};

VehicleWorld::VehicleWorld(World& world)
    : world_(world),
      config_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(config_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      dynamics_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                          config_.get())) {
    dynamics_->setGravity(btVector3(0, -9.81f, 0));
    // A heavy tractor pulling a heavier trailer through one joint: a few more
    // solver passes keep the hitch tight without softening it.
    dynamics_->getSolverInfo().m_numIterations = 20;
    // Scenery never moves: refreshing the bounds of every building each step
    // was the largest single cost of a step in a city.
    dynamics_->setForceUpdateAllAabbs(false);
}

VehicleWorld::~VehicleWorld() {
    for (auto& s : statics_) dynamics_->removeRigidBody(s->body.get());
    // Bodies still tracked belong to components that were never torn down
    // (their world died first); they must not touch the world any more.
    for (VehicleBody* b : bodies_) b->worldGone();
}

VehicleWorld& VehicleWorld::of(World& world) { return world.system<VehicleWorld>(); }

void VehicleWorld::track(VehicleBody& body) {
    if (std::find(bodies_.begin(), bodies_.end(), &body) == bodies_.end()) bodies_.push_back(&body);
    orderDirty_ = true;
}

void VehicleWorld::untrack(VehicleBody& body) { std::erase(bodies_, &body); }

void VehicleWorld::fixedStep(float dt) {
    (void)world_;
    for (VehicleBody* b : bodies_) b->beforeStep();
    dynamics_->stepSimulation(dt, 0, dt);
    // A trailer is usually a child of its truck's object: write parents
    // first so a child's world pose is not moved again by its parent.
    auto byDepth = [](VehicleBody* a, VehicleBody* b) { return a->depth() < b->depth(); };
    if (orderDirty_ || !std::is_sorted(bodies_.begin(), bodies_.end(), byDepth)) {
        std::stable_sort(bodies_.begin(), bodies_.end(), byDepth);
        orderDirty_ = false;
    }
    for (VehicleBody* b : bodies_) b->afterStep();
}

void VehicleWorld::sceneUnloaded() {
    for (auto& s : statics_) dynamics_->removeRigidBody(s->body.get());
    statics_.clear();
}

btRigidBody& VehicleWorld::addStaticBox(const Vec3& center, const Vec3& halfExtents, const Quat& rotation) {
    auto s = std::make_unique<Static>();
    s->shape = std::make_unique<btBoxShape>(toBt(halfExtents));
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, s->shape.get());
    info.m_startWorldTransform = btTransform(toBt(rotation), toBt(center));
    info.m_friction = 0.9f;
    s->body = std::make_unique<btRigidBody>(info);
    dynamics_->addRigidBody(s->body.get());
    statics_.push_back(std::move(s));
    return *statics_.back()->body;
}

}  // namespace hl

namespace hl {

btRigidBody& VehicleWorld::addGroundPlane(float height) {
    auto s = std::make_unique<Static>();
    s->shape = std::make_unique<btStaticPlaneShape>(btVector3(0, 1, 0), height);
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, s->shape.get());
    info.m_friction = 0.9f;
    s->body = std::make_unique<btRigidBody>(info);
    dynamics_->addRigidBody(s->body.get());
    statics_.push_back(std::move(s));
    return *statics_.back()->body;
}

}  // namespace hl
