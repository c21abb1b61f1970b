#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/SceneLoader.h"

namespace hl {
namespace {

// A menu-heavy scene of `panels` panels, each a parent with a text, a slider
// and a button whose on-click reaches the next panel's slider by id: the
// shape of the game's own scenes, in bulk.
std::string menuScene(int panels) {
    std::string s = "{\"objects\": [";
    for (int i = 0; i < panels; ++i) {
        std::string n = std::to_string(i), next = std::to_string((i + 1) % panels);
        if (i) s += ",";
        s += "{\"id\": \"p" + n + "\", \"name\": \"Panel" + n + "\", \"transform\": {\"position\": [" + n +
             ", 0, 0]}, \"children\": ["
             "{\"name\": \"Title\", \"components\": [{\"type\": \"Text\", \"fields\": {\"text\": \"Panel " +
             n +
             "\", \"fontSize\": 30}}]},"
             "{\"id\": \"s" +
             n + "\", \"name\": \"Bar\", \"components\": [{\"type\": \"Slider\", \"id\": \"sl" + n +
             "\", \"fields\": {\"maxValue\": 100, \"value\": 50}}]},"
             "{\"name\": \"Go\", \"components\": [{\"type\": \"Button\", \"fields\": {\"onClick\": ["
             "{\"target\": \"sl" +
             next + "\", \"operation\": \"Slider.SetValue\", \"arg\": 10}]}}]}]}";
    }
    return s + "]}";
}

// Reading, checking and building a scene, then handing it to a world. The
// game loads a scene behind its loading screen; 500 panels (2,000 objects)
// should stay well under a frame budget of a few frames (50 ms).
void BM_LoadMenuScene(benchmark::State& state) {
    Log::setEcho(false);
    std::string text = menuScene(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        World w;
        auto commit = SceneLoader::loadText(text, "menu.json");
        commit(w);
        benchmark::DoNotOptimize(w.objects().size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * 4);
    Log::setEcho(true);
}
BENCHMARK(BM_LoadMenuScene)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hl
