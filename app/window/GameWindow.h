#pragma once
#include <string>

struct SDL_Window;

namespace hl {

// The game's window: SDL video, an OpenGL 3.3 core context (ES 3.0 on
// phones) and Dear ImGui with its SDL2 and OpenGL 3 backends. One per
// process. Works on SDL's offscreen video driver as on a desktop, so tests
// and screenshots need no display.
class GameWindow {
public:
    struct Options {
        int width = 1280;
        int height = 720;
        std::string title = "Haulage";
        bool vsync = true;
        bool resizable = true;
    };

    // Throws std::runtime_error naming what SDL or the driver refused.
    explicit GameWindow(const Options& options);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    SDL_Window* sdlWindow() const { return window_; }
    // The drawable size in pixels (more than the window size on high-density screens).
    int width() const;
    int height() const;
    void setSize(int width, int height);
    void swap();

    // Whether SDL's offscreen driver is in use (no screen: nothing to show).
    bool offscreen() const { return offscreen_; }

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool offscreen_ = false;
};

}  // namespace hl
