/*
 * Turns SDL events and device state into the world's input. handle() takes events one at a time:
 * keys and controller buttons become named keys, while the mouse and fingers become pointers in
 * drawable pixels with y pointing up. beginFrame() then reads the held keys, sticks, triggers and
 * accelerometer as they stand and has the pointer router publish its touches. Positions depend on
 * the sizes last given to setScreen(), so it has to follow every resize.
 */
#include "app/window/InputRouter.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "app/render/TextScroller.h"
#include "app/render/UiRenderer.h"
#include "app/runner/PointerRouter.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/GuiSystem.h"
#include "engine/ui/HoldButton.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiLayout.h"
#include "services/PlatformServices.h"
#include "services/TouchInput.h"
#ifdef __EMSCRIPTEN__
#include "app/web/WebPlatform.h"
#endif

namespace hl {
namespace {

// Gives the name the world's input knows a key by. An empty result means the key has no use here,
// and key() drops it.
std::string keyName(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return std::string(1, static_cast<char>('a' + (k - SDLK_a)));
    if (k >= SDLK_0 && k <= SDLK_9) return std::string(1, static_cast<char>('0' + (k - SDLK_0)));
    switch (k) {
        case SDLK_UP:
            return "up";
        case SDLK_DOWN:
            return "down";
        case SDLK_LEFT:
            return "left";
        case SDLK_RIGHT:
            return "right";
        case SDLK_SPACE:
            return "space";
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return "return";
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
            return "shift";
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return "back";
        case SDLK_PAUSE:
            return "pause";
        default:
            return "";
    }
}

// Controller buttons borrow keyboard names, so they go through key() and the rest of the game
// cannot tell them from keys.
std::string buttonKey(Uint8 b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A:
            return "space";  // the hand brake
        case SDL_CONTROLLER_BUTTON_B:
        case SDL_CONTROLLER_BUTTON_BACK:
            return "back";
        case SDL_CONTROLLER_BUTTON_Y:
            return "c";  // the next camera view
        case SDL_CONTROLLER_BUTTON_START:
            return "pause";  // as P on a keyboard
        default:
            return "";
    }
}

// Maps a raw axis to -1..1 with the dead zone cut out and the rest stretched, so the value grows
// from 0 at the zone's edge instead of jumping. With a zone of 0.2, a deflection of 0.6 would give
// (0.6 - 0.2) / 0.8 = 0.5. The clamp is for -32768, which lies just past -1.
float stick(Sint16 v) {
    float f = std::clamp(static_cast<float>(v) / 32767.0f, -1.0f, 1.0f);
    if (std::fabs(f) < InputRouter::kStickDeadZone) return 0;
    return (f - std::copysign(InputRouter::kStickDeadZone, f)) / (1 - InputRouter::kStickDeadZone);
}

}  // namespace

InputRouter::InputRouter(World& world) : world_(world) {
    // Fingers are handled as fingers; SDL's mouse copies of them would press twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // The opposite copy is off as well, or a mouse click would also arrive as a finger.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Controllers and sensors are optional: if a subsystem fails to start, the list stays empty or
    // the pointer null, and beginFrame() works from the keys alone.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_IsGameController(i))
                if (SDL_GameController* c = SDL_GameControllerOpen(i)) controllers_.push_back(c);
    }
    if (SDL_InitSubSystem(SDL_INIT_SENSOR) == 0) {
        for (int i = 0; i < SDL_NumSensors() && !accelerometer_; ++i)
            if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) accelerometer_ = SDL_SensorOpen(i);
    }
    world_.system<TouchInput>().setWidgetHitTest([this](Vec2 p) { return pointers().widgetAt(p); });
}

// The hit test given to TouchInput captures this object, so it must be taken back here; the world
// therefore has to outlive the router.
InputRouter::~InputRouter() {
    for (SDL_GameController* c : controllers_) SDL_GameControllerClose(c);
    if (accelerometer_) SDL_SensorClose(accelerometer_);
    world_.system<TouchInput>().setWidgetHitTest({});
    pointers().setScroller({}, {});  // the renderer's texts go with the window
}

