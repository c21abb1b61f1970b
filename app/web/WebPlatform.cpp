#include "app/web/WebPlatform.h"

#include <emscripten.h>
#include <imgui.h>

#include <cstdio>
#include <string>

#include "app/render/FrameRenderer.h"
#include "app/render/UiRenderer.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/RenderRegistry.h"
#include "engine/ui/RectTransform.h"
#include "services/PlatformServices.h"

namespace hl::web {
namespace {

// clang-format off
EM_JS(int, page_width, (), { return window.innerWidth | 0; });
EM_JS(int, page_height, (), { return window.innerHeight | 0; });

EM_JS(int, read_tilt, (float* out), {
  const t = Module.tilt;
  if (!t) return 0;
  HEAPF32[out >> 2] = t[0];
  HEAPF32[(out >> 2) + 1] = t[1];
  HEAPF32[(out >> 2) + 2] = t[2];
  return 1;
});

// app/web/store.js keeps the store's folder synced with the browser's storage.
EM_JS(void, store_after_frame, (), { if (Module.storeAfterFrame) Module.storeAfterFrame(); });

// Module.frameWork keeps the last frames' main-thread milliseconds (the
// game's own work, not the wait) and Module.heapBytes the memory's size,
// for the page's measures.
EM_JS(void, frame_done, (), {
  const now = performance.now();
  if (Module.frameBegan !== undefined) {
    const work = Module.frameWork || (Module.frameWork = []);
    work.push(now - Module.frameBegan);
    if (work.length > 600) work.shift();
  } else {
    Module.firstFrameAt = now;
  }
  Module.frames = (Module.frames || 0) + 1;
  Module.heapBytes = HEAP8.length;
});
EM_JS(void, frame_begins, (), { Module.frameBegan = performance.now(); });

EM_ASYNC_JS(void, yield_to_browser, (int fixedStep), {
  if (fixedStep) {
    // A message comes back as soon as the browser has run its other tasks
    // (a timer would wait at least 4 ms).
    const channel = Module.yieldChannel || (Module.yieldChannel = new MessageChannel());
    await new Promise(resolve => { channel.port1.onmessage = resolve; channel.port2.postMessage(0); });
  } else {
    await new Promise(resolve => requestAnimationFrame(resolve));
  }
});
// clang-format on

}  // namespace

World* attached = nullptr;
FrameRenderer* attachedRenderer = nullptr;
std::string answer;

void attach(World* world, FrameRenderer* renderer) {
    attached = world;
    attachedRenderer = renderer;
}

void pageSize(int& width, int& height) {
    width = page_width();
    height = page_height();
}

bool tilt(float (&acceleration)[3]) { return read_tilt(acceleration) != 0; }

namespace {
bool inMainLoop = false;
std::function<bool()> loopFrame;
std::function<void()> loopDone;

void mainLoopFrame() {
    frame_begins();
    if (loopFrame()) return;
    emscripten_cancel_main_loop();
    inMainLoop = false;
    auto done = std::move(loopDone);
    loopFrame = nullptr;
    done();
}
}  // namespace

void endFrame(bool fixedStep) {
    store_after_frame();
    frame_done();
    if (inMainLoop) return;
    yield_to_browser(fixedStep ? 1 : 0);
    frame_begins();
}

void runMainLoop(std::function<bool()> frame, std::function<void()> done) {
    loopFrame = std::move(frame);
    loopDone = std::move(done);
    inMainLoop = true;
    // At the display's refresh. This returns at once and main() ends; the
    // loop keeps the program alive.
    emscripten_set_main_loop(mainLoopFrame, 0, false);
}

}  // namespace hl::web

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* haulage_ui(const char* name) {
    using namespace hl;
    web::answer = "null";
    if (!web::attached || !name) return web::answer.c_str();
    World& w = *web::attached;
    const Vec2 screen = w.system<RenderRegistry>().screenSize();
    Rect r;
    bool active = false;
    if (std::string(name) == "AdvertCloseButton") {
        // The advert card is drawn by the app, not an object of the scene.
        auto* ps = w.findSystem<PlatformServices>();
        active = ps && ps->card().shown;
        r = UiRenderer::advertCloseButton(static_cast<int>(screen.x), static_cast<int>(screen.y));
    } else {
        GameObject* o = w.findByName(name);
        if (!o) o = w.findAnyByName(name);
        if (!o) return web::answer.c_str();
        active = o->activeInHierarchy();
        r = RectTransform::frameOf(*o, screen.x, screen.y).screenRect();
    }
    // Screen pixels from the bottom left to CSS pixels from the top left.
    const double css = EM_ASM_DOUBLE({ return window.devicePixelRatio || 1; });
    char text[200];
    std::snprintf(text, sizeof text, "{\"active\":%s,\"x\":%.1f,\"y\":%.1f,\"w\":%.1f,\"h\":%.1f}",
                  active ? "true" : "false", r.x / css, (screen.y - r.y - r.height) / css, r.width / css,
                  r.height / css);
    web::answer = text;
    return web::answer.c_str();
}

EMSCRIPTEN_KEEPALIVE int haulage_pref(const char* key) { return key ? hl::Prefs::getInt(key) : 0; }

EMSCRIPTEN_KEEPALIVE int haulage_scene() { return hl::web::attached ? hl::web::attached->activeSceneIndex() : -1; }

EMSCRIPTEN_KEEPALIVE int haulage_focused() {
    return hl::web::attached && hl::web::attached->application().hasFocus() ? 1 : 0;
}

// The UI font's atlas, "WIDTHxHEIGHT" in texels (it must fit a phone's texture limit).
EMSCRIPTEN_KEEPALIVE const char* haulage_font_atlas() {
    hl::web::answer = "0x0";
    if (ImGui::GetCurrentContext()) {
        const ImFontAtlas* atlas = ImGui::GetIO().Fonts;
        hl::web::answer = std::to_string(atlas->TexWidth) + "x" + std::to_string(atlas->TexHeight);
    }
    return hl::web::answer.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* haulage_scene_size() {
    hl::web::answer = "0x0";
    if (hl::web::attachedRenderer) {
        const hl::SceneTarget::Size s = hl::web::attachedRenderer->lastSceneSize();
        hl::web::answer = std::to_string(s.width) + "x" + std::to_string(s.height);
    }
    return hl::web::answer.c_str();
}

}  // extern "C"
