// What the reversing aid costs a frame: the ten-metre prediction of both
// paths, and the suggested steer, for a hitched rig backing in a world.
#include <benchmark/benchmark.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "vehicle/RigKinematics.h"
#include "vehicle/TrailerPhysics.h"
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleTypes.h"

namespace hl {
namespace {

struct BackingRig {
    World world;
    VehicleController* truck = nullptr;
    TrailerPhysics* trailer = nullptr;

    BackingRig() {
        Log::setEcho(false);
        registerVehicleTypes();
        world.makeCurrent();
        GameObject& ground = world.createObject("Ground");
        ground.transform().setPosition({0, -0.5f, 0});
        ground.addComponent<BoxCollider>().size = {2000, 1, 2000};
        GameObject& t = world.createObject("Truck");
        t.transform().setPosition({0, 0.75f, 0});
        truck = &t.addComponent<VehicleController>();
        GameObject& tr = world.createObject("Trailer", &t);
        trailer = &tr.addComponent<TrailerPhysics>();
        // Backing with a steer held: the rig folds while measured.
        truck->touch.brake = 1;
        truck->touch.steerRight = 0.4f;
        for (int i = 0; i < 150; ++i) world.tick(World::kFixedStep);
    }
};

void BM_ReversingPrediction(benchmark::State& state) {
    BackingRig rig;
    RigPrediction p;
    for (auto _ : state) {
        p.predict(*rig.truck, *rig.trailer, 10);
        benchmark::DoNotOptimize(p.trailer[static_cast<size_t>(p.count - 1)]);
    }
    state.counters["steps"] = static_cast<double>(p.count - 1);
}
BENCHMARK(BM_ReversingPrediction);

void BM_ReversingSuggestedSteer(benchmark::State& state) {
    BackingRig rig;
    const Vec3 drop{6, 0, -30};
    for (auto _ : state) benchmark::DoNotOptimize(RigPrediction::suggestSteer(*rig.truck, *rig.trailer, &drop));
}
BENCHMARK(BM_ReversingSuggestedSteer);

}  // namespace
}  // namespace hl
