#pragma once

// The browser side of the window's platform seams. Only the browser build
// compiles this (app/web/WebApp.cmake); the window code calls it where a
// desktop would do its own thing.
#include <functional>

namespace hl {
class FrameRenderer;
class World;
}  // namespace hl

namespace hl::web {

// The most pixels the 3D world is drawn at in the page (the UI keeps the
// screen's own). A phone at density 3 has about 3 million; the browser may
// rasterise on the CPU, where they cost most of a frame.
constexpr long long kScenePixels = 1000000;

// The world the page may look into (nullptr: none). The page asks through
// Module.haulage (a test driving the game by touch finds the buttons so):
//   ui(name)   the object's place on the page in CSS pixels from the top
//              left, and whether it is shown: {"active", "x", "y", "w", "h"};
//              "AdvertCloseButton" is the advert card's close button
//   pref(key)  the store's number under the key
//   scene()    the position of the scene in play in the scene list
//   focused()  whether the game has the focus (a hidden page has not)
//   fontAtlas() the UI font atlas's size, "WIDTHxHEIGHT"
//   sceneSize() the size the last frame's 3D world was drawn at, "WIDTHxHEIGHT"
void attach(World* world, FrameRenderer* renderer);

// The page's size in CSS pixels: the window fills the page.
void pageSize(int& width, int& height);

// The phone's acceleration with gravity in m/s^2 along its own axes (x to
// the right, y up, z out of the screen: as SDL's accelerometer), from the
// page's device-motion events; false until the browser has sent one.
bool tilt(float (&acceleration)[3]);

// The end of every frame: saves the store to the browser's storage when the
// frame wrote to it, then hands the browser its turn (drawing, input,
// timers) until the next frame. Played frames wait for the display's next
// refresh; scripted ones (a fixed step) only let the browser run, so a
// script goes as fast as the page can draw.
void endFrame(bool fixedStep);

// Hands the game's frames to the browser's own frame loop (one call of
// frame() at each display refresh) and returns at once: main() ends, the
// loop keeps the program alive. When frame() says the run is over the loop
// stops and done() runs. Frames played this way
// end without a turn of their own: the browser has it between calls.
void runMainLoop(std::function<bool()> frame, std::function<void()> done);

}  // namespace hl::web
