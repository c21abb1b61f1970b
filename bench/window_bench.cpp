// The windowed game's costs on this machine's renderer (Mesa's software
// renderer here): a whole frame of the shipped play scene at 1280x720, the
// rebuild of the merged static geometry, the glyph atlas, and the synthesis
// of the longest clip. Frame times are wall-clock: the software renderer
// works on threads of its own.
//
//   build/release/bench/haulage_bench --benchmark_filter=Window
//   bench/window-play.sh build/release    (the play scene itself, end to end)
//   taskset -c 0,1 build/release/bench/haulage_bench --benchmark_filter=WindowFramePlayScene
//   LP_NUM_THREADS=0 valgrind --tool=callgrind --toggle-collect="hl::(anonymous namespace)::playFrame*"
//       build/release/bench/haulage_bench --benchmark_filter=WindowPlaySceneFrameCount   (instructions, 4 frames)
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "app/autopilot/AutopilotTypes.h"
#include "app/render/FixtureScene.h"
#include "app/render/FrameRenderer.h"
#include "app/render/Gl.h"
#include "app/render/StaticBatcher.h"
#include "app/runner/Runner.h"
#include "app/window/ClipSynth.h"
#include "app/window/GameWindow.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderRegistry.h"
#include "engine/ui/Text.h"

namespace hl {
namespace {

std::unique_ptr<GameWindow> openWindow(int w, int h) {
    // No display is needed; the offscreen driver is what CI has.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    GameWindow::Options o;
    o.width = w;
    o.height = h;
    o.vsync = false;
    o.resizable = false;
    return std::make_unique<GameWindow>(o);
}

double processCpuSeconds() {
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
    };
    return seconds(use.ru_utime) + seconds(use.ru_stime);
}

// One whole frame, on the screen. Out of line, so that an instruction count
// can be taken of it alone:
//   LP_NUM_THREADS=0 valgrind --tool=callgrind --toggle-collect='hl::(anonymous namespace)::playFrame*' ...
[[gnu::noinline]] void playFrame(World& world, FrameRenderer& frame, GameWindow& window) {
    world.tick(1.0 / 60);
    frame.draw(world, window.width(), window.height());
    window.swap();
    glFinish();
}

// One frame of the shipped play scene at 1280x720, the truck on the road
// under the driving HUD: the game's tick, the 3D pass and the UI pass.
void BM_WindowFramePlayScene(benchmark::State& state) {
    Log::setEcho(false);
    auto window = openWindow(1280, 720);
    FrameRenderer frame(FontAtlas::defaultFile());
    Prefs::openInMemory();
    Prefs::setInt("1001", 1);
    Prefs::setInt("Preview", 0);
    Prefs::setInt("FreeMode", 1);
    registerAutopilotTypes();
    {
        std::ostringstream out;
        Runner runner(out);
        runner.loadSceneList(std::string(HAULAGE_CONTENT_DIR) + "/scenes.json");
        runner.loadScene(3);
        runner.advanceSeconds(1.5);
        World& world = runner.world();
        world.input().setAxis("throttle", 0.3f);
        world.system<RenderRegistry>().setScreenSize({1280, 720});
        // The CPU time of the whole process per frame, the software
        // renderer's own threads included: what a frame costs on cores that
        // are not free, where wall time only says how busy the machine was.
        // The first frames compile the renderer's shader variants.
        for (int i = 0; i < 10; ++i) {
            world.tick(1.0 / 60);
            frame.draw(world, window->width(), window->height());
            window->swap();
            glFinish();
        }
        const double cpuBefore = processCpuSeconds();
        for (auto _ : state) playFrame(world, frame, *window);
        state.counters["cpu_ms_all_threads"] = (processCpuSeconds() - cpuBefore) * 1000 /
                                               static_cast<double>(std::max<int64_t>(1, state.iterations()));
        state.counters["draw_calls"] = frame.scene().stats().drawCalls;
        state.counters["static_builds"] = static_cast<double>(frame.scene().stats().staticBuilds);
        state.counters["triangles"] = static_cast<double>(frame.scene().stats().triangles);
        state.counters["shadow_triangles"] = static_cast<double>(frame.scene().stats().shadowTriangles);
        state.counters["chunks_drawn"] = frame.scene().stats().staticChunksDrawn;
        state.counters["chunks"] = frame.scene().stats().staticChunks;
    }
    Prefs::close();
    Log::setEcho(true);
}
BENCHMARK(BM_WindowFramePlayScene)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0)->Repetitions(3);
// The same frames, a fixed few, for an instruction count under callgrind
// (see playFrame): a count does not move with the machine's load.
BENCHMARK(BM_WindowFramePlayScene)->Name("BM_WindowPlaySceneFrameCount")->Iterations(4)->Unit(benchmark::kMillisecond);

// The UI pass alone over a job board's worth of panels: a dimmed screen,
// a panel over most of it, rows of flat colour and a line of text on each,
// about three screens of blended pixels. Arg 1: our pass; 0: ImGui's own
// OpenGL backend, which samples the atlas for every pixel.
void BM_WindowUiPanels(benchmark::State& state) {
    Log::setEcho(false);
    auto window = openWindow(1280, 720);
    FrameRenderer frame(FontAtlas::defaultFile());
    frame.fonts().want("港湾 Harbour Shunda Logistics");
    frame.fonts().rebuildIfNeeded();
    for (auto _ : state) {
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(1280, 720);
        io.DisplayFramebufferScale = ImVec2(1, 1);
        ImGui::NewFrame();
        ImDrawList& list = *ImGui::GetBackgroundDrawList();
        list.AddRectFilled(ImVec2(0, 0), ImVec2(1280, 720), IM_COL32(0, 0, 0, 160));
        list.AddRectFilled(ImVec2(40, 70), ImVec2(1240, 670), IM_COL32(28, 36, 48, 240), 12);
        for (int row = 0; row < 5; ++row) {
            const float y = 170 + row * 82.0f;
            list.AddRectFilled(ImVec2(60, y), ImVec2(1220, y + 74), IM_COL32(38, 52, 74, 255), 6);
            list.AddText(frame.fonts().font(), 18, ImVec2(130, y + 28), IM_COL32(240, 240, 240, 255),
                         "港湾 Harbour Shunda Logistics");
        }
        ImGui::Render();
        glClear(GL_COLOR_BUFFER_BIT);
        if (state.range(0))
            frame.uiPass().draw(*ImGui::GetDrawData());
        else
            ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        window->swap();
        glFinish();
    }
    state.counters["draw_calls"] = frame.uiPass().drawCalls();
    Log::setEcho(true);
}
BENCHMARK(BM_WindowUiPanels)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(1.0)
    ->Repetitions(3);

// Merging the static city again (a scene load, a static renderer changed).
void BM_WindowStaticBatchBuild(benchmark::State& state) {
    World world;
    FixtureScene::city(world, static_cast<int>(state.range(0)));
    world.tick(1.0 / 60);
    const auto& renderers = world.system<RenderRegistry>().renderers();
    for (auto _ : state) benchmark::DoNotOptimize(StaticBatcher::build(renderers));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WindowStaticBatchBuild)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The background music, the longest clip: made once, at its first play.
void BM_WindowSynthesiseMusic(benchmark::State& state) {
    AudioClip music{"BackgroundMusic", AudioClipKind::MusicLoop, 220, 32};
    for (auto _ : state) benchmark::DoNotOptimize(ClipSynth::render(music, 44100));
}
BENCHMARK(BM_WindowSynthesiseMusic)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hl
