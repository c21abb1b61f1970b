#pragma once
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/runner/Runner.h"
#include "engine/core/Object.h"

namespace hl {

class AudioMixer;
class FrameRenderer;
class GameWindow;
class InputRouter;
class World;

// The game in a window: each frame reads the window's events into the
// game's input, runs the world's frame, feeds the mixer and draws. A run
// with a script, a frame count, a screenshot or --fps steps the game by
// exactly 1/60 s a frame, so its pictures are the same on every run; play
// steps it by the real time since the last frame (at most 0.1 s, so a
// stall does not throw the truck across the map).
//
// Losing the focus (another window, the app sent to the background) tells
// the game through Application::setFocus and lets go of every key and
// finger; the game decides how to pause.
class WindowedGame : public FrameDriver {
public:
    static constexpr double kLongestFrame = 0.1;
    // Where the platform cannot tell the screen's density (the offscreen
    // driver, a display that does not say), the screen is taken for a phone
    // this many inches across: a 2340x1080 screen is then 400 dpi.
    static constexpr float kAssumedDiagonalInches = 6.443f;

    // Pixels per inch of the drawable: the platform's figure for the
    // display, scaled by the drawable's pixels per window point; the assumed
    // phone where the platform has none.
    static float screenDpi(int drawableWidth, int drawableHeight, float platformDpi, float pixelsPerPoint);

    // The most pixels the 3D world is drawn at where the command line does
    // not say (--scene-pixels): natively the screen's own (0), in the
    // browser a budget its rasteriser keeps up with on a dense phone.
    static long long defaultScenePixels();

    WindowedGame(World& world, const RunOptions& options);
    ~WindowedGame() override;

    bool frame(World& world) override;
    int finish(World& world, std::ostream& out, std::ostream& err) override;
#ifdef __EMSCRIPTEN__
    // In the page the browser's frame loop calls the game's played frames;
    // scripted and timed runs keep the runner's loop, handing the browser
    // its turn after each frame.
    bool ownsTheLoop() const override { return !fixedStep_; }
    void runLoop(std::function<bool()> frame, std::function<void()> done) override;
#endif

    GameWindow& window() { return *window_; }
    InputRouter& input() { return *input_; }
    AudioMixer& mixer() { return *mixer_; }
    FrameRenderer& renderer() { return *renderer_; }
    // Seconds each frame took (events, tick, drawing and the swap).
    const std::vector<double>& frameSeconds() const { return frameSeconds_; }
    // The median of frameSeconds(), 0 before the first frame.
    double medianFrameSeconds() const;
    // From the start of the process to the end of the first frame shown.
    double secondsToFirstFrame() const { return firstFrame_; }

    // Installs the driver for every run of the program without --headless.
    static void install();

    // Measured runs (--fps) file each frame under the screen a script named
    // with {"measure": "job panel"}; frames of a scene change or under the
    // loading screen go under "loading" and those before the first named
    // screen under "start-up", so neither weighs on a screen's figures.
    void measure(const std::string& screen) { screen_ = screen; }
    // Draws the world as it stands and writes the picture; false when the
    // file cannot be written.
    bool shoot(World& world, const std::string& file);
    const std::map<std::string, std::vector<double>>& screenFrames() const { return screenFrames_; }

private:
    bool pumpEvents(World& world);
    bool loadingShown(World& world);

    RunOptions options_;
    bool fixedStep_ = false;
    std::unique_ptr<GameWindow> window_;
    std::unique_ptr<FrameRenderer> renderer_;
    std::unique_ptr<InputRouter> input_;
    std::unique_ptr<AudioMixer> mixer_;
    std::chrono::steady_clock::time_point last_;
    bool started_ = false;
    std::vector<double> frameSeconds_;
    // HAULAGE_FRAME_PROFILE=1: each frame's seconds in the game's tick, the
    // 3D pass, the UI pass and the swap, the GL finished after each.
    bool profile_ = false;
    std::vector<double> phaseSeconds_[4];
    double firstFrame_ = 0;
    std::string screen_ = "start-up";
    std::vector<std::string> screenOrder_;
    std::map<std::string, std::vector<double>> screenFrames_;
    // With the profile on: per screen, the frames' 3D phase, the part of it
    // spent in the calls, and the UI phase.
    std::map<std::string, std::vector<double>> screenPhases_[3];
    uint64_t sceneSerial_ = 0;
    // Frames until the next release of the libraries' clean pages.
    int trimIn_ = 0;
    static constexpr size_t kCodePagesRegrowth = 4u << 20;
    uint64_t loadingLookedUp_ = ~uint64_t{0};
    Ref<GameObject> loadingScreen_;
};

}  // namespace hl
