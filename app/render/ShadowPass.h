#pragma once
#include <memory>

#include "app/render/Gl.h"
#include "engine/math/Mat4.h"
#include "engine/math/Vec3.h"

namespace hl {

class ShaderProgram;

// The sun's shadows near the eye: a depth map seen from the sun over a
// square of ground round the point the camera looks at, which the lit
// shader compares against per pixel. Small and only near the camera, so
// the software renderer can afford it; far off the fog takes over anyway.
// Needs a current GL context for its whole life.
class ShadowPass {
public:
    static constexpr int kMapSize = 512;
    static constexpr float kHalfWidth = 40;    // metres either side of the focus
    static constexpr float kDepthRange = 260;  // metres along the sun's rays

    ShadowPass();
    ~ShadowPass();
    ShadowPass(const ShadowPass&) = delete;
    ShadowPass& operator=(const ShadowPass&) = delete;

    // Where the map lies for a sun shining along `sunDir` on the ground a
    // camera at `eye` looking along `forward` sees nearest: world space to
    // the sun's clip space. The square steps by whole texels, so shadow
    // edges hold still while the camera moves.
    static Mat4 fit(const Vec3& sunDir, const Vec3& eye, const Vec3& forward);
    // The same, to the map's texture space ([0, 1] on every axis).
    static Mat4 toTexture(const Mat4& sunViewProj);
    // Whether a box lies in the map's reach, so it may cast into it.
    static bool reaches(const Mat4& sunViewProj, const Vec3& lo, const Vec3& hi);
    // The bounds of a box's corners in the sun's clip space.
    static void clipBounds(const Mat4& sunViewProj, const Vec3& lo, const Vec3& hi, Vec3& mn, Vec3& mx);

    // Binds the map for drawing depth from the sun (the caller draws the
    // casters with depthProgram()); end() restores the screen's framebuffer
    // and viewport.
    void begin();
    void end(GLint framebuffer, const GLint viewport[4]);
    ShaderProgram& depthProgram() { return *program_; }
    GLuint texture() const { return depth_; }

private:
    GLuint fbo_ = 0, depth_ = 0;
    std::unique_ptr<ShaderProgram> program_;
};

}  // namespace hl
