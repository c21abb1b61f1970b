#include "app/render/SceneTarget.h"

#include <algorithm>
#include <cmath>

#include "app/render/Gl.h"

namespace hl {

SceneTarget::Size SceneTarget::sizeFor(int width, int height, long long maxPixels) {
    if (width <= 0 || height <= 0) return {0, 0};
    const long long pixels = static_cast<long long>(width) * height;
    if (maxPixels <= 0 || pixels <= maxPixels) return {width, height};
    // The same shape at the scale that just fits; the rounding down keeps
    // it within the limit.
    const double scale = std::sqrt(static_cast<double>(maxPixels) / static_cast<double>(pixels));
    Size s{std::max(1, static_cast<int>(width * scale)), std::max(1, static_cast<int>(height * scale))};
    // A sliver of a screen keeps one row (or column) and as much of the
    // other side as the limit allows.
    if (s.height == 1) s.width = static_cast<int>(std::min<long long>(width, std::max(1LL, maxPixels)));
    if (s.width == 1) s.height = static_cast<int>(std::min<long long>(height, std::max(1LL, maxPixels)));
    // Rounding can still leave a pixel too many: the side further past the
    // screen's shape gives.
    while (static_cast<long long>(s.width) * s.height > maxPixels && (s.width > 1 || s.height > 1)) {
        const bool wider = static_cast<long long>(s.width) * height >= static_cast<long long>(s.height) * width;
        if ((wider || s.height == 1) && s.width > 1)
            --s.width;
        else
            --s.height;
    }
    return s;
}

SceneTarget::~SceneTarget() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (color_) glDeleteTextures(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
}

void SceneTarget::bind(Size size) {
    if (!fbo_) {
        glGenFramebuffers(1, &fbo_);
        glGenTextures(1, &color_);
        glGenRenderbuffers(1, &depth_);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    if (size != size_) {
        size_ = size;
        glBindTexture(GL_TEXTURE_2D, color_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.width, size.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindTexture(GL_TEXTURE_2D, 0);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
        // The scene's passes use depth; the stencil comes with it, as the
        // window's own framebuffer has one.
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, size.width, size.height);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    }
    glViewport(0, 0, size.width, size.height);
}

void SceneTarget::present(int width, int height) const {
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, size_.width, size_.height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
}

}  // namespace hl
