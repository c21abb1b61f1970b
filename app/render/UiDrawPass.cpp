/*
 * Turns ImGui's draw data into GL calls in three nested steps. draw() uploads a list's vertices
 * and indices, cuts its commands into runs of flat or textured triangles, and hands the runs to a
 * small merger that issues a draw call when the next run cannot extend the waiting one. The merger
 * also remembers the program, texture and scissor in force, so a change of state costs a call just
 * where runs differ. Runs refer to the buffers now uploaded, so they must be flushed before the
 * next list replaces them.
 */
#include "app/render/UiDrawPass.h"

#include <imgui.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "app/render/ShaderProgram.h"

namespace hl {
namespace {

const char* kVertex = R"(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_projection;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = u_projection * vec4(a_position, 0.0, 1.0);
}
)";

const char* kTexturedFragment = R"(
uniform sampler2D u_texture;
in vec2 v_uv;
in vec4 v_color;
out vec4 o_color;
void main() { o_color = v_color * texture(u_texture, v_uv); }
)";

const char* kFlatFragment = R"(
in vec2 v_uv;
in vec4 v_color;
out vec4 o_color;
void main() { o_color = v_color; }
)";

// An exact float comparison is enough, because ImGui copies this same coordinate into the vertices
// of its solid shapes.
bool onWhitePixel(const ImDrawVert& v, const ImVec2& white) { return v.uv.x == white.x && v.uv.y == white.y; }

// In the browser every draw call and every change of program costs the page
// far more than the texel a flat pixel reads, so there everything goes
// through the textured program: the atlas's white pixel reads back white,
// and the picture is the same.
#ifdef __EMSCRIPTEN__
constexpr bool kFlatProgram = false;
#else
constexpr bool kFlatProgram = true;
#endif

// In framebuffer pixels with the origin at the bottom left, as glScissor takes it.
struct Scissor {
    GLint x, y;
    GLsizei w, h;
    bool operator==(const Scissor&) const = default;
};

// A contiguous range of the uploaded index buffer. `first` and `count` are in indices, not bytes
// or triangles, and a count of 0 means there is nothing to draw.
struct Run {
    const ShaderProgram* program = nullptr;
    GLuint texture = 0;
    unsigned vtxOffset = 0;
    unsigned first = 0, count = 0;
    bool clipped = false;
    Scissor scissor{0, 0, 0, 0};
};

}  // namespace

UiDrawPass::UiDrawPass() {
    textured_ = std::make_unique<ShaderProgram>(kVertex, kTexturedFragment, "ui-textured");
    flat_ = std::make_unique<ShaderProgram>(kVertex, kFlatFragment, "ui-flat");
    textured_->use();
    // The sampler stays on unit 0 for the program's life, which is why draw() selects GL_TEXTURE0
    // before it binds.
    glUniform1i(textured_->uniform("u_texture"), 0);
    glUseProgram(0);
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The vertex array object records the index buffer binding, but not the GL_ARRAY_BUFFER one;
    // that is captured by each glVertexAttribPointer below, so the vertex buffer must be bound
    // before them.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                          reinterpret_cast<void*>(offsetof(ImDrawVert, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                          reinterpret_cast<void*>(offsetof(ImDrawVert, uv)));
    glEnableVertexAttribArray(2);
    // GL_TRUE scales the packed bytes to 0..1, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert),
                          reinterpret_cast<void*>(offsetof(ImDrawVert, col)));
    glBindVertexArray(0);
}

UiDrawPass::~UiDrawPass() {
    glDeleteBuffers(1, &ibo_);
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
}

