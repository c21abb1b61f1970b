#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace hl {

// The command line of the game:
//   haulage [--headless] [--data-dir DIR] [--seed N] [--scene N] [--scenes LISTFILE]
//           [--script FILE] [--seconds S] [--frames N]
//           [--screenshot FILE] [--size WxH] [--fps] [--scene-pixels N]
struct RunOptions {
    bool headless = false;
    std::string dataDir;  // empty: the player's data folder
    std::optional<uint32_t> seed;
    int scene = 0;
    std::string scenesFile;  // empty: the script's own list, else the shipped one
    std::string script;
    std::optional<double> seconds;
    std::optional<long long> frames;
    // For the windowed game.
    std::string screenshot;
    int width = 0, height = 0;
    bool showFps = false;
    // The most pixels the 3D world is drawn at, stretched over a screen
    // with more (0: the screen's own); unset: the platform's choice.
    std::optional<long long> scenePixels;
    bool help = false;

    // The longest --seconds: about 31700 years, still a frame count the loop can reach.
    static constexpr double kMaxSeconds = 1e12;

    // Throws ConfigError with a message fit for the player on a bad command
    // line: the option, and what it takes.
    static RunOptions parse(const std::vector<std::string>& args);
    // The value of --seed (the bots read it too); ConfigError when it is not one.
    static uint32_t parseSeed(const std::string& text);
    static const char* usage();
};

}  // namespace hl
