#pragma once
#include <cstdint>
#include <vector>

#include "engine/math/Mat4.h"
#include "engine/math/Vec3.h"
#include "engine/render/MeshRenderer.h"

namespace hl {

class MeshRenderer;

// One vertex of merged geometry, already in world space.
struct BatchVertex {
    float px, py, pz;
    float nx, ny, nz;
    uint8_t r, g, b, a;
    float emissive;  // 1: drawn unlit at its colour
};

// The static renderers of one patch of ground, merged into one draw call.
struct BatchChunk {
    std::vector<BatchVertex> vertices;
    std::vector<uint32_t> indices;
    Vec3 boundsMin, boundsMax;
    int renderers = 0;
    // Beyond this many metres from the eye the chunk is not drawn (0: at any
    // distance). Small things and the buildings' fronts go in chunks of
    // their own that are left out far away, where they would be a pixel.
    float drawDistance = 0;
    // Coarser stand-ins for `indices` over the same vertices, coarsest
    // last, each with the most it strays from the full surface (metres):
    // far off, where that error is under a pixel, a stand-in is drawn.
    struct Coarser {
        std::vector<uint32_t> indices;
        float error = 0;
        // Not drawn nearer than this many metres (0: wherever its error allows).
        float from = 0;
    };
    std::vector<Coarser> coarser;
};

// Merges the static renderers into a few chunks of world-space geometry,
// one per square of kCellSize metres of ground (by each renderer's centre),
// so the static city costs a handful of draw calls and the chunks out of
// view can be skipped whole. Small pieces (posts, trees, parked cars, sign
// figures) and the fronts of buildings go in smaller chunks of their own
// that are left out beyond kDetailDistance. Renderers that are not static, and those
// squashed flat to nothing by a zero scale, are left out.
class StaticBatcher {
public:
    static constexpr float kCellSize = 250;
    // Renderers smaller than kDetailSize metres every way, and the fronts
    // of buildings, are merged by squares of kDetailCellSize into chunks
    // drawn out to kDetailDistance.
    static constexpr float kDetailSize = 4;
    static constexpr float kDetailCellSize = 125;
    static constexpr float kDetailDistance = 420;
    // Far off, the large pieces' chunks leave out what is smaller than each
    // of these sizes (metres every way) beyond the distance at which the
    // small pieces go: as small on screen as a small piece at kDetailDistance.
    static constexpr float kFarSizes[] = {8, 16};
    static constexpr float farDistanceFor(float size) { return size * (kDetailDistance / kDetailSize); }

    static std::vector<BatchChunk> build(const std::vector<MeshRenderer*>& renderers);

    // Boxes thinner than this lying level (roads, pavements, lines, stop
    // lines) are merged as their top face alone: their edges are a pixel at
    // most and their undersides face the ground, so the rest would only
    // cost vertices.
    static constexpr float kSlabThickness = 0.05f;
    static bool isGroundSlab(PrimitiveShape shape, const Mat4& model);
};

}  // namespace hl
