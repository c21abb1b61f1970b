// The window module's one entry point, looked up by name when the program
// loads the module (app/runner/WindowModule.h).
#include "app/window/WindowedGame.h"

extern "C" __attribute__((visibility("default"))) void haulage_window_install() { hl::WindowedGame::install(); }
