#include "app/window/WindowedGame.h"

#include <SDL.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>

#include "app/render/FrameRenderer.h"
#include "app/render/Gl.h"
#include "app/render/Screenshot.h"
#include "app/render/UiRenderer.h"
#include "app/window/AudioMixer.h"
#include "app/window/CodePages.h"
#include "app/window/GameWindow.h"
#include "app/window/InputRouter.h"
#include "engine/core/ConfigError.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Registry.h"
#include "engine/render/RenderRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/HoldButton.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiLayout.h"
#include "services/PlatformServices.h"
#ifdef __EMSCRIPTEN__
#include "app/web/WebPlatform.h"
#endif

namespace hl {
namespace {

WindowedGame* current = nullptr;

// Set while the program's statics are made: close enough to the start of
// the process to time the start-up from.
const auto kProcessStart = std::chrono::steady_clock::now();

double since(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

}  // namespace

WindowedGame::WindowedGame(World& world, const RunOptions& o) : options_(o) {
    current = this;
    fixedStep_ = !o.script.empty() || o.frames || o.seconds || !o.screenshot.empty() || o.showFps;
    GameWindow::Options wo;
    if (o.width > 0 && o.height > 0) {
        wo.width = o.width;
        wo.height = o.height;
    }
    // Measured and pictured runs draw as fast as they can, at the size asked.
    wo.vsync = !fixedStep_;
    wo.resizable = !fixedStep_;
    window_ = std::make_unique<GameWindow>(wo);
    renderer_ = std::make_unique<FrameRenderer>(FontAtlas::defaultFile());
    const char* profile = std::getenv("HAULAGE_FRAME_PROFILE");
    profile_ = o.showFps && profile && *profile && std::string(profile) != "0";
    renderer_->setTiming(profile_);
    renderer_->setScenePixelLimit(o.scenePixels.value_or(defaultScenePixels()));
    input_ = std::make_unique<InputRouter>(world);
    input_->setTextScroller(&renderer_->ui().scroller());
    mixer_ = std::make_unique<AudioMixer>();
#ifdef __EMSCRIPTEN__
    web::attach(&world, renderer_.get());
#endif
    if (!fixedStep_)
        world.application().setUrlOpener([](const std::string& url) {
            if (SDL_OpenURL(url.c_str()) != 0) Log::write(std::string("cannot open the link: ") + SDL_GetError());
        });
}

WindowedGame::~WindowedGame() {
#ifdef __EMSCRIPTEN__
    web::attach(nullptr, nullptr);
#endif
    if (current == this) current = nullptr;
}

long long WindowedGame::defaultScenePixels() {
#ifdef __EMSCRIPTEN__
    return web::kScenePixels;
#else
    return 0;
#endif
}

float WindowedGame::screenDpi(int dw, int dh, float platformDpi, float pixelsPerPoint) {
    if (platformDpi > 0 && pixelsPerPoint > 0) return platformDpi * pixelsPerPoint;
    const float diagonal = std::sqrt(static_cast<float>(dw) * static_cast<float>(dw) +
                                     static_cast<float>(dh) * static_cast<float>(dh));
    return diagonal > 0 ? diagonal / kAssumedDiagonalInches : 0;
}

namespace {

// Who takes a tap at p: the advert card (or its close button) while one is
// up, else the topmost UI object that takes pointers, reported as the
// button, hold button or slider it belongs to; "nothing" when the tap
// reaches the world.
std::string tapTarget(World& w, Vec2 p, Vec2 screen) {
    if (auto* ps = w.findSystem<PlatformServices>(); ps && ps->card().shown) {
        Rect close = UiRenderer::advertCloseButton(static_cast<int>(screen.x), static_cast<int>(screen.y));
        return close.contains(p) ? "the advert's close button" : "the advert card";
    }
    GameObject* hit = UiLayout::targetAt(w, p, screen.x, screen.y);
    if (!hit) return "nothing";
    for (GameObject* o = hit; o; o = o->parent())
        if (o->getComponent<Button>() || o->getComponent<HoldButton>() || o->getComponent<Slider>()) return o->name;
    return hit->name;
}

// {"tap": "ObjectName"} or {"tap": [x, y]}: a real mouse press and release
// at the object's centre on screen (or at the point, in pixels from the
// bottom left), through the window's event queue, as a player's click
// arrives; then the frames that deliver it.
void tap(Runner& r, const json& step, Runner::StepResult& res) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) throw ConfigError("tap needs the windowed game (leave out --headless)");
    World& w = r.world();
    Vec2 screen = w.system<RenderRegistry>().screenSize();
    Vec2 p;
    const json& what = step["tap"];
    if (what.is_string()) {
        GameObject& o = r.object(what.get<std::string>());
        if (!o.activeInHierarchy()) throw ConfigError("\"" + o.name + "\" is not on the screen");
        Rect rect = RectTransform::frameOf(o, screen.x, screen.y).screenRect();
        p = rect.center();
    } else if (what.is_array() && what.size() == 2 && what[0].is_number() && what[1].is_number()) {
        p = {what[0].get<float>(), what[1].get<float>()};
    } else {
        throw ConfigError("tap needs an object name or [x, y], got " + jsonShort(what));
    }
    res.detail["at"] = {p.x, p.y};
    // What the tap will land on, as the player would see it: a named tap
    // that something else takes fails and names what covers its target.
    const std::string reached = tapTarget(w, p, screen);
    res.detail["reached"] = reached;
    if (what.is_string() && reached != what.get<std::string>()) {
        std::string why = what.get<std::string>();
        why.append(" is covered by ").append(reached).append(" there");
        res.fail(why);
    }
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    SDL_GL_GetDrawableSize(window, &dw, &dh);
    const float kx = dw > 0 ? static_cast<float>(ww) / static_cast<float>(dw) : 1;
    const float ky = dh > 0 ? static_cast<float>(wh) / static_cast<float>(dh) : 1;
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = SDL_GetWindowID(window);
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = static_cast<int>(p.x * kx);
        e.button.y = static_cast<int>((screen.y - p.y) * ky);
        SDL_PushEvent(&e);
        // The press and the release in separate frames, as a finger would.
        r.advanceFrames(1);
    }
    r.advanceFrames(1);  // an immediate-mode button takes its press in the next pass
}

}  // namespace

