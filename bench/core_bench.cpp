#include <benchmark/benchmark.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Registry.h"

namespace hl {
namespace {

// A behaviour that overrides nothing: the common case for scene props.
class IdleBehaviour : public Behaviour {};

class Caller : public Behaviour {
public:
    int calls = 0;
    void Tick() { ++calls; }
    Routine loop() {
        for (;;) co_await nextFrame();
    }
    static void reflect(TypeBuilder<Caller>& t) { t.method("Tick", &Caller::Tick); }
};

void populate(World& w, int n) {
    for (int i = 0; i < n; ++i) w.createObject("idle").addComponent<IdleBehaviour>();
}

// One frame of 1/60 s (it carries 0 or 1 fixed steps) with 1,000 idle behaviours.
void BM_FrameWith1000IdleBehaviours(benchmark::State& state) {
    World w;
    populate(w, 1000);
    w.tick(1.0 / 60);
    for (auto _ : state) w.tick(1.0 / 60);
}
BENCHMARK(BM_FrameWith1000IdleBehaviours);

// A frame that runs exactly one fixed step.
void BM_FixedStepFrameWith1000IdleBehaviours(benchmark::State& state) {
    World w;
    populate(w, 1000);
    w.tick(0.02);
    for (auto _ : state) w.tick(0.02);
}
BENCHMARK(BM_FixedStepFrameWith1000IdleBehaviours);

void BM_RoutineResume(benchmark::State& state) {
    Registry::get().component<Caller, Behaviour>("BenchCaller");
    World w;
    auto& c = w.createObject("c").addComponent<Caller>();
    for (int i = 0; i < 100; ++i) c.startRoutine(c.loop());
    w.tick(1.0 / 60);
    for (auto _ : state) w.tick(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_RoutineResume);

void BM_DelayedCallByName(benchmark::State& state) {
    Registry::get().component<Caller, Behaviour>("BenchCaller");
    World w;
    auto& c = w.createObject("c").addComponent<Caller>();
    w.tick(1.0 / 60);
    for (auto _ : state) {
        c.invoke("Tick", 0);
        w.tick(1.0 / 60);
    }
    benchmark::DoNotOptimize(c.calls);
}
BENCHMARK(BM_DelayedCallByName);

}  // namespace
}  // namespace hl