void UiDrawPass::draw(const ImDrawData& data) {
    // Reset ahead of the early return, so an empty frame reports 0 and not the count of the frame
    // before.
    drawCalls_ = 0;
    const float fbW = data.DisplaySize.x * data.FramebufferScale.x;
    const float fbH = data.DisplaySize.y * data.FramebufferScale.y;
    if (!(fbW > 0) || !(fbH > 0) || data.CmdListsCount == 0) return;

    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Colour blends by source alpha, while alpha itself adds up as coverage: 0.5 drawn over 0.5
    // gives 0.5 + 0.5 * 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_SCISSOR_TEST);
    glViewport(0, 0, static_cast<GLsizei>(fbW), static_cast<GLsizei>(fbH));

    // Display space to clip space, y down.
    const float l = data.DisplayPos.x, r = data.DisplayPos.x + data.DisplaySize.x;
    const float t = data.DisplayPos.y, b = data.DisplayPos.y + data.DisplaySize.y;
    // Column by column, as GL reads it. For an 800 x 600 display at the origin, x = 0 maps to -1
    // and x = 800 to 1, while y = 0 maps to 1 and y = 600 to -1.
    const float projection[16] = {2 / (r - l),       0, 0, 0, 0, 2 / (t - b), 0, 0, 0, 0, -1, 0, (r + l) / (l - r),
                                  (t + b) / (b - t), 0, 1};
    for (ShaderProgram* p : {textured_.get(), flat_.get()}) {
        // Uniforms belong to a program, so both need the matrix, unless the flat one is never
        // picked on this platform.
        if (p == flat_.get() && !kFlatProgram) continue;
        p->use();
        glUniformMatrix4fv(p->uniform("u_projection"), 1, GL_FALSE, projection);
    }
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);

    const ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    const ImTextureID atlasId = atlas ? atlas->TexID : ImTextureID{};
    // With no atlas the white point lies outside the 0..1 range of texture coordinates, so
    // ordinary vertices do not match it.
    const ImVec2 white = atlas ? atlas->TexUvWhitePixel : ImVec2(-1, -1);
    // ImDrawIdx can be configured as 16 or 32 bits; the type given to GL has to follow it.
    constexpr GLenum kIndexType = sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;

    // What is bound now, so that nothing is set twice.
    const ShaderProgram* boundProgram = nullptr;
    GLuint boundTexture = 0;
    // A separate flag, since 0 is a valid value for boundTexture and could not also mean "not set
    // yet".
    bool textureBound = false;
    // These start values must agree with the state set above: the scissor test is on, and a width
    // of -1 equals no real scissor, so the first clipped run sets its own.
    bool scissorOn = true;
    Scissor boundScissor{-1, -1, -1, -1};
    // The run waiting to be drawn: consecutive triangles that go through one
    // program with one texture and either one scissor or none at all.
    Run pending;
    // Draws the waiting run, changing just the state that differs from what is bound, and marks it
    // empty by its count. Calling it with nothing waiting does nothing.
    auto flush = [&] {
        if (pending.count == 0) return;
        if (pending.clipped != scissorOn) {
            if (pending.clipped)
                glEnable(GL_SCISSOR_TEST);
            else
                glDisable(GL_SCISSOR_TEST);
            scissorOn = pending.clipped;
        }
        if (pending.clipped && !(pending.scissor == boundScissor)) {
            glScissor(pending.scissor.x, pending.scissor.y, pending.scissor.w, pending.scissor.h);
            boundScissor = pending.scissor;
        }
        if (!textureBound || pending.texture != boundTexture) {
            glBindTexture(GL_TEXTURE_2D, pending.texture);
            boundTexture = pending.texture;
            textureBound = true;
        }
        if (pending.program != boundProgram) {
            pending.program->use();
            boundProgram = pending.program;
        }
        // GL wants a byte offset into the bound index buffer: index 30 with 2-byte indices is byte
        // 60.
        const void* offset = reinterpret_cast<const void*>(static_cast<uintptr_t>(pending.first) * sizeof(ImDrawIdx));
#if defined(HAULAGE_GLES)
        // This call takes no base vertex, so it relies on VtxOffset being 0, which ImGui keeps to
        // unless the backend announces support for vertex offsets.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(pending.count), kIndexType, offset);
#else
        glDrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(pending.count), kIndexType, offset,
                                 static_cast<GLint>(pending.vtxOffset));
