#pragma once
#include <memory>

#include "app/render/Gl.h"

struct ImDrawData;

namespace hl {

class ShaderProgram;

// Puts a frame's ImGui draw lists on the screen, in their order, blended
// over the 3D picture. Panels, rows and buttons are flat colour while only
// glyphs need the atlas, so triangles whose corners all sit on the atlas's
// white pixel go through a program that skips the texture: the picture is
// the same, but a software renderer no longer filters a texel for every
// pixel of a full-screen panel, which is most of what the UI costs it.
// Commands whose triangles lie inside their clip rectangle (a text in its
// box, most of the UI) need no scissor and are drawn together with their
// neighbours, so a screen of buttons and captions costs a few draw calls.
// Needs a current GL context for its whole life.
class UiDrawPass {
public:
    UiDrawPass();
    ~UiDrawPass();
    UiDrawPass(const UiDrawPass&) = delete;
    UiDrawPass& operator=(const UiDrawPass&) = delete;

    void draw(const ImDrawData& data);
    // Draw calls of the last draw(), for the benchmarks.
    int drawCalls() const { return drawCalls_; }

private:
    std::unique_ptr<ShaderProgram> textured_;
    std::unique_ptr<ShaderProgram> flat_;
    GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
    int drawCalls_ = 0;
};

}  // namespace hl
