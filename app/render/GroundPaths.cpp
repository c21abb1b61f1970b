/*
 * Turns the reversing aid's predicted rig into coloured ribbons on the road and draws them blended
 * over the scene. build() lays the vertices out on the CPU through ribbon(), and draw() copies
 * them into one kept buffer and sends them in a single call. draw() and digest() both find the aid
 * through aidOf(), so a world without an active aid draws nothing and digests to 0.
 */
#include "app/render/GroundPaths.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "app/render/ShaderProgram.h"
#include "engine/core/World.h"
#include "game/flow/ReversingAid.h"

namespace hl {

namespace {

const char* kVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec4 a_color;
uniform mat4 u_viewProj;
out vec4 v_color;
void main() {
    v_color = a_color;
    gl_Position = u_viewProj * vec4(a_position, 1.0);
}
)";

const char* kFragment = R"(
in vec4 v_color;
out vec4 o_color;
void main() { o_color = v_color; }
)";

struct Tint {
    float r, g, b;
};
constexpr Tint kTrailerPath{0.3f, 1.0f, 0.45f};  // green: where the trailer goes
constexpr Tint kTruckPath{0.35f, 0.85f, 1.0f};   // blue: where the truck's tail goes
constexpr Tint kFolded{1.0f, 0.16f, 0.1f};       // past saving
constexpr float kLift = 0.15f;                   // above the road, clear of its kerbs and markings

// Appends six vertices per pair of neighbouring points, so 5 points give 24, plus six for the bar
// when foldAt is inside the path. A negative foldAt means no fold. Fewer than two points are
// turned away first, as the fade divides by count - 1.
void ribbon(const Vec3* pts, int count, int foldAt, float width, Tint tint, std::vector<GroundPaths::Vertex>& out) {
    if (count < 2) return;
    auto side = [&](int i) {
        // The direction runs from the point before to the point after, so neighbouring quads share
        // the same edge at a bend and leave no gap; at the ends the index is clamped to the point
        // itself.
        Vec3 a = pts[std::max(i - 1, 0)], b = pts[std::min(i + 1, count - 1)];
        Vec3 d{b.x - a.x, 0, b.z - a.z};
        d = d.normalized();
        return Vec3{d.z, 0, -d.x} * (width * 0.5f);
    };
    auto vertex = [&](const Vec3& p, int i) {
        const bool folded = foldAt >= 0 && i >= foldAt;
        const Tint& t = folded ? kFolded : tint;
        // Fades out towards its far end.
        const float alpha = 0.9f - 0.6f * static_cast<float>(i) / static_cast<float>(count - 1);
        out.push_back({p.x, p.y + kLift, p.z, t.r, t.g, t.b, alpha});
    };
    for (int i = 0; i + 1 < count; ++i) {
        const Vec3 s0 = side(i), s1 = side(i + 1);
        const Vec3 a = pts[i] - s0, b = pts[i] + s0, c = pts[i + 1] + s1, d = pts[i + 1] - s1;
        vertex(a, i), vertex(b, i), vertex(c, i + 1);
        vertex(a, i), vertex(c, i + 1), vertex(d, i + 1);
    }
    if (foldAt < 0 || foldAt >= count) return;
    // A bar across where the fold can no longer be caught.
    const Vec3 p = pts[foldAt], s = side(foldAt) * (1.6f / width);
    // s has been scaled from half the ribbon's width to 0.8, so the bar is 1.6 across on either
    // ribbon; along makes it 0.3 deep.
    Vec3 along{s.z, 0, -s.x};
    along = along.normalized() * 0.15f;
    const Vec3 a = p - s - along, b = p + s - along, c = p + s + along, d = p - s + along;
    // Raised 0.01 above the ribbon so the two do not fight over the same depth.
    for (const Vec3& q : {a, b, c, a, c, d})
        out.push_back({q.x, q.y + kLift + 0.01f, q.z, kFolded.r, kFolded.g, kFolded.b, 0.95f});
}

}  // namespace

GroundPaths::GroundPaths() {
    program_ = std::make_unique<ShaderProgram>(kVertex, kFragment, "ground paths");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, r)));
    glBindVertexArray(0);
    // Two ribbons of the longest prediction and their bars: never grows.
    vertices_.reserve(2 * (RigPrediction::kSteps * 6 + 6));
}

GroundPaths::~GroundPaths() {
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
}

ReversingAid* GroundPaths::aidOf(World& world) {
    ReversingAid* aid = ReversingAid::instance.get();
    return aid && &aid->world() == &world && aid->isActiveAndEnabled() ? aid : nullptr;
}

uint64_t GroundPaths::digest(World& world) {
    ReversingAid* aid = aidOf(world);
    // Doubled plus one is odd, so a path at version 0 gives 1 and cannot be mistaken for the 0 of
    // nothing showing.
    return aid && aid->showing() ? aid->pathVersion() * 2 + 1 : 0;
}

void GroundPaths::build(const ReversingAid& aid, std::vector<Vertex>& out) {
    out.clear();
    if (!aid.showing()) return;
    const RigPrediction& p = aid.prediction();
    ribbon(p.trailer.data(), p.count, p.jackknifeAt, 0.35f, kTrailerPath, out);
    ribbon(p.truck.data(), p.count, p.jackknifeAt, 0.22f, kTruckPath, out);
}

void GroundPaths::draw(World& world, const Mat4& viewProj) {
    drawCalls_ = 0;
    vertices_.clear();
    ReversingAid* aid = aidOf(world);
    if (!aid) return;
    build(*aid, vertices_);
    if (vertices_.empty()) return;
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const auto bytes = static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex));
    if (vertices_.size() > capacity_) {
        // Sized to the vector's reserved capacity, not this frame's count, so later paths fit
        // without a new allocation.
        capacity_ = vertices_.capacity();
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_ * sizeof(Vertex)), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, vertices_.data());
    program_->use();
    glUniformMatrix4fv(program_->uniform("u_viewProj"), 1, GL_FALSE, viewProj.data());
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_DEPTH_TEST);
    // Depth is tested but not written, so the ribbons hide behind scenery yet do not block what is
    // drawn later.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    ++drawCalls_;
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

}  // namespace hl