void WindowedGame::install() {
    Runner::setFrameDriverFactory([](World& w, const RunOptions& o) -> std::unique_ptr<FrameDriver> {
        return std::make_unique<WindowedGame>(w, o);
    });
    static bool stepAdded = false;
    if (!stepAdded) {
        stepAdded = true;
        Runner::addStep("tap", tap);
        Runner::addStep("measure", [](Runner&, const json& step, Runner::StepResult&) {
            const json& screen = step["measure"];
            if (!screen.is_string() || screen.get<std::string>().empty())
                throw ConfigError("measure needs the name of a screen, got " + jsonShort(screen));
            if (!current) throw ConfigError("measure needs the windowed game (leave out --headless)");
            current->measure(screen.get<std::string>());
        });
        // {"screenshot": "FILE"}: the frame as it stands, mid-script, to look at
        // a screen on the way rather than only the last one.
        Runner::addStep("screenshot", [](Runner& r, const json& step, Runner::StepResult& res) {
            const json& file = step["screenshot"];
            if (!file.is_string() || file.get<std::string>().empty())
                throw ConfigError("screenshot needs a file name, got " + jsonShort(file));
            if (!current) throw ConfigError("screenshot needs the windowed game (leave out --headless)");
            if (!current->shoot(r.world(), file.get<std::string>()))
                res.fail("cannot write " + file.get<std::string>());
        });
    }
}

bool WindowedGame::pumpEvents(World& world) {
    SDL_Event e;
    bool open = true;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                open = false;
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                input_->releaseEverything();
                world.application().setFocus(false);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                world.application().setFocus(true);
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    input_->releaseEverything();
                    world.application().setFocus(false);
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                    world.application().setFocus(true);
                }
                break;
            default:
                input_->handle(e);
                break;
        }
    }
    return open;
}

bool WindowedGame::frame(World& world) {
    auto start = std::chrono::steady_clock::now();
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_->sdlWindow(), &ww, &wh);
    const int w = window_->width(), h = window_->height();
    input_->setScreen(w, h, ww, wh);
    {
        // The offscreen driver makes up a figure; only a real display's counts.
        // A browser tells no physical size (SDL's figure there is a nominal
        // 96 per CSS pixel): the assumed phone stands in.
        float vdpi = 0;
#ifndef __EMSCRIPTEN__
        const char* driver = SDL_GetCurrentVideoDriver();
        const bool real = !driver || std::string(driver) != "offscreen";
        if (!real || SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window_->sdlWindow()), nullptr, nullptr, &vdpi) != 0)
            vdpi = 0;
