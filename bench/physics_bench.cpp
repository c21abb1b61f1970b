#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace hl {
namespace {

// The scene both sides step: a ground slab, a city of static boxes (a grid of
// 2 m blocks), and a few crates kept awake on open ground beside the city.
constexpr int kCrates = 8;
constexpr float kSpacing = 4;

btVector3 staticBoxPosition(int i) { return btVector3((i % 32) * kSpacing, 1, (i / 32) * kSpacing); }
btVector3 cratePosition(int i) { return btVector3(-20.0f - i * 2.0f, 0.5f, -20.0f); }

void buildWorld(World& w, int statics) {
    GameObject& g = w.createObject("ground");
    g.transform().setPosition({0, -0.5f, 0});
    g.addComponent<BoxCollider>().size = {400, 1, 400};
    for (int i = 0; i < statics; ++i) {
        GameObject& b = w.createObject("block");
        btVector3 p = staticBoxPosition(i);
        b.transform().setPosition({p.x(), p.y(), p.z()});
        b.addComponent<BoxCollider>().size = {2, 2, 2};
    }
    for (int i = 0; i < kCrates; ++i) {
        GameObject& c = w.createObject("crate");
        btVector3 p = cratePosition(i);
        c.transform().setPosition({p.x(), p.y(), p.z()});
        c.addComponent<BoxCollider>();
        c.addComponent<Rigidbody>().sleepThreshold = 0;  // always awake: every step pays for them
    }
}

// One fixed step of the physics world: transform sync, the Bullet step, the
// write-back and the event scan.
void BM_PhysicsWorldStep(benchmark::State& state) {
    Log::setEcho(false);
    World w;
    buildWorld(w, static_cast<int>(state.range(0)));
    PhysicsWorld& p = w.system<PhysicsWorld>();
    for (int i = 0; i < 50; ++i) p.fixedStep(World::kFixedStep);  // settle on the ground
    for (auto _ : state) p.fixedStep(World::kFixedStep);
    state.counters["bodies"] = static_cast<double>(p.bodyCount());
}
BENCHMARK(BM_PhysicsWorldStep)->Arg(0)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The same bodies in a Bullet world built by hand. sceneryAsleep = 1 treats
// scenery the way the physics world does (asleep, bounds never refreshed);
// 0 leaves Bullet's defaults, to show what that saves.
struct BareWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;

    BareWorld(int statics, bool sceneryAsleep) {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(!sceneryAsleep);
        addStatic(btVector3(200, 0.5f, 200), btVector3(0, -0.5f, 0), sceneryAsleep);
        for (int i = 0; i < statics; ++i) addStatic(btVector3(1, 1, 1), staticBoxPosition(i), sceneryAsleep);
        for (int i = 0; i < kCrates; ++i) {
            // One box in a compound, as a body with its collider on itself.
            auto box = std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
            auto compound = std::make_unique<btCompoundShape>();
            compound->addChildShape(btTransform::getIdentity(), box.get());
            btVector3 inertia;
            box->calculateLocalInertia(1, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, compound.get(), inertia);
            info.m_startWorldTransform.setIdentity();
            info.m_startWorldTransform.setOrigin(cratePosition(i));
            auto body = std::make_unique<btRigidBody>(info);
            body->setActivationState(DISABLE_DEACTIVATION);
            world.addRigidBody(body.get());
            shapes.push_back(std::move(box));
            shapes.push_back(std::move(compound));
            objects.push_back(std::move(body));
        }
    }
    void addStatic(const btVector3& half, const btVector3& at, bool asleep) {
        auto shape = std::make_unique<btBoxShape>(half);
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shape.get());
        o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        btTransform t;
        t.setIdentity();
        t.setOrigin(at);
        o->setWorldTransform(t);
        world.addCollisionObject(o.get());
        if (asleep) o->forceActivationState(ISLAND_SLEEPING);
        shapes.push_back(std::move(shape));
        objects.push_back(std::move(o));
    }
    ~BareWorld() {
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }
};

void BM_BareBulletStep(benchmark::State& state) {
    BareWorld bare(static_cast<int>(state.range(0)), state.range(1) != 0);
    for (int i = 0; i < 50; ++i) bare.world.stepSimulation(World::kFixedStep, 0, World::kFixedStep);
    for (auto _ : state) bare.world.stepSimulation(World::kFixedStep, 0, World::kFixedStep);
}
BENCHMARK(BM_BareBulletStep)
    ->ArgNames({"statics", "sceneryAsleep"})
    ->Args({0, 1})
    ->Args({1000, 1})
    ->Args({1000, 0})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hl
