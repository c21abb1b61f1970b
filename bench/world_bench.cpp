// The generated world's cost per physics step: the four cities' static
// scenery against bare ground, with the same few moving bodies; and the
// autopilot's share of a driving step.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/autopilot/Autopilot.h"
#include "app/autopilot/AutopilotTypes.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/SceneLoader.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "tools/worldgen/WorldLayout.h"
#include "tools/worldgen/WorldScene.h"
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleTypes.h"

namespace {

using namespace hl;

// Both step timings get the same four crates, at x = 0, 3, 6 and 9, so the crates weigh equally in
// the two results and the difference comes from the scenery.
void addMovers(World& w) {
    for (int i = 0; i < 4; ++i) {
        GameObject& o = w.createObject("Crate");
        o.transform().setPosition({static_cast<float>(i) * 3, 0.5f, -57});
        o.addComponent<BoxCollider>();
        o.addComponent<Rigidbody>().sleepThreshold = 0;  // always awake, so each step has work
    }
}

// Builds the world for the two step timings. The scene load and the 50 warm-up ticks run here,
// before the caller's timed loop begins.
std::unique_ptr<World> worldWithCities(bool cities) {
    Log::setEcho(false);
    registerAutopilotTypes();
    auto w = std::make_unique<World>();
    w->makeCurrent();
    if (cities) {
        // Static, because the benchmark library may call a benchmark function several times while
        // it settles on an iteration count. The text is generated once and each call only loads it
        // into a new world.
        static const std::string text = WorldScene::text(WorldScene::build(WorldLayout(WorldLayout::standard())));
        SceneLoader::loadText(text, "world.json")(*w);
    } else {
        GameObject& g = w->createObject("Ground");
        g.transform().setPosition({600, -0.5f, 600});
        // With a unit box as the collider's base size this slab reaches from 600 - 1067 = -467 to
        // 1667 on x and z with its top at y = 0, so the crates at z = -57 lie over it.
        g.transform().setLocalScale({2134, 1, 2134});
        g.addComponent<BoxCollider>();
    }
    addMovers(*w);
    for (int i = 0; i < 50; ++i) w->tick(World::kFixedStep);
    return w;
}

void BM_PhysicsStepBareGround(benchmark::State& state) {
    auto w = worldWithCities(false);
    for (auto _ : state) w->tick(World::kFixedStep);
    state.counters["bodies"] = static_cast<double>(w->system<PhysicsWorld>().bodyCount());
}
BENCHMARK(BM_PhysicsStepBareGround);

void BM_PhysicsStepFourCities(benchmark::State& state) {
    auto w = worldWithCities(true);
    for (auto _ : state) w->tick(World::kFixedStep);
    state.counters["bodies"] = static_cast<double>(w->system<PhysicsWorld>().bodyCount());
}
BENCHMARK(BM_PhysicsStepFourCities);

// A truck driving on the test district, hands-off against autopilot-driven.
struct DistrictTruck {
    // The three pointers below refer to objects inside this world and must not be used after it is
    // gone; pilot stays null in the hands-off run.
    std::unique_ptr<World> world = std::make_unique<World>();
    GameObject* truck = nullptr;
    Autopilot* pilot = nullptr;
    GameObject* target = nullptr;

    explicit DistrictTruck(bool withPilot) {
        Log::setEcho(false);
        registerAutopilotTypes();
        registerVehicleTypes();
        World& w = *world;
        w.makeCurrent();
        SceneLoader::loadText(WorldScene::text(WorldScene::build(WorldLayout(WorldLayout::testDistrict()))),
                              "district.json")(w);
        GameObject* spawn = w.findByName("SpawnPoints0");
        truck = &w.createObject("Truck");
        truck->transform().setPosition(spawn->transform().position());
        truck->transform().setRotation(spawn->transform().rotation());
        truck->addComponent<VehicleController>();
        // Both variants give the truck 75 ticks at its spawn pose before any throttle or driving
        // order, so they share the same lead-in.
        for (int i = 0; i < 75; ++i) w.tick(World::kFixedStep);
        target = w.findByName("HitchPoint0");
        if (withPilot) {
            pilot = &w.createObject("Autopilot").addComponent<Autopilot>();
            pilot->vehicle = truck;
            pilot->driveTo(*target);
        } else {
            w.input().setAxis("throttle", 0.3f);
        }
        for (int i = 0; i < 100; ++i) w.tick(World::kFixedStep);  // under way
    }
};

void BM_DrivingStepHandsOff(benchmark::State& state) {
    DistrictTruck d(false);
    int n = 0;
    for (auto _ : state) {
        d.world->tick(World::kFixedStep);
        // Only the position is written back, at n = 500, 1000 and so on. Pausing the timer has a
        // cost of its own, which the long interval spreads thin.
        if (++n % 500 == 0) {  // keep it on the road: back to the start now and then
            state.PauseTiming();
            d.truck->transform().setPosition(d.world->findByName("SpawnPoints0")->transform().position());
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_DrivingStepHandsOff);

void BM_DrivingStepWithAutopilot(benchmark::State& state) {
    DistrictTruck d(true);
    for (auto _ : state) {
        d.world->tick(World::kFixedStep);
        if (d.pilot->state() != Autopilot::State::Driving) {
            state.PauseTiming();
            // Any state but Driving brings a new order, so the pilot shuttles: after HitchPoint0
            // it is sent to JobBoard0, and from there back to HitchPoint0. This keeps the timed
            // ticks on active driving.
            d.pilot->driveTo(d.pilot->target() == d.target ? *d.world->findByName("JobBoard0") : *d.target);
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_DrivingStepWithAutopilot);

}  // namespace
