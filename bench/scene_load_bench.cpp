// Loading the real play scene (the four cities, the trucks, every page):
// read from its file, as the first entry of a run does, and built again from
// what was kept of the first read, as every later return to a city does.
// The old scene goes in each load too (the world holds the play scene
// already), as a return from the menus replaces theirs.
#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>

#include "app/autopilot/AutopilotTypes.h"
#include "app/runner/Runner.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/SceneRecipe.h"
#include "engine/prefs/Prefs.h"

namespace hl {
namespace {

constexpr int kPlayScene = 3;

void loadPlayScene(benchmark::State& state, bool kept) {
    Log::setEcho(false);
    Prefs::openInMemory();
    Prefs::setInt("1001", 1);
    Prefs::setInt("Preview", 0);
    registerAutopilotTypes();
    std::ostringstream out;
    Runner runner(out);
    runner.world().setHeadless(true);
    runner.loadSceneList(std::string(HAULAGE_CONTENT_DIR) + "/scenes.json");
    SceneRecipeCache& cache = SceneRecipeCache::get();
    cache.setEnabled(true);
    cache.clear();
    runner.world().loadSceneNow(kPlayScene);
    for (auto _ : state) {
        if (!kept) cache.clear();
        runner.world().loadSceneNow(kPlayScene);
        benchmark::DoNotOptimize(runner.world().objects().size());
    }
    cache.clear();
    Log::setEcho(true);
}

void BM_PlaySceneLoadFromFile(benchmark::State& state) { loadPlayScene(state, false); }
void BM_PlaySceneLoadKept(benchmark::State& state) { loadPlayScene(state, true); }
BENCHMARK(BM_PlaySceneLoadFromFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlaySceneLoadKept)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hl
