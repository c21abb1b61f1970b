// The play scene's frame with its traffic: the shipped scene, the truck
// standing at its spawn point, 50 cars and vans driving round it (30 in the
// town, 20 on the highways), against the same scene with no traffic.
#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>
#include <string>

#include "app/autopilot/AutopilotTypes.h"
#include "app/runner/Runner.h"
#include "app/traffic/Traffic.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"

namespace {

using namespace hl;

struct PlayWithTraffic {
    std::ostringstream out;
    std::unique_ptr<Runner> runner;
    Traffic* traffic = nullptr;

    PlayWithTraffic(int perTown, int perHighway) {
        Log::setEcho(false);
        Prefs::openInMemory();
        Prefs::setInt("1001", 1);
        Prefs::setInt("Preview", 0);
        Prefs::setInt("FreeMode", 1);
        registerAutopilotTypes();
        runner = std::make_unique<Runner>(out);
        runner->loadSceneList(std::string(HAULAGE_CONTENT_DIR) + "/scenes.json");
        runner->loadScene(3);
        // The scene's own traffic makes way for one of the size asked for.
        if (Traffic* own = runner->world().findFirst<Traffic>()) {
            own->clear();
            own->setEnabled(false);
        }
        traffic = &runner->world().createObject("BenchTraffic").addComponent<Traffic>();
        traffic->perTown = perTown;
        traffic->perHighway = perHighway;
        runner->advanceSeconds(5.0);
    }
};

void BM_PlaySceneFrameWithTraffic(benchmark::State& state) {
    PlayWithTraffic s(30, 20);
    World& w = s.runner->world();
    for (auto _ : state) w.tick(World::kFixedStep);
    state.counters["vehicles"] = s.traffic ? s.traffic->activeCount() : 0;
}
BENCHMARK(BM_PlaySceneFrameWithTraffic)->Unit(benchmark::kMicrosecond);

void BM_PlaySceneFrameWithoutTraffic(benchmark::State& state) {
    PlayWithTraffic s(0, 0);
    World& w = s.runner->world();
    for (auto _ : state) w.tick(World::kFixedStep);
}
BENCHMARK(BM_PlaySceneFrameWithoutTraffic)->Unit(benchmark::kMicrosecond);

}  // namespace