// A drawable size of zero is ignored and the last good one kept. The scales turn window units into
// pixels: a drawable 2560 wide on a window 1280 wide gives 2.
void InputRouter::setScreen(int dw, int dh, int ww, int wh) {
    if (dw <= 0 || dh <= 0) return;
    w_ = static_cast<float>(dw);
    h_ = static_cast<float>(dh);
    scaleX_ = ww > 0 ? w_ / static_cast<float>(ww) : 1;
    scaleY_ = wh > 0 ? h_ / static_cast<float>(wh) : 1;
    pointers().setScreen(w_, h_);
}

// The callbacks keep the raw pointer, as does scroller_ for the wheel, so the scroller must stay
// alive until another one, or null, is set here.
void InputRouter::setTextScroller(TextScroller* scroller) {
    scroller_ = scroller;
    if (!scroller) {
        pointers().setScroller({}, {});
        return;
    }
    pointers().setScroller([scroller](Vec2 p) { return scroller->textAt(p); },
                           [scroller](uint64_t text, float dy) { scroller->scroll(text, dy); });
}

// SDL counts y down from the top, the game up from the bottom. With a 720-high window and a
// 1440-high drawable, y = 0 becomes 1440 and y = 720 becomes 0.
Vec2 InputRouter::fromWindow(int x, int y) const {
    return {static_cast<float>(x) * scaleX_, h_ - static_cast<float>(y) * scaleY_};
}

// SDL gives finger positions as fractions of the window, so they scale by the drawable size
// directly: x = 0.25 on 1280 pixels is 320.
Vec2 InputRouter::fromTouch(float x, float y) const { return {x * w_, h_ - y * h_}; }

// Gives each SDL finger a small pointer number for as long as it is down. Only a press may create
// one; a move or lift of an unknown finger gets -1 and is ignored by handle().
int InputRouter::fingerPointer(int64_t finger, bool create) {
    auto it = fingers_.find(finger);
    if (it != fingers_.end()) return it->second;
    if (!create) return -1;
    int id = nextFinger_++;
    fingers_[finger] = id;
    return id;
}

// keysHeld_ mirrors what was pressed through here, so that releaseEverything() knows which keys to
// let go.
void InputRouter::key(const std::string& name, bool down) {
    if (name.empty()) return;
    Input& in = world_.input();
    if (down) {
        keysHeld_.insert(name);
        in.pressKey(name);
    } else {
        keysHeld_.erase(name);
        in.releaseKey(name);
    }
}

void InputRouter::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
            // SDL repeats the key-down event while a key is held; only the first counts as a
            // press.
            if (!e.key.repeat) key(keyName(e.key.keysym.sym), true);
            break;
        case SDL_KEYUP:
            key(keyName(e.key.keysym.sym), false);
            break;
        case SDL_MOUSEBUTTONDOWN:
            // Any button updates the position, which the wheel uses later, but only the left one
            // presses the pointer.
            if (e.button.which != SDL_TOUCH_MOUSEID) mouse_ = fromWindow(e.button.x, e.button.y);
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                pointers().down(kMousePointer, mouse_);
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID) mouse_ = fromWindow(e.button.x, e.button.y);
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                pointers().up(kMousePointer, mouse_);
            break;
        case SDL_MOUSEWHEEL:
            if (e.wheel.which != SDL_TOUCH_MOUSEID && scroller_) {
                // A flipped wheel reports its y with the sign reversed, so negating it restores
                // the physical direction: -1 becomes one notch away from the player.
                int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
                // The wheel turned away from the player moves back up the text.
                scroller_->scrollAt(mouse_, -static_cast<float>(notches) * TextScroller::kWheelStep);
            }
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID) {
                Vec2 p = fromWindow(e.motion.x, e.motion.y);
                mouse_ = p;
                // The router hears of moves only while the button is down; the world's input gets
                // the hovering position too.
                if (pointers().isDown(kMousePointer)) pointers().move(kMousePointer, p);
                world_.input().setPointer(p, pointers().isDown(kMousePointer));
            }
            break;
        case SDL_FINGERDOWN:
            pointers().down(fingerPointer(e.tfinger.fingerId, true), fromTouch(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERMOTION: {
            int id = fingerPointer(e.tfinger.fingerId, false);
            if (id >= 0) pointers().move(id, fromTouch(e.tfinger.x, e.tfinger.y));
            break;
        }
        case SDL_FINGERUP: {
            int id = fingerPointer(e.tfinger.fingerId, false);
            if (id >= 0) pointers().up(id, fromTouch(e.tfinger.x, e.tfinger.y));
            fingers_.erase(e.tfinger.fingerId);
            break;
        }
        // SDL also announces controllers that were there at the start. Opening one again returns
        // the same pointer, so the list is searched first to hold it once. `which` is a device
        // index here, but an instance id in the removal event below.
        case SDL_CONTROLLERDEVICEADDED:
            if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
                if (std::find(controllers_.begin(), controllers_.end(), c) == controllers_.end())
                    controllers_.push_back(c);
            }
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            for (auto it = controllers_.begin(); it != controllers_.end(); ++it)
                if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == e.cdevice.which) {
                    // The search must stop after the erase, which invalidates the iterator.
                    SDL_GameControllerClose(*it);
                    controllers_.erase(it);
                    break;
                }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
            key(buttonKey(e.cbutton.button), true);
            break;
        case SDL_CONTROLLERBUTTONUP:
            key(buttonKey(e.cbutton.button), false);
            break;
        default:
            break;
    }
}

