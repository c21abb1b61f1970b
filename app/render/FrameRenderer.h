#pragma once
#include <memory>
#include <string>

#include "app/render/FontAtlas.h"
#include "app/render/SceneRenderer.h"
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

    SceneRenderer& scene() { return scene_; }
    FontAtlas& fonts() { return fonts_; }
    UiRenderer& ui() { return ui_; }

private:
    SceneRenderer scene_;
    FontAtlas fonts_;
    UiRenderer ui_;
};

}  // namespace hl
