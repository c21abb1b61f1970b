// The cost of the game's own behaviours on a physics step of the play scene:
// the small city with a job running (drive monitor, mission clock, fuel
// gauge, reward counters) against the same world, in the same state, with
// the game's behaviours switched off. They stay in place (disabled, so they
// get no hooks) because the truck's pedal routing and the trailer's choice
// of truck read the manager's fields: removing it would change the vehicle
// under test.
#include <benchmark/benchmark.h>

#include <set>
#include <string>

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
    for (int i = 0; i < 50; ++i) s.frame();
}

// Every behaviour of the game's own types (the engine's widgets, the vehicle
// package and the services keep running).
void switchOffGameBehaviours(PlayScene& s) {
    static const std::set<std::string> game = {
        "PlayManager",          "NewUIManager",          "ManagerOnTruck",    "LightManager",
        "SoundManager",         "MiniMapManager",        "GameScene",         "NewGameManager",
        "MissionSelectTrigger", "NewAcceptButtonScript", "TrailerManager",    "SelectTrailerTriggerScript",
        "NewDropPoint",         "DropPoinTrigger",       "TImerScript",       "TotalTImeBonus",
        "DistanceBonus",        "JobMoneyBonus",         "GoodDamageCharges", "TrafficViolationCharges",
        "TotalRevenueBonus",    "ExperiencePts",         "MapSelection",      "MissionButtonScript",
        "UIAnimation"};
    for (Behaviour* b : s.world.findAll<Behaviour>(true))
        if (game.count(b->typeName())) b->setEnabled(false);
    s.frame();
}

// One frame carrying exactly one fixed step.
void BM_PlaySceneStepWithJob(benchmark::State& state) {
    Log::setEcho(false);
    PlayScene s;
    startJob(s);
    for (auto _ : state) s.frame();
    state.counters["missionActive"] = s.pm->MissionActive ? 1 : 0;
}
BENCHMARK(BM_PlaySceneStepWithJob);

void BM_PlaySceneStepWithoutGame(benchmark::State& state) {
    Log::setEcho(false);
    PlayScene s;
    startJob(s);
    switchOffGameBehaviours(s);
    for (auto _ : state) s.frame();
}
BENCHMARK(BM_PlaySceneStepWithoutGame);

}  // namespace
}  // namespace hl::test
