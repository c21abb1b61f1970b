#include "app/render/FrameRenderer.h"

#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <chrono>
#include <cmath>

#include "app/render/Gl.h"
#include "engine/core/World.h"
#include "engine/render/RenderRegistry.h"

namespace hl {

FrameRenderer::FrameRenderer(const std::string& fontFile) : fonts_(fontFile), ui_(fonts_) {}

FrameRenderer::KeptPicture::~KeptPicture() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (texture_) glDeleteTextures(1, &texture_);
}

void FrameRenderer::KeptPicture::allocate(int width, int height) {
    if (!fbo_) {
        glGenFramebuffers(1, &fbo_);
        glGenTextures(1, &texture_);
    }
    if (width != width_ || height != height_) {
        width_ = width;
        height_ = height;
        glBindTexture(GL_TEXTURE_2D, texture_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glBindTexture(GL_TEXTURE_2D, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
}

void FrameRenderer::KeptPicture::drawInto(int width, int height) {
    allocate(width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    valid_ = true;
}

void FrameRenderer::KeptPicture::keep(int width, int height) {
    allocate(width, height);
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    valid_ = true;
}

void FrameRenderer::KeptPicture::restore() const {
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
#ifdef __EMSCRIPTEN__
    // The browser clears the page's canvas for a new frame only at the
    // frame's first clear or draw, and a copy into it does not count: a
    // copy as the frame's first work was wiped by the first draw after it
    // (the world behind the panels came out black). Cleared first, the
    // copy stays.
    glClear(GL_COLOR_BUFFER_BIT);
#endif
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

namespace {
// FNV-1a over the draw lists: their vertices, indices and commands.
uint64_t drawDataDigest(const ImDrawData& data, uint64_t seed) {
    uint64_t h = seed;
    auto bytes = [&h](const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    };
    for (int i = 0; i < data.CmdListsCount; ++i) {
        const ImDrawList& l = *data.CmdLists[i];
        bytes(l.VtxBuffer.Data, static_cast<size_t>(l.VtxBuffer.Size) * sizeof(ImDrawVert));
        bytes(l.IdxBuffer.Data, static_cast<size_t>(l.IdxBuffer.Size) * sizeof(ImDrawIdx));
        for (const ImDrawCmd& c : l.CmdBuffer) {
            bytes(&c.ClipRect, sizeof c.ClipRect);
            bytes(&c.TextureId, sizeof c.TextureId);
            bytes(&c.VtxOffset, sizeof c.VtxOffset);
            bytes(&c.IdxOffset, sizeof c.IdxOffset);
            bytes(&c.ElemCount, sizeof c.ElemCount);
            const bool callback = c.UserCallback != nullptr;
            bytes(&callback, sizeof callback);
        }
    }
    return h;
}
}  // namespace

namespace {
// The pixels the draw lists cover, counted once per triangle over them.
double drawnArea(const ImDrawData& data) {
    double area = 0;
    for (int i = 0; i < data.CmdListsCount; ++i) {
        const ImDrawList& l = *data.CmdLists[i];
        for (const ImDrawCmd& c : l.CmdBuffer) {
            if (c.UserCallback) continue;
            for (unsigned k = c.IdxOffset; k + 2 < c.IdxOffset + c.ElemCount; k += 3) {
                const ImVec2 a = l.VtxBuffer[static_cast<int>(c.VtxOffset + l.IdxBuffer[static_cast<int>(k)])].pos;
                const ImVec2 b = l.VtxBuffer[static_cast<int>(c.VtxOffset + l.IdxBuffer[static_cast<int>(k + 1)])].pos;
                const ImVec2 d = l.VtxBuffer[static_cast<int>(c.VtxOffset + l.IdxBuffer[static_cast<int>(k + 2)])].pos;
                area += std::fabs((b.x - a.x) * (d.y - a.y) - (d.x - a.x) * (b.y - a.y)) * 0.5;
            }
        }
    }
    return area;
}

const char* kLayerVertex = R"(
void main() {
    // One triangle over the whole screen.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";
const char* kLayerFragment = R"(
uniform sampler2D u_layer;
out vec4 o_color;
void main() { o_color = texelFetch(u_layer, ivec2(gl_FragCoord.xy), 0); }
)";
}  // namespace

void FrameRenderer::layUi(int width, int height) {
    if (!layer_) {
        layer_ = std::make_unique<ShaderProgram>(kLayerVertex, kLayerFragment, "ui-layer");
        glGenVertexArrays(1, &layerVao_);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    layer_->use();
    glUniform1i(layer_->uniform("u_layer"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, kept_.texture());
    glBindVertexArray(layerVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
}

uint64_t FrameRenderer::mix(uint64_t a, uint64_t b) { return (a ^ (b * 0x9e3779b97f4a7c15ull)) * 1099511628211ull; }

void FrameRenderer::draw(World& world, int width, int height) {
    if (width <= 0 || height <= 0) return;  // minimised: nothing to draw on
    world.system<RenderRegistry>().setScreenSize({static_cast<float>(width), static_cast<float>(height)});
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    reuse_ = {};

    // The UI's draw lists first (they cost no drawing yet), so that a frame
    // the same as the last can be told before anything is drawn.
    const SceneTarget::Size sceneSize = SceneTarget::sizeFor(width, height, scenePixelLimit_);
    const bool stretched = sceneSize != SceneTarget::Size{width, height};
    lastSceneSize_ = sceneSize;
    // The kept pictures are of the whole screen: a stretched 3D pass of the
    // same size on another screen is another picture.
    uint64_t liveScene = scene_.signature(world, sceneSize.width, sceneSize.height);
    if (stretched) liveScene = mix(liveScene, (static_cast<uint64_t>(width) << 32) | static_cast<uint32_t>(height));
    ui_.prepare(world, width, height);
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGuiIO& io = ImGui::GetIO();
    // The UI is laid out in drawable pixels, whatever the window's own units.
    io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
    io.DisplayFramebufferScale = ImVec2(1, 1);
    ImGui::NewFrame();
    ui_.draw(world, *ImGui::GetBackgroundDrawList(), width, height);
    ImGui::Render();
    ImDrawData& drawData = *ImGui::GetDrawData();
    const uint64_t uiOnly = drawDataDigest(drawData, mix(0, fonts_.bakedCount()));
    uint64_t sceneDigest = liveScene;
    // Behind panels that let through only a little of it, the world is not
    // drawn afresh: the picture of it from when they closed over it stays
    // until they open again. Behind a screen with next to nothing showing
    // through, it is not drawn at all, and what is kept from before is let
    // go: the world may have changed under the dark (a fade to black over a
    // cut), so a fade in from it starts from a fresh picture.
    const float seeThrough = ui_.cover().seeThrough(static_cast<float>(width), static_cast<float>(height));
    const bool hidden = seeThrough < kHiddenBelow;
    if (hidden) {
        sceneDigest = mix(kHiddenScene, mix(static_cast<uint64_t>(width), static_cast<uint64_t>(height)));
        frozen_ = false;
    } else if (seeThrough <= kFreezeBelow) {
        if (!frozen_) frozenDigest_ = liveScene;
        frozen_ = true;
        sceneDigest = frozenDigest_;
    } else {
        frozen_ = false;
    }
    reuse_.frozen = frozen_;
    reuse_.hidden = hidden;
    const uint64_t frameDigest = mix(sceneDigest, uiOnly);

    using Kind = KeptPicture::Kind;
    Clock::time_point mid = start;
    if (kept_.holds(Kind::Whole, frameDigest)) {
        // Nothing on screen would change: a still panel over a still scene.
        kept_.restore();
        reuse_.scene = reuse_.whole = true;
        lastScene_ = sceneDigest;
        lastFrame_ = frameDigest;
        lastUi_ = uiOnly;
        if (timingOn_) {
            glFinish();
            timings_.sceneSeconds = timings_.sceneCallSeconds = 0;
            timings_.uiSeconds = std::chrono::duration<double>(Clock::now() - start).count();
        }
        return;
    }
    const bool sceneStill = sceneDigest == lastScene_, frameStill = frameDigest == lastFrame_;
    const bool uiStill = uiOnly == lastUi_;
    if (kept_.holds(Kind::Scene, sceneDigest)) {
        kept_.restore();
        reuse_.scene = true;
    } else {
        if (hidden) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glViewport(0, 0, width, height);
            glDisable(GL_SCISSOR_TEST);
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else if (stretched) {
            sceneTarget_.bind(sceneSize);
            scene_.render(world, sceneSize.width, sceneSize.height);
            sceneTarget_.present(width, height);
        } else {
            scene_.render(world, width, height);
        }
        // The second frame in a row with the same 3D picture keeps it,
        // unless the whole frame is about to be kept instead; a frozen
        // world is kept at once.
        if ((sceneStill || frozen_) && !frameStill) {
            kept_.keep(width, height);
            kept_.mark(Kind::Scene, sceneDigest);
        }
    }
    lastScene_ = sceneDigest;
    if (timingOn_) {
        timings_.sceneCallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
        glFinish();
        mid = Clock::now();
        timings_.sceneSeconds = std::chrono::duration<double>(mid - start).count();
    }

    if (kept_.holds(Kind::Ui, uiOnly)) {
        // A still UI over a moving world (the menus over the showroom).
        layUi(width, height);
        reuse_.ui = true;
    } else if (uiStill && !sceneStill && !frozen_ && drawnArea(drawData) >= kLayAbove * width * height) {
        kept_.drawInto(width, height);
        uiPass_.draw(drawData);
        kept_.mark(Kind::Ui, uiOnly);
        layUi(width, height);
    } else {
        uiPass_.draw(drawData);
    }
    lastUi_ = uiOnly;
    if (frameStill) {
        kept_.keep(width, height);
        kept_.mark(Kind::Whole, frameDigest);
    }
    lastFrame_ = frameDigest;
    if (timingOn_) {
        glFinish();
        timings_.uiSeconds = std::chrono::duration<double>(Clock::now() - mid).count();
    }
}

}  // namespace hl
