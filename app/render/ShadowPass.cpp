#include "app/render/ShadowPass.h"

#include <cmath>

#include "app/render/ShaderProgram.h"

namespace hl {
namespace {

// Depth only: the casters' positions through their model matrices (the
// static geometry's read as the identity) into the sun's view.
const char* kDepthVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 4) in vec4 a_model0;
layout(location = 5) in vec4 a_model1;
layout(location = 6) in vec4 a_model2;
layout(location = 7) in vec4 a_model3;
uniform mat4 u_viewProj;
void main() {
    gl_Position = u_viewProj * (mat4(a_model0, a_model1, a_model2, a_model3) * vec4(a_position, 1.0));
}
)";

const char* kDepthFragment = R"(
out vec4 o_color;
void main() { o_color = vec4(1.0); }
)";

}  // namespace

ShadowPass::ShadowPass() {
    program_ = std::make_unique<ShaderProgram>(kDepthVertex, kDepthFragment, "shadow depth");
    glGenTextures(1, &depth_);
    glBindTexture(GL_TEXTURE_2D, depth_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kMapSize, kMapSize, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    // Compared in hardware, with the 2x2 blend that softens the edges for free.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

ShadowPass::~ShadowPass() {
    glDeleteFramebuffers(1, &fbo_);
    glDeleteTextures(1, &depth_);
}

Mat4 ShadowPass::fit(const Vec3& sunDir, const Vec3& eye, const Vec3& forward) {
    Vec3 d = sunDir.normalized();
    if (!(d.lengthSquared() > 0.5f)) d = Vec3{0, -1, 0};
    // The square's middle: the ground some way ahead of the eye, where most
    // of what a chase or cab view shows lies.
    Vec3 ahead{forward.x, 0, forward.z};
    ahead = ahead.lengthSquared() > 1e-6f ? ahead.normalized() : Vec3{0, 0, 1};
    Vec3 focus = Vec3{eye.x, 0, eye.z} + ahead * (kHalfWidth * 0.55f);
    // The sun's frame: z along its rays; up any direction across them.
    const Vec3 up = std::fabs(d.y) > 0.99f ? Vec3{0, 0, 1} : Vec3::up();
    const Quat q = Quat::lookRotation(d, up);
    // Step the focus in whole texels across the sun's view.
    const float texel = 2 * kHalfWidth / static_cast<float>(kMapSize);
    Vec3 local = q.inverse() * focus;
    local.x = std::round(local.x / texel) * texel;
    local.y = std::round(local.y / texel) * texel;
    focus = q * local;
    const Vec3 from = focus - d * (kDepthRange * 0.5f);
    Mat4 view = Mat4::rigidInverse(from, q);
    Mat4 ortho;
    ortho.at(0, 0) = 1 / kHalfWidth;
    ortho.at(1, 1) = 1 / kHalfWidth;
    ortho.at(2, 2) = 2 / kDepthRange;
    ortho.at(2, 3) = -1;
    return ortho * view;
}

Mat4 ShadowPass::toTexture(const Mat4& sunViewProj) {
    Mat4 bias = Mat4::scale({0.5f, 0.5f, 0.5f});
    bias.at(0, 3) = bias.at(1, 3) = bias.at(2, 3) = 0.5f;
    return bias * sunViewProj;
}

void ShadowPass::clipBounds(const Mat4& m, const Vec3& lo, const Vec3& hi, Vec3& mn, Vec3& mx) {
    mn = {1e30f, 1e30f, 1e30f};
    mx = {-1e30f, -1e30f, -1e30f};
    for (int c = 0; c < 8; ++c) {
        const Vec3 p = m.transformPoint({c & 1 ? hi.x : lo.x, c & 2 ? hi.y : lo.y, c & 4 ? hi.z : lo.z});
        mn = {std::fmin(mn.x, p.x), std::fmin(mn.y, p.y), std::fmin(mn.z, p.z)};
        mx = {std::fmax(mx.x, p.x), std::fmax(mx.y, p.y), std::fmax(mx.z, p.z)};
    }
}

bool ShadowPass::reaches(const Mat4& m, const Vec3& lo, const Vec3& hi) {
    // The box's corners in the sun's clip space against its unit cube; a
    // caster beyond the near side (between sun and map) still casts, so that
    // side is open.
    Vec3 mn, mx;
    clipBounds(m, lo, hi, mn, mx);
    return mx.x >= -1 && mn.x <= 1 && mx.y >= -1 && mn.y <= 1 && mn.z <= 1;
}

void ShadowPass::begin() {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, kMapSize, kMapSize);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Only the faces turned from the sun: the shapes are closed, so their
    // outline is the same, and a sunlit face then never meets its own depth
    // in the map (no speckles), and the ground's top never goes in at all.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    glFrontFace(GL_CW);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.0f, 2.0f);
    program_->use();
}

void ShadowPass::end(GLint framebuffer, const GLint viewport[4]) {
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glCullFace(GL_BACK);
}

}  // namespace hl
