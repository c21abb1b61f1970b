#pragma once
#include <vector>

#include "app/render/StaticBatcher.h"

namespace hl {

class MeshRenderer;
class TerrainRenderer;

// The ground of each live terrain as world-space triangles, cut into squares
// of StaticBatcher::kCellSize metres so the ground out of view is skipped
// whole. The triangles are the collider's (same split of every cell), with
// normals smoothed over the neighbouring samples and colours from the lie of
// the land. Triangles wholly inside a closed opaque static box among
// `renderers` (a town's paved floor) are left out: nothing ever shows them.
class TerrainMesh {
public:
    static std::vector<BatchChunk> build(const std::vector<TerrainRenderer*>& terrains,
                                         const std::vector<MeshRenderer*>& renderers = {});
};

}  // namespace hl
