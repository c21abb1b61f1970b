#pragma once
#include <string>

namespace hl {

// The windowed game (window, renderer, sound) is a module of its own,
// loaded only by a run that opens a window: a headless run, a bot or a
// test never maps the video, GL and audio libraries, nor the graphics
// driver they pull in.
class WindowModule {
public:
    // The module's file, found beside the program.
    static constexpr const char* kFileName = "haulage-window.so";
    // What the module exports: installs the windowed game's frame driver
    // and its scenario steps.
    static constexpr const char* kInstallSymbol = "haulage_window_install";

    // Loads the module once and installs the windowed game. False, with
    // the reason in `why`, when it cannot be loaded.
    static bool load(std::string& why);

    // The module's path: `kFileName` in the folder of `programPath`, or the
    // bare name (found on the library path) when the program's folder is
    // not known.
    static std::string pathBeside(const std::string& programPath);

    // For a headless run of a program that has the windowed game: its
    // scenario steps that need a window fail with a message that says so,
    // not as unknown steps.
    static void addHeadlessSteps();
};

}  // namespace hl
