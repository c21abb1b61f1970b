#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "app/render/FontAtlas.h"
#include "app/render/SceneRenderer.h"
#include "app/render/SceneTarget.h"
#include "app/render/ShaderProgram.h"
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

    // The most pixels the 3D pass is drawn at; a screen with more gets the
    // world drawn smaller and stretched over it, the UI still at the
    // screen's own pixels. 0 (the default): the screen's own, no stretch.
    void setScenePixelLimit(long long pixels) { scenePixelLimit_ = pixels < 0 ? 0 : pixels; }
    long long scenePixelLimit() const { return scenePixelLimit_; }
    // The size the last frame's 3D pass was drawn at.
    SceneTarget::Size lastSceneSize() const { return lastSceneSize_; }

    // With timing on, draw() waits for the GL to finish after the 3D pass
    // and after the UI pass and keeps how long each took: slower, but it
    // shows where a frame's time goes on a renderer that works behind the
    // calls (HAULAGE_FRAME_PROFILE=1 with --fps).
    void setTiming(bool on) { timingOn_ = on; }
    struct Timing {
        double sceneSeconds = 0;
        // Of sceneSeconds, until the 3D pass's calls returned: the frame
        // thread's own work (the game's side, the driver's vertex work and
        // binning). The rest is waiting for the rasteriser's threads.
        double sceneCallSeconds = 0;
        double uiSeconds = 0;
    };
    const Timing& lastTiming() const { return timings_; }

    // How the last frame was made: each pass drawn afresh, or copied from
    // the picture kept of an earlier frame that would have drawn the same.
    struct Reuse {
        bool scene = false;   // the 3D pass
        bool ui = false;      // the UI, laid over the 3D pass in one go
        bool whole = false;   // the whole frame, UI included
        bool frozen = false;  // the 3D pass held still behind the UI's panels
        bool hidden = false;  // the 3D pass left out behind them
    };
    // The world is held still behind panels that let through no more than
    // this share of it (see UiCover), and not drawn at all behind panels
    // that let through less than kHiddenBelow.
    static constexpr float kFreezeBelow = 0.25f;
    static constexpr float kHiddenBelow = 0.01f;
    // A still UI over a moving world is kept as a picture and laid on in one
    // go only when it covers at least this share of the screen: laying it
    // costs a blend over every pixel, drawing a few buttons far less.
    static constexpr float kLayAbove = 0.6f;
    const Reuse& lastReuse() const { return reuse_; }

    SceneRenderer& scene() { return scene_; }
    FontAtlas& fonts() { return fonts_; }
    UiRenderer& ui() { return ui_; }
    UiDrawPass& uiPass() { return uiPass_; }

private:
    // A picture kept in a texture of its own, copied back whole (no
    // blending, no shading): made only once a picture has come out the same
    // two frames running, so a screen that changes every frame pays nothing.
    // One texture holds the 3D pass, the UI or the whole frame, whichever
    // is still: a still screen costs one picture's memory, not two.
    class KeptPicture {
    public:
        ~KeptPicture();
        void keep(int width, int height);  // from the window's framebuffer
        void allocate(int width, int height);
        void restore() const;  // into it
        enum class Kind { Scene, Ui, Whole };
        // Binds the texture to draw into, cleared to nothing.
        void drawInto(int width, int height);
        unsigned texture() const { return texture_; }
        bool holds(Kind kind, uint64_t digest) const { return valid_ && kind_ == kind && digest_ == digest; }
        void mark(Kind kind, uint64_t digest) {
            kind_ = kind;
            digest_ = digest;
        }

    private:
        unsigned fbo_ = 0, texture_ = 0;
        int width_ = 0, height_ = 0;
        bool valid_ = false;
        Kind kind_ = Kind::Scene;
        uint64_t digest_ = 0;
    };
    // Two digests made one.
    static uint64_t mix(uint64_t a, uint64_t b);
    // Lays the kept UI over the 3D pass: the UI was drawn into the picture
    // over nothing, so it is already blended and goes on with one blend.
    void layUi(int width, int height);

    SceneRenderer scene_;
    SceneTarget sceneTarget_;
    long long scenePixelLimit_ = 0;
    SceneTarget::Size lastSceneSize_;
    FontAtlas fonts_;
    UiRenderer ui_;
    UiDrawPass uiPass_;
    bool timingOn_ = false;
    Timing timings_;
    Reuse reuse_;
    KeptPicture kept_;
    uint64_t lastScene_ = 0, lastFrame_ = 0, lastUi_ = 0;
    bool frozen_ = false;
    static constexpr uint64_t kHiddenScene = 0x68696464656e5f5full;
    uint64_t frozenDigest_ = 0;
    std::unique_ptr<ShaderProgram> layer_;
    unsigned layerVao_ = 0;
};

}  // namespace hl