#endif
        ++drawCalls_;
        pending.count = 0;
    };
    auto emit = [&](const Run& run) {
        // Joining needs the index ranges to touch: a run of 12 from index 0 can grow by one that
        // starts at 12, not at 15. Scissors are compared for clipped runs alone, because an
        // unclipped run never uses its own.
        const bool joins = pending.count > 0 && run.program == pending.program && run.texture == pending.texture &&
                           run.vtxOffset == pending.vtxOffset && run.first == pending.first + pending.count &&
                           run.clipped == pending.clipped && (!run.clipped || run.scissor == pending.scissor);
        if (joins) {
            pending.count += run.count;
            return;
        }
        flush();
        pending = run;
    };

    for (int n = 0; n < data.CmdListsCount; ++n) {
        const ImDrawList& list = *data.CmdLists[n];
        const ImDrawVert* vtx = list.VtxBuffer.Data;
        const ImDrawIdx* idx = list.IdxBuffer.Data;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.VtxBuffer.Size) * sizeof(ImDrawVert), vtx,
                     GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.IdxBuffer.Size) * sizeof(ImDrawIdx), idx,
                     GL_STREAM_DRAW);
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            if (cmd.UserCallback) {
                // What came before the callback must be on the screen before the callback runs.
                flush();
                // Our UI sets no callbacks of its own; ImGui's reset marker needs nothing here.
                if (cmd.UserCallback != ImDrawCallback_ResetRenderState) cmd.UserCallback(&list, &cmd);
                continue;
            }
            const float x0 = (cmd.ClipRect.x - data.DisplayPos.x) * data.FramebufferScale.x;
            const float y0 = (cmd.ClipRect.y - data.DisplayPos.y) * data.FramebufferScale.y;
            const float x1 = (cmd.ClipRect.z - data.DisplayPos.x) * data.FramebufferScale.x;
            const float y1 = (cmd.ClipRect.w - data.DisplayPos.y) * data.FramebufferScale.y;
            // An empty clip shows nothing. The indices skipped here leave a gap, so the commands
            // on either side are not joined across it.
            if (x1 <= x0 || y1 <= y0) continue;
            Run run;
            // Flipped to GL's bottom-left origin: with fbH = 600, a clip from y 100 to 150 becomes
            // y = 450, h = 50. The casts drop fractions.
            run.scissor = {static_cast<GLint>(x0), static_cast<GLint>(fbH - y1), static_cast<GLsizei>(x1 - x0),
                           static_cast<GLsizei>(y1 - y0)};
            run.texture = static_cast<GLuint>(reinterpret_cast<intptr_t>(cmd.GetTexID()));
            run.vtxOffset = cmd.VtxOffset;
            const unsigned end = cmd.IdxOffset + cmd.ElemCount;
            // Most commands only clip a text to its box and lie inside it
            // whole: their scissor cuts nothing, so they need none and draw
            // together with their neighbours. Only the pixel centres inside
            // the triangles are drawn, so triangles within the scissor's
            // edges never reach past it.
            {
                // The bounds start inside out, so the first vertex sets them all. A command with
                // no indices leaves them so, counts as unclipped and emits nothing below.
                float lx = 3.4e38f, ly = 3.4e38f, hx = -3.4e38f, hy = -3.4e38f;
                for (unsigned i = cmd.IdxOffset; i < end; ++i) {
                    // Indices count from the command's own VtxOffset, not from the start of the
                    // vertex buffer.
                    const ImVec2 p = vtx[cmd.VtxOffset + idx[i]].pos;
                    lx = std::min(lx, p.x);
                    hx = std::max(hx, p.x);
                    ly = std::min(ly, p.y);
                    hy = std::max(hy, p.y);
                }
                lx = (lx - data.DisplayPos.x) * data.FramebufferScale.x;
                hx = (hx - data.DisplayPos.x) * data.FramebufferScale.x;
                ly = (ly - data.DisplayPos.y) * data.FramebufferScale.y;
                hy = (hy - data.DisplayPos.y) * data.FramebufferScale.y;
                const Scissor& s = run.scissor;
                // Back to y down from the truncated integers, so the test is made against the
                // scissor GL would really apply, not against the exact clip rectangle.
                const float top = fbH - static_cast<float>(s.y + s.h), bottom = fbH - static_cast<float>(s.y);
                run.clipped = !(lx >= static_cast<float>(s.x) && hx <= static_cast<float>(s.x + s.w) && ly >= top &&
                                hy <= bottom);
            }
            const bool atlasCmd = cmd.GetTexID() == atlasId;
            // Runs of triangles of one kind, in the list's order, so the
            // blending stacks exactly as ImGui laid it out.
            for (unsigned start = cmd.IdxOffset; start < end;) {
                // Reads three indices from `i`, so a command's index count must be a multiple of
                // 3, as ImGui's triangle lists have it. Where kFlatProgram is false the answer is
                // always false and the command stays one run.
                auto flatAt = [&](unsigned i) {
                    return kFlatProgram && atlasCmd && onWhitePixel(vtx[cmd.VtxOffset + idx[i]], white) &&
                           onWhitePixel(vtx[cmd.VtxOffset + idx[i + 1]], white) &&
                           onWhitePixel(vtx[cmd.VtxOffset + idx[i + 2]], white);
                };
                const bool flat = flatAt(start);
                // Extends the run while the kind stays the same: two flat triangles, one glyph
                // triangle and another flat one give runs of 6, 3 and 3 indices.
                unsigned stop = start + 3;
                while (stop < end && flatAt(stop) == flat) stop += 3;
                run.program = flat ? flat_.get() : textured_.get();
                run.first = start;
                run.count = stop - start;
                emit(run);
                start = stop;
            }
        }
        // Must come before the next list's upload, which replaces the indices the waiting run
        // points at.
        flush();
    }
    // Depth test, culling and stencil test stay off, and the viewport stays as set here, so a pass
    // that follows must set up what it needs.
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
}

}  // namespace hl
