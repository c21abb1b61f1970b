// The cost of the game's own behaviours on a physics step of the play scene:
// the same small city with a job running (drive monitor, mission clock,
// fuel gauge, reward counters) against the world without the game.
#include <benchmark/benchmark.h>

#include "engine/core/Log.h"
#include "tests/game/PlayScene.h"

namespace hl::test {
namespace {

// A job under way with its trailer hitched and the counters moving, on a
// clock long enough never to run out while the benchmark runs.
void startJob(PlayScene& s) {
    s.frame();
    s.enterBoard(0);
    s.selectJob(0);
    s.accept();
    s.hitch(0);
    s.run(0.6f);  // the hitch hold is over
    s.clock->minutes = 1e6f;
    s.slider("FuelSlider").setMaxValue(1e9f);
    s.totalLine->start(1e9f);
    s.timeLine->start(1e9f);
    s.controller().StartEngine();
    s.controller().touch.accelerator = 0;
}

// One frame carrying exactly one fixed step.
void BM_PlaySceneStepWithJob(benchmark::State& state) {
    Log::setEcho(false);
    PlayScene s;
    startJob(s);
    for (int i = 0; i < 50; ++i) s.frame();
    for (auto _ : state) s.frame();
    state.counters["missionActive"] = s.pm->MissionActive ? 1 : 0;
}
BENCHMARK(BM_PlaySceneStepWithJob);

void BM_PlaySceneStepWithoutGame(benchmark::State& state) {
    Log::setEcho(false);
    PlaySceneOptions o;
    o.game = false;
    PlayScene s(o);
    VehicleController& truck = *s.trucks[3]->getComponent<VehicleController>();
    truck.StartEngine();
    truck.touch.accelerator = 0;
    for (int i = 0; i < 80; ++i) s.frame();
    for (auto _ : state) s.frame();
}
BENCHMARK(BM_PlaySceneStepWithoutGame);

}  // namespace
}  // namespace hl::test
