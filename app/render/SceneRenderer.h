#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "app/render/Gl.h"
#include "engine/math/Color.h"
#include "engine/math/Mat4.h"
#include "engine/math/Vec3.h"

namespace hl {

class Camera;
class GroundPaths;
class RenderRegistry;
class ShaderProgram;
class ShadowPass;
class World;
struct BatchChunk;

// Draws the 3D world of a frame: every live camera in order of depth (the
// minimap's camera excepted: the minimap is drawn from its own model), each
// with its clear (sky gradient, solid colour or depth only), the merged
// static geometry and the moving renderers, lit by the sun (the first live
// directional light) and the nearest lamps. Emissive renderers glow at full
// brightness. Needs a current GL context for its whole life.
//
// Static renderers are merged into a few chunks that are rebuilt only when
// the registry's static version moves; moving renderers are drawn one
// instanced call per shape.
class SceneRenderer {
public:
    static constexpr int kMaxLamps = 8;
    // The most a far chunk's coarser stand-in may stray from the full
    // surface, in pixels on screen.
    static constexpr float kCoarsePixels = 1.5f;

    struct Stats {
        int drawCalls = 0;
        int staticChunksDrawn = 0;
        int staticChunks = 0;
        int dynamicRenderers = 0;
        int camerasDrawn = 0;
        int shadowDrawCalls = 0;      // of drawCalls, those into the sun's depth map
        int64_t triangles = 0;        // sent to be drawn on screen, moving renderers included
        int64_t shadowTriangles = 0;  // sent into the sun's depth map
        uint64_t staticBuilds = 0;    // how often the chunks were rebuilt
    };

    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Draws into the bound framebuffer, `width` x `height` pixels.
    void render(World& world, int width, int height);
    // A digest of everything render() would draw from: the screen's size,
    // the static geometry's version, each camera drawn with its view and
    // clear, every light and every moving renderer. Two frames with the
    // same digest draw the same picture.
    uint64_t signature(World& world, int width, int height);
    const Stats& stats() const { return stats_; }

    // The cameras that render() draws, in order: those painted over
    // completely by a later clearing camera are skipped.
    static std::vector<Camera*> camerasToDraw(RenderRegistry& registry);

    // The rows of a `height`-pixel screen, from the bottom, that the sky
    // pass must cover: where the view ray looks above the horizon or into
    // its fade to the far ground. Below them the sky is the plain far-ground
    // colour.
    struct RowSpan {
        int first = 0;
        int count = 0;
    };
    static RowSpan skyRows(const Mat4& viewProj, const Vec3& eye, int height);

private:
    struct GpuChunk;
    struct ShapeBuffers;
    struct Instance;

    void rebuildStatic(RenderRegistry& registry);
    void drawCamera(World& world, Camera& camera, int width, int height);
    void drawSky(const Mat4& viewProj, const Camera& camera, int height);
    // The moving renderers `wanted` takes by their centre and reach.
    void gatherInstances(World& world, const std::function<bool(const Vec3&, float)>& wanted);
    // The solid ones (sorted and uploaded here), the glass ones after the
    // sky, or the solid ones into the sun's depth map (its program in use).
    enum class InstancePass { Solid, Glass, Shadow };
    void drawInstances(InstancePass pass);
    // The sun's depth map for this camera's view; false when there is no sun.
    bool drawShadows(World& world, const Camera& camera);
    void setLights(World& world, const Camera& camera);

    bool lampReaches(const Vec3& lo, const Vec3& hi) const;
    // Whether any of the box lies across the sun's depth map.
    bool onShadowMap(const Vec3& lo, const Vec3& hi) const;

    std::unique_ptr<ShaderProgram> lit_;                  // sun and sky light
    std::unique_ptr<ShaderProgram> lamplit_;              // and the lamps, per pixel
    std::unique_ptr<ShaderProgram> litStatic_;            // the same two for world-space
    std::unique_ptr<ShaderProgram> lamplitStatic_;        // geometry (no model matrix)
    std::unique_ptr<ShaderProgram> litStaticSunlit_;      // and those two for what lies
    std::unique_ptr<ShaderProgram> lamplitStaticSunlit_;  // wholly off the sun's map
    std::vector<std::pair<Vec3, float>> lampReach_;       // this camera's lamps: position, range
    std::unique_ptr<ShaderProgram> sky_;
    std::unique_ptr<GroundPaths> groundPaths_;  // the reversing aid's
    std::unique_ptr<ShadowPass> shadow_;
    Mat4 shadowMatrix_;            // world to the depth map's texture space
    Mat4 sunViewProj_;             // world to the sun's clip space
    Vec3 skyZenith_, skyHorizon_;  // this camera's sky
    GLuint skyVao_ = 0;
    std::vector<GpuChunk> chunks_;
    size_t groundChunks_ = 0;  // the last of chunks_ are the ground's
    std::vector<ShapeBuffers> shapes_;
    GLuint instanceBuffer_ = 0;
    std::vector<Instance> instances_;
    uint64_t builtFor_ = 0;
    Stats stats_;
};

}  // namespace hl
