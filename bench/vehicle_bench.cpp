// One fixed step of a truck with its trailer hitched, in a city of 200
// static buildings: through the game's whole stack (the world's frame, the
// physics world with its colliders, body sync and contact events, the
// controller and the trailer); through the physics world's step alone; and
// as bare Bullet stepping the very same bodies, wheels and hitch, with the
// controls held where they were. The differences are what each layer costs
// on top of the one below; the vehicle package's share should stay within a
// few per cent.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <tuple>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "vehicle/TrailerPhysics.h"
#include "vehicle/VehicleBody.h"
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleTypes.h"
#include "vehicle/WheelSystem.h"

namespace hl {
namespace {

constexpr int kBuildings = 200;
constexpr float kThrottle = 0.3f;  // a slow circle that stays clear of the buildings

struct CityRig {
    World world;
    VehicleController* truck = nullptr;
    TrailerPhysics* trailer = nullptr;

    CityRig() {
        Log::setEcho(false);
        registerVehicleTypes();
        auto addBox = [&](Vec3 c, Vec3 size) {
            GameObject& o = world.createObject("Box");
            o.transform().setPosition(c);
            o.addComponent<BoxCollider>().size = size;
        };
        addBox({0, -0.5f, 0}, {2000, 1, 2000});
        // Buildings on a grid of blocks, leaving the middle free to drive in.
        int placed = 0;
        for (int i = -10; i <= 10 && placed < kBuildings; ++i) {
            for (int j = -10; j <= 10 && placed < kBuildings; ++j) {
                if (std::abs(i) < 3 && std::abs(j) < 3) continue;
                float h = 6.0f + float((i * 7 + j * 13) & 15);
                addBox({i * 30.0f, h * 0.5f, j * 30.0f}, {18, h, 18});
                ++placed;
            }
        }
        GameObject& truckObject = world.createObject("Truck");
        truckObject.transform().setPosition({0, 0.6f, 0});
        truck = &truckObject.addComponent<VehicleController>();
        GameObject& trailerObject = world.createObject("Trailer", &truckObject);
        trailer = &trailerObject.addComponent<TrailerPhysics>();
        truck->touch.accelerator = kThrottle;
        truck->touch.steerRight = 1;
        // Into the steady circle (a minute of driving), so that both ways
        // step the same rig in the same state.
        for (int i = 0; i < 3000; ++i) world.tick(World::kFixedStep);
    }
};

void BM_TruckAndTrailerStep_Package(benchmark::State& state) {
    CityRig rig;
    for (auto _ : state) rig.world.tick(World::kFixedStep);
    state.counters["speed_kmh"] = rig.truck->speed;
}
BENCHMARK(BM_TruckAndTrailerStep_Package);

// The resistances the controller and the trailer apply, written out, so the
// rig keeps its pace while they do not run; drive, brakes and steering stay
// as the controller last set them.
struct HeldControls {
    std::tuple<btRigidBody*, float, float> bodies[2];
    explicit HeldControls(CityRig& rig)
        : bodies{{rig.truck->wheelSystem()->chassis(), rig.truck->body()->mass(), rig.truck->dragArea},
                 {rig.trailer->wheelSystem()->chassis(), rig.trailer->body()->mass(), 0.0f}} {}
    void resist() const {
        for (auto [b, m, area] : bodies) {
            btVector3 v = b->getLinearVelocity();
            float vl = v.length();
            if (vl > 0.1f) b->applyCentralForce(v * (-(0.008f * m * 9.81f + 0.5f * 1.2f * area * vl * vl) / vl));
        }
    }
    float speedKmh() const { return std::get<0>(bodies[0])->getLinearVelocity().length() * 3.6f; }
};

// The physics world's own step (body sync, contact events) without the frame
// and the vehicle behaviours: what the package adds is the difference to the
// full step above.
void BM_TruckAndTrailerStep_PhysicsWorld(benchmark::State& state) {
    CityRig rig;
    PhysicsWorld& physics = rig.world.system<PhysicsWorld>();
    HeldControls held(rig);
    for (auto _ : state) {
        held.resist();
        physics.fixedStep(World::kFixedStep);
    }
    state.counters["speed_kmh"] = held.speedKmh();
}
BENCHMARK(BM_TruckAndTrailerStep_PhysicsWorld);

void BM_TruckAndTrailerStep_BareBullet(benchmark::State& state) {
    CityRig rig;
    btDiscreteDynamicsWorld& bullet = rig.world.system<PhysicsWorld>().bulletWorld();
    HeldControls held(rig);
    for (auto _ : state) {
        held.resist();
        bullet.stepSimulation(World::kFixedStep, 0, World::kFixedStep);
    }
    state.counters["speed_kmh"] = held.speedKmh();
}
BENCHMARK(BM_TruckAndTrailerStep_BareBullet);

}  // namespace
}  // namespace hl