PointerRouter& InputRouter::pointers() { return world_.system<PointerRouter>(); }

size_t InputRouter::pointersDown() const { return world_.system<PointerRouter>().pointersDown(); }

// Lets go of all pointers and keys at once. With the finger map cleared, a finger still on the
// glass does nothing more until it is pressed anew.
void InputRouter::releaseEverything() {
    pointers().releaseAll();
    fingers_.clear();
    // key() erases from keysHeld_, so the loop runs over a copy.
    std::set<std::string> keys = keysHeld_;
    for (const std::string& k : keys) key(k, false);
}

void InputRouter::beginFrame() {
    Input& in = world_.input();
    auto held = [&](const char* a, const char* b) { return in.key(a) || in.key(b) ? 1.0f : 0.0f; };
    float throttle = held("up", "w"), brake = held("down", "s");
    // Left and right held together cancel out: 1 - 1 = 0.
    float steer = held("right", "d") - held("left", "a");
    float handbrake = in.key("space") ? 1.0f : 0.0f;
    for (SDL_GameController* c : controllers_) {
        throttle = std::max(throttle, SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) / 32767.0f);
        brake = std::max(brake, SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT) / 32767.0f);
        float s = stick(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX));
        // The stronger steering wins, whatever its side: a stick at -0.6 beats idle keys, but not
        // a held key at 1.
        if (std::fabs(s) > std::fabs(steer)) steer = s;
    }
    // Only a change of the keys or sticks is written: the axes are shared
    // with the touch controls, scripts and the autopilot, and a keyboard
    // left alone must not hold them at zero every frame.
    const float now[4] = {std::clamp(throttle, 0.0f, 1.0f), std::clamp(brake, 0.0f, 1.0f),
                          std::clamp(steer, -1.0f, 1.0f), handbrake};
    static const char* kAxes[4] = {"throttle", "brake", "steer", "handbrake"};
    // Holding "w" writes throttle 1 once, the following frames write nothing, and letting go
    // writes 0 once.
    for (int i = 0; i < 4; ++i)
        if (now[i] != axes_[i]) {
            in.setAxis(kAxes[i], now[i]);
            axes_[i] = now[i];
        }

    // SDL reports metres per second squared; dividing by standard gravity gives units of g, so a
    // device at rest reads about 1 in all.
    if (accelerometer_) {
        float data[3] = {0, 0, 0};
        if (SDL_SensorGetData(accelerometer_, data, 3) == 0)
            in.setAcceleration(
                {data[0] / SDL_STANDARD_GRAVITY, data[1] / SDL_STANDARD_GRAVITY, data[2] / SDL_STANDARD_GRAVITY});
    }
#ifdef __EMSCRIPTEN__
    // SDL has no sensors in the browser; the page's device-motion events stand in.
    if (float g[3]; web::tilt(g))
        in.setAcceleration({g[0] / SDL_STANDARD_GRAVITY, g[1] / SDL_STANDARD_GRAVITY, g[2] / SDL_STANDARD_GRAVITY});
#endif

    pointers().publishTouches();
}

}  // namespace hl
