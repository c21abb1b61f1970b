#include <benchmark/benchmark.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/tween/TweenAnimation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayout.h"

namespace hl {
namespace {

// A menu scene of the size the game ships: 20 panels of 25 buttons, each
// button with a picture and a label (1,500 UI objects).
void buildMenus(World& w) {
    GameObject& canvas = w.createObject("canvas");
    canvas.addComponent<Canvas>();
    for (int p = 0; p < 20; ++p) {
        GameObject& panel = w.createObject("panel", &canvas);
        auto& prt = panel.addComponent<RectTransform>();
        prt.anchorMin = {0, 0};
        prt.anchorMax = {1, 1};
        prt.sizeDelta = {-40, -40};
        panel.addComponent<Image>();
        for (int b = 0; b < 25; ++b) {
            GameObject& o = w.createObject("button", &panel);
            auto& rt = o.addComponent<RectTransform>();
            rt.anchoredPosition = {float(b % 5) * 120 - 240, float(b / 5) * 80 - 160};
            rt.sizeDelta = {100, 60};
            o.addComponent<Image>();
            o.addComponent<Button>();
            GameObject& label = w.createObject("label", &o);
            label.addComponent<RectTransform>();
            label.addComponent<Text>().text = "Job";
        }
    }
}

// What the app does once per frame to draw the UI.
void BM_LayoutOfMenuTree(benchmark::State& state) {
    World w;
    buildMenus(w);
    for (auto _ : state) benchmark::DoNotOptimize(UiLayout::build(w, 2340, 1080));
}
BENCHMARK(BM_LayoutOfMenuTree);

// What the app does per touch.
void BM_ButtonAtPoint(benchmark::State& state) {
    World w;
    buildMenus(w);
    for (auto _ : state) benchmark::DoNotOptimize(UiLayout::buttonAt(w, {1170, 540}, 2340, 1080));
}
BENCHMARK(BM_ButtonAtPoint);

// A frame of a page transition: 200 tweens moving at once.
void BM_FrameWith200RunningTweens(benchmark::State& state) {
    Log::setEcho(false);
    World w;
    std::vector<TweenAnimation*> tweens;
    for (int i = 0; i < 200; ++i) {
        GameObject& o = w.createObject("element");
        o.addComponent<RectTransform>();
        auto& t = o.addComponent<TweenAnimation>();
        t.to = {100, 0, 0};
        t.duration = 1e9f;  // never finishes during the run
        t.ease = Ease::OutBack;
        tweens.push_back(&t);
    }
    w.tick(1.0 / 60);
    for (auto* t : tweens) t->restart();
    for (auto _ : state) w.tick(1.0 / 60);
}
BENCHMARK(BM_FrameWith200RunningTweens);

}  // namespace
}  // namespace hl
