#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Vec2.h"

typedef union SDL_Event SDL_Event;
struct _SDL_GameController;
struct _SDL_Sensor;

namespace hl {

class PointerRouter;
class TextScroller;
class World;

// Turns the window's events into the game's input. Keys become Input's named
// keys (Esc and the phone's back key are "back", P, the Pause key and the
// gamepad's Start button are "pause"); arrows or WASD, space and a game
// controller become the driving axes; the mouse and every finger are
// pointers, routed by the world's PointerRouter (which a script's finger
// step uses too, so both reach the same controls the same way).
//
// Positions are in the world's screen pixels (the drawable size), origin at
// the bottom left.
class InputRouter {
public:
    static constexpr int kMousePointer = 0;
    static constexpr float kStickDeadZone = 0.15f;

    explicit InputRouter(World& world);
    ~InputRouter();
    InputRouter(const InputRouter&) = delete;
    InputRouter& operator=(const InputRouter&) = delete;

    // The drawable size and the window size, which differ on high-density screens.
    void setScreen(int drawableWidth, int drawableHeight, int windowWidth, int windowHeight);
    void handle(const SDL_Event& e);
    // The renderer's long texts, for the wheel and drags to scroll; none
    // until set.
    void setTextScroller(TextScroller* scroller);
    // Once a frame, before the world's tick: the axes, touches and tilt.
    void beginFrame();
    // Lets go of every key, pointer and control (focus lost): nothing may
    // stay pressed when no release will come.
    void releaseEverything();

    size_t pointersDown() const;

private:
    PointerRouter& pointers();
    void key(const std::string& name, bool down);
    int fingerPointer(int64_t finger, bool create);
    Vec2 fromWindow(int x, int y) const;
    Vec2 fromTouch(float x, float y) const;

    World& world_;
    TextScroller* scroller_ = nullptr;
    float axes_[4] = {0, 0, 0, 0};  // throttle, brake, steer, hand brake as last written
    Vec2 mouse_;
    float w_ = 1280, h_ = 720, scaleX_ = 1, scaleY_ = 1;
    std::map<int64_t, int> fingers_;
    int nextFinger_ = 1;
    std::set<std::string> keysHeld_;
    std::vector<_SDL_GameController*> controllers_;
    _SDL_Sensor* accelerometer_ = nullptr;
};

}  // namespace hl
