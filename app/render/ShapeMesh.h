#pragma once
#include <cstdint>
#include <vector>

#include "engine/render/MeshRenderer.h"

namespace hl {

struct MeshVertex {
    float px, py, pz;
    float nx, ny, nz;
};

// The unit shapes the scene is drawn with, filling the unit cube centred on
// the origin as MeshRenderer describes them. Triangles wind so that
// (b - a) x (c - a) points out of the shape; with a left-handed world that is
// clockwise on screen for a face turned to the camera.
struct ShapeMesh {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;

    // Built once, on first use.
    static const ShapeMesh& of(PrimitiveShape shape);
    static constexpr int kShapeCount = 5;
};

}  // namespace hl
