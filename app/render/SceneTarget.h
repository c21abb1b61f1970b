#pragma once

namespace hl {

// The 3D pass drawn into a picture of its own with fewer pixels than the
// screen, then stretched over the screen before the UI goes on at the
// screen's full density. On a dense phone screen whose rasteriser is the
// CPU (a browser without a GPU of its own), the world's pixels are most of a
// frame's cost, and the world stretched from half the density still reads
// well, while texts and icons drawn at fewer pixels would blur.
class SceneTarget {
public:
    struct Size {
        int width = 0;
        int height = 0;
        bool operator==(const Size&) const = default;
    };

    // The size the 3D pass is drawn at on a `width` x `height` screen with
    // at most `maxPixels` pixels: the screen's own where it fits (or where
    // `maxPixels` is 0, no limit), else the largest of the screen's shape
    // within the limit, never under 1x1.
    static Size sizeFor(int width, int height, long long maxPixels);

    SceneTarget() = default;
    ~SceneTarget();
    SceneTarget(const SceneTarget&) = delete;
    SceneTarget& operator=(const SceneTarget&) = delete;

    // Binds the picture (made, or remade at a new size) to draw into.
    void bind(Size size);
    // Stretches the picture over the window's framebuffer, `width` x
    // `height` pixels, smoothed; the window's framebuffer stays bound.
    void present(int width, int height) const;
    Size size() const { return size_; }

private:
    unsigned fbo_ = 0, color_ = 0, depth_ = 0;
    Size size_;
};

}  // namespace hl