#endif
        world.system<RenderRegistry>().setScreenDpi(
            screenDpi(w, h, vdpi, wh > 0 ? static_cast<float>(h) / static_cast<float>(wh) : 1));
    }
    bool open = pumpEvents(world);
    input_->beginFrame();

    double dt = Runner::kFrameSeconds;
    if (!fixedStep_) {
        dt = started_ ? std::clamp(std::chrono::duration<double>(start - last_).count(), 0.0, kLongestFrame)
                      : Runner::kFrameSeconds;
    }
    last_ = start;
    world.tick(dt);
    mixer_->update(world);
    const double ticked = since(start);
    renderer_->draw(world, w, h);
    const auto drawn = std::chrono::steady_clock::now();
    window_->swap();
    // The software renderer draws on its own threads after the calls
    // return; a measured frame is one that is on the screen.
    if (options_.showFps) glFinish();
    if (profile_) {
        const FrameRenderer::Timing& t = renderer_->lastTiming();
        phaseSeconds_[0].push_back(ticked);
        phaseSeconds_[1].push_back(t.sceneSeconds);
        phaseSeconds_[2].push_back(t.uiSeconds);
        phaseSeconds_[3].push_back(since(drawn));
    }

    const double took = since(start);
    frameSeconds_.push_back(took);
    // A frame that changed the scene or drew the loading screen is loading,
    // whatever screen the script is on.
    const bool loading = world.sceneSerial() != sceneSerial_ || loadingShown(world);
    // The driver's start-up code and the shader compiler's pages are let
    // go of once the first frame and each new scene are drawn, and again
    // whenever a new screen's shaders have brought enough of them back.
    if (world.sceneSerial() != sceneSerial_ || !started_) trimIn_ = 2;
    if ((trimIn_ && --trimIn_ == 0) || CodePages::grownSinceRelease() > kCodePagesRegrowth) CodePages::release();
    sceneSerial_ = world.sceneSerial();
    const std::string& screen = !started_ ? std::string("start-up") : loading ? std::string("loading") : screen_;
    auto [at, fresh] = screenFrames_.try_emplace(screen);
    if (fresh) screenOrder_.push_back(screen);
    at->second.push_back(took);
    if (profile_) {
        screenPhases_[0][screen].push_back(renderer_->lastTiming().sceneSeconds);
        screenPhases_[1][screen].push_back(renderer_->lastTiming().sceneCallSeconds);
        screenPhases_[2][screen].push_back(renderer_->lastTiming().uiSeconds);
    }
    if (!started_) {
        started_ = true;
        firstFrame_ = since(kProcessStart);
    }
#ifdef __EMSCRIPTEN__
    // The browser runs between frames: the store is saved, input and the page's own work come in.
    web::endFrame(fixedStep_);
#endif
    return open;
}

#ifdef __EMSCRIPTEN__
void WindowedGame::runLoop(std::function<bool()> frame, std::function<void()> done) {
    web::runMainLoop(std::move(frame), std::move(done));
}
#endif

bool WindowedGame::loadingShown(World& world) {
    // Looked up once a scene: a search by name every frame would be a cost
    // of the measure itself.
    if (loadingLookedUp_ != world.sceneSerial()) {
        loadingLookedUp_ = world.sceneSerial();
        loadingScreen_ = world.findAnyByName("LoadingScreen");
    }
    return loadingScreen_ && loadingScreen_->activeInHierarchy();
}

namespace {
double quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    auto at = v.begin() + static_cast<std::ptrdiff_t>(
                              std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size()))));
    std::nth_element(v.begin(), at, v.end());
    return *at;
}
double median(std::vector<double> v) { return quantile(std::move(v), 0.5); }
}  // namespace

double WindowedGame::medianFrameSeconds() const { return median(frameSeconds_); }

bool WindowedGame::shoot(World& world, const std::string& file) {
    // Drawing reads the world and changes nothing: this is the last frame again.
    const int w = window_->width(), h = window_->height();
    renderer_->draw(world, w, h);
    return Screenshot::writePng(file, Screenshot::capture(w, h));
}

int WindowedGame::finish(World& world, std::ostream& out, std::ostream& err) {
    int code = 0;
    if (!options_.screenshot.empty()) {
        if (!shoot(world, options_.screenshot)) {
            err << "haulage: cannot write the screenshot " << options_.screenshot << "\n";
            code = 2;
        }
    }
    if (options_.showFps) {
        rusage use{};
        getrusage(RUSAGE_SELF, &use);
        char line[200];
        std::snprintf(line, sizeof line,
                      "median frame %.2f ms over %zu frames; first frame %.0f ms after start; peak memory %.0f MB\n",
                      medianFrameSeconds() * 1000, frameSeconds_.size(), firstFrame_ * 1000,
                      static_cast<double>(use.ru_maxrss) / 1024.0);
        out << line;
        if (profile_) {
            std::snprintf(line, sizeof line, "median phases: tick %.2f ms, 3D %.2f ms, UI %.2f ms, swap %.2f ms\n",
                          median(phaseSeconds_[0]) * 1000, median(phaseSeconds_[1]) * 1000,
                          median(phaseSeconds_[2]) * 1000, median(phaseSeconds_[3]) * 1000);
            out << line;
        }
        for (const std::string& screen : screenOrder_) {
            const std::vector<double>& f = screenFrames_.at(screen);
            std::snprintf(line, sizeof line, "screen %s: median %.2f ms, p95 %.2f ms, max %.2f ms over %zu frames\n",
                          screen.c_str(), median(f) * 1000, quantile(f, 0.95) * 1000,
                          *std::max_element(f.begin(), f.end()) * 1000, f.size());
            out << line;
            if (profile_) {
                std::snprintf(line, sizeof line, "screen %s phases: 3D %.2f ms (calls %.2f ms), UI %.2f ms\n",
                              screen.c_str(), median(screenPhases_[0][screen]) * 1000,
                              median(screenPhases_[1][screen]) * 1000, median(screenPhases_[2][screen]) * 1000);
                out << line;
            }
        }
    }
    return code;
}

}  // namespace hl
