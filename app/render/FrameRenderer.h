#pragma once
#include <memory>
#include <string>

#include "app/render/FontAtlas.h"
#include "app/render/SceneRenderer.h"
#include "app/render/UiDrawPass.h"
#include "app/render/UiRenderer.h"

namespace hl {

class World;

// One whole picture of the game: the 3D world, then the UI over it. Needs
// the window's GL context and ImGui context for its whole life. Drawing
// reads the world and never changes the game's state.
class FrameRenderer {
public:
    explicit FrameRenderer(const std::string& fontFile);

    // Draws into the window's framebuffer, `width` x `height` pixels.
    void draw(World& world, int width, int height);

    // With timing on, draw() waits for the GL to finish after the 3D pass
    // and after the UI pass and keeps how long each took: slower, but it
    // shows where a frame's time goes on a renderer that works behind the
    // calls (HAULAGE_FRAME_PROFILE=1 with --fps).
    void setTiming(bool on) { timingOn_ = on; }
    struct Timing {
        double sceneSeconds = 0;
        double uiSeconds = 0;
    };
    const Timing& lastTiming() const { return timings_; }

    SceneRenderer& scene() { return scene_; }
    FontAtlas& fonts() { return fonts_; }
    UiRenderer& ui() { return ui_; }
    UiDrawPass& uiPass() { return uiPass_; }

private:
    SceneRenderer scene_;
    FontAtlas fonts_;
    UiRenderer ui_;
    UiDrawPass uiPass_;
    bool timingOn_ = false;
    Timing timings_;
};

}  // namespace hl
