#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace hl {

// The command line of the game:
//   haulage [--headless] [--data-dir DIR] [--seed N] [--scene N] [--scenes LISTFILE]
//           [--script FILE] [--seconds S] [--frames N]
//           [--screenshot FILE] [--size WxH] [--fps]
struct RunOptions {
    bool headless = false;
    std::string dataDir;         // empty: the player's data folder
    std::optional<uint32_t> seed;
    int scene = 0;
    std::string scenesFile;      // empty: the script's own list, else the shipped one
    std::string script;
    std::optional<double> seconds;
    std::optional<long long> frames;
    // For the windowed game.
    std::string screenshot;
    int width = 0, height = 0;
    bool showFps = false;
    bool help = false;

    // Throws ConfigError with a message fit for the player on a bad command line.
    static RunOptions parse(const std::vector<std::string>& args);
    static const char* usage();
};

}  // namespace hl
