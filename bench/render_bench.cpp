#include <benchmark/benchmark.h>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderRegistry.h"

namespace hl {
namespace {

// A city block: static buildings under a few parents, as scene files lay
// them out, and a handful of moving renderers (trucks, wheels).
void buildCity(World& w, int statics) {
    GameObject* block = nullptr;
    for (int i = 0; i < statics; ++i) {
        if (i % 50 == 0) block = &w.createObject("block");
        GameObject& b = w.createObject("building", block);
        b.transform().setLocalPosition({static_cast<float>(i % 50) * 12, 0, static_cast<float>(i / 50) * 12});
        b.addComponent<MeshRenderer>().isStatic = true;
    }
    for (int i = 0; i < 20; ++i) w.createObject("wheel").addComponent<MeshRenderer>();
}

// The check the app makes once a frame to learn whether its static batches
// are still good, when nothing static changed (the common frame).
void BM_StaticVersionCheckUnchanged(benchmark::State& state) {
    World w;
    buildCity(w, static_cast<int>(state.range(0)));
    auto& reg = w.system<RenderRegistry>();
    reg.staticVersion();
    for (auto _ : state) benchmark::DoNotOptimize(reg.staticVersion());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StaticVersionCheckUnchanged)->Arg(1000)->Arg(10000);

// Toggling a lamp renderer (indicator blinking): the add and remove paths.
void BM_RendererEnableToggle(benchmark::State& state) {
    World w;
    buildCity(w, 10000);
    MeshRenderer& lamp = w.createObject("lamp").addComponent<MeshRenderer>();
    bool on = true;
    for (auto _ : state) {
        on = !on;
        lamp.setEnabled(on);
    }
}
BENCHMARK(BM_RendererEnableToggle);

// Projecting a point to the screen (minimap markers, HUD labels).
void BM_WorldToScreenPoint(benchmark::State& state) {
    World w;
    GameObject& o = w.createObject("cam");
    o.transform().setPosition({3, 5, -10});
    o.transform().setEulerAngles({15, 40, 0});
    Camera& cam = o.addComponent<Camera>();
    Vec3 p{10, 1, 20};
    for (auto _ : state) {
        p.x += 0.001f;
        benchmark::DoNotOptimize(cam.worldToScreenPoint(p, {1280, 720}));
    }
}
BENCHMARK(BM_WorldToScreenPoint);

// A frame's audio bookkeeping with many playing sources.
void BM_AudioFrame(benchmark::State& state) {
    World w;
    for (int i = 0; i < state.range(0); ++i) {
        AudioSource& s = w.createObject("speaker").addComponent<AudioSource>();
        s.clip = "Engine";
        s.loop = true;
        s.play();
    }
    auto& audio = w.system<AudioSystem>();
    for (auto _ : state) audio.beginFrame();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AudioFrame)->Arg(64);

}  // namespace
}  // namespace hl
