#include <benchmark/benchmark.h>

#include <cmath>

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

// A behaviour with work in both hooks, as the game's own have: each frame
// it eases its object towards a point and counts down a timer; each fixed
// step it integrates a speed and checks a limit, as a drive monitor does.
class WorkingBehaviour : public Behaviour {
public:
    float speed = 0, distance = 0, timer = 3;
    int fines = 0;
    void onFrame() override {
        Transform& t = transform();
        const Vec3 p = t.localPosition();
        t.setLocalPosition(p + (Vec3{10, 0, 10} - p) * (0.5f * world().deltaTime()));
        timer -= world().deltaTime();
        if (timer < 0) timer += 3;
    }
    void onFixedStep() override {
        speed += (timer > 1.5f ? 2.0f : -2.0f) * world().deltaTime();
        distance += std::fabs(speed) * world().deltaTime();
        if (speed > 1.0f) ++fines;
    }
};

void populate(World& w, int n) {
    for (int i = 0; i < n; ++i) w.createObject("idle").addComponent<IdleBehaviour>();
}

void populateWorking(World& w, int n) {
    for (int i = 0; i < n; ++i) {
        GameObject& o = w.createObject("worker");
        o.transform().setPosition({static_cast<float>(i % 40), 0, static_cast<float>(i / 40)});
        o.addComponent<WorkingBehaviour>().timer = 0.003f * static_cast<float>(i);
    }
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

// 1,000 behaviours that work in the frame and in the fixed step: a frame of
// 1/60 s (0 or 1 fixed steps), and a frame that runs exactly one step.
void BM_FrameWith1000WorkingBehaviours(benchmark::State& state) {
    World w;
    populateWorking(w, 1000);
    w.tick(1.0 / 60);
    for (auto _ : state) w.tick(1.0 / 60);
}
BENCHMARK(BM_FrameWith1000WorkingBehaviours);

void BM_FixedStepFrameWith1000WorkingBehaviours(benchmark::State& state) {
    World w;
    populateWorking(w, 1000);
    w.tick(0.02);
    for (auto _ : state) w.tick(0.02);
}
BENCHMARK(BM_FixedStepFrameWith1000WorkingBehaviours);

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
