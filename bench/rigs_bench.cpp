// Many rigs at once: fifty trucks, each with its trailer hitched, on one
// physics world. Every wheel casts a ray each step and every rig's bounds
// move through the broadphase, so this is where the shape of the
// broadphase's trees shows: a city of 2,000 boxes built one insert at a
// time makes each ray search a deep tree.
//
//   build/release/bench/haulage_bench --benchmark_filter=FiftyRigs
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <vector>

#include "app/autopilot/AutopilotTypes.h"
#include "app/autopilot/RoadGraph.h"
#include "app/autopilot/RoadNetwork.h"
#include "app/runner/Runner.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/Prefs.h"
#include "vehicle/TrailerPhysics.h"
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleTypes.h"

namespace hl {
namespace {

constexpr int kRigs = 50;

// The measured steps, out of line so that callgrind can count them alone:
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*measuredRigsStep*'
//       build/release/bench/haulage_bench --benchmark_filter=FiftyRigs
[[gnu::noinline]] void measuredRigsStep(World& w) { w.tick(World::kFixedStep); }

struct Rig {
    VehicleController* truck = nullptr;
};

Rig addRig(World& w, Vec3 at, float headingDegrees, float throttle, float steerRight) {
    GameObject& truckObject = w.createObject("BenchTruck");
    truckObject.transform().setPosition(at);
    truckObject.transform().setEulerAngles({0, headingDegrees, 0});
    Rig r;
    r.truck = &truckObject.addComponent<VehicleController>();
    w.createObject("BenchTrailer", &truckObject).addComponent<TrailerPhysics>();
    r.truck->touch.accelerator = throttle;
    r.truck->touch.steerRight = steerRight;
    return r;
}

// Rigs still under way (not crashed, not stopped).
int moving(const std::vector<Rig>& rigs) {
    int n = 0;
    for (const Rig& r : rigs) n += r.truck->speed > 3 ? 1 : 0;
    return n;
}

// Fifty rigs circling, each in its own clearing of a city of 2,000 boxes:
// forty boxes ring each clearing, well outside the circle its rig drives.
struct BoxCity {
    World world;
    std::vector<Rig> rigs;

    BoxCity() {
        Log::setEcho(false);
        registerVehicleTypes();
        GameObject& ground = world.createObject("Ground");
        ground.transform().setPosition({0, -0.5f, 0});
        ground.addComponent<BoxCollider>().size = {3000, 1, 3000};
        constexpr float kCell = 110;
        constexpr int kRingBoxes = 40;
        for (int i = 0; i < kRigs; ++i) {
            const Vec3 centre{(i % 10 - 4.5f) * kCell, 0, (i / 10 - 2.0f) * kCell};
            for (int k = 0; k < kRingBoxes; ++k) {
                const float a = 6.2831853f * k / kRingBoxes;
                GameObject& b = world.createObject("Box");
                b.transform().setPosition({centre.x + 52 * std::cos(a), 1, centre.z + 52 * std::sin(a)});
                b.addComponent<BoxCollider>().size = {3, 2, 3};
            }
            rigs.push_back(addRig(world, {centre.x, 0.6f, centre.z}, 0, 0.3f, 1));
        }
        // Into the steady circles, as the single rig's bench does.
        for (int i = 0; i < 1500; ++i) world.tick(World::kFixedStep);
    }
};

void BM_FiftyRigsTwoThousandBoxes(benchmark::State& state) {
    BoxCity city;
    for (auto _ : state) measuredRigsStep(city.world);
    state.counters["rigsMoving"] = moving(city.rigs);
    state.counters["bodies"] = static_cast<double>(city.world.system<PhysicsWorld>().bodyCount());
}
BENCHMARK(BM_FiftyRigsTwoThousandBoxes)->Unit(benchmark::kMicrosecond);

// Fifty rigs on the shipped play scene, each set down on a road of the
// cities heading along it and crawling on, beside the game's own truck and
// behaviours. Fewer steps than it takes a crawling rig to reach the end of
// its road.
struct PlaySceneRigs {
    std::ostringstream out;
    std::unique_ptr<Runner> runner;
    std::vector<Rig> rigs;

    PlaySceneRigs() {
        Log::setEcho(false);
        Prefs::openInMemory();
        Prefs::setInt("1001", 1);
        Prefs::setInt("Preview", 0);
        Prefs::setInt("FreeMode", 1);
        registerAutopilotTypes();
        runner = std::make_unique<Runner>(out);
        runner->loadSceneList(std::string(HAULAGE_CONTENT_DIR) + "/scenes.json");
        runner->loadScene(3);
        runner->advanceSeconds(1.5);
        World& w = runner->world();
        const RoadGraph& graph = w.findFirst<RoadNetwork>()->graph();
        // The longest roads first, one rig each, a third of the way along.
        std::vector<int> lanes;
        for (size_t i = 0; i < graph.laneCount(); ++i)
            if (graph.lane(static_cast<int>(i)).length > 60) lanes.push_back(static_cast<int>(i));
        std::sort(lanes.begin(), lanes.end(), [&](int a, int b) {
            return graph.lane(a).length != graph.lane(b).length ? graph.lane(a).length > graph.lane(b).length : a < b;
        });
        for (size_t k = 0; k < lanes.size() && rigs.size() < kRigs; ++k) {
            const float s = graph.lane(lanes[k]).length / 3;
            const Vec2 p = graph.pointAt(lanes[k], s), d = graph.directionAt(lanes[k], s);
            const float heading = std::atan2(d.x, d.y) * 57.2957795f;
            rigs.push_back(addRig(w, {p.x, 0.8f, p.y}, heading, 0.12f, 0));
        }
        runner->advanceSeconds(3.0);
    }
    ~PlaySceneRigs() {
        runner.reset();
        Prefs::close();
    }
};

void BM_FiftyRigsRealPlayScene(benchmark::State& state) {
    PlaySceneRigs s;
    World& w = s.runner->world();
    if (s.rigs.size() != size_t(kRigs)) {
        state.SkipWithError("the play scene has too few long roads for the rigs");
        return;
    }
    for (auto _ : state) measuredRigsStep(w);
    state.counters["rigsMoving"] = moving(s.rigs);
    state.counters["bodies"] = static_cast<double>(w.system<PhysicsWorld>().bodyCount());
}
BENCHMARK(BM_FiftyRigsRealPlayScene)->Iterations(1500)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hl
