#include "app/render/StaticBatcher.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "app/render/FacadeDetail.h"
#include "app/render/ShapeMesh.h"
#include "engine/render/MeshRenderer.h"

namespace hl {
namespace {

uint8_t byte(float c) {
    if (!(c > 0)) return 0;
    if (c >= 1) return 255;
    return static_cast<uint8_t>(std::lround(c * 255));
}

// The inverse transpose of the matrix's 3x3 part, which carries normals
// correctly through non-uniform scale. False when the part is singular.
bool normalMatrix(const Mat4& m, float out[3][3]) {
    float a[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) a[r][c] = m.at(r, c);
    float cof[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            int r1 = (r + 1) % 3, r2 = (r + 2) % 3, c1 = (c + 1) % 3, c2 = (c + 2) % 3;
            cof[r][c] = a[r1][c1] * a[r2][c2] - a[r1][c2] * a[r2][c1];
        }
    float det = a[0][0] * cof[0][0] + a[0][1] * cof[0][1] + a[0][2] * cof[0][2];
    if (!(std::fabs(det) > 1e-12f) || !std::isfinite(det)) return false;
    // (A^-1)^T = cofactor matrix / det.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) out[r][c] = cof[r][c] / det;
    return true;
}

}  // namespace

bool StaticBatcher::isGroundSlab(PrimitiveShape shape, const Mat4& m) {
    if (shape != PrimitiveShape::Box) return false;
    const Vec3 up{m.at(0, 1), m.at(1, 1), m.at(2, 1)};
    const float thick = up.length();
    return thick > 0 && thick < kSlabThickness && up.y > 0.9f * thick;
}

std::vector<BatchChunk> StaticBatcher::build(const std::vector<MeshRenderer*>& renderers) {
    // Flat ground pieces go after everything standing on them, the highest
    // first (a road over the grass): what covers them is drawn before them,
    // so the depth test spares shading the ground under every building.
    struct Item {
        const MeshRenderer* r;
        Mat4 m;
        bool flat;
        float height;
    };
    std::vector<Item> items;
    items.reserve(renderers.size());
    for (const MeshRenderer* r : renderers) {
        if (!r->isStatic) continue;
        Mat4 m = r->localToWorld();
        items.push_back({r, m, r->shape == PrimitiveShape::Plane, m.at(1, 3)});
    }
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.flat != b.flat) return !a.flat;
        return a.flat && a.height > b.height;
    });
    // Cells of the world by (layer, x, z): layer 0 the large pieces, layer 1
    // the small ones, layer 2 the buildings' fronts.
    std::map<std::tuple<int, long, long>, BatchChunk> cells;
    auto cellOf = [&](int layer, const Vec3& at) -> BatchChunk& {
        const float size = layer == 0 ? kCellSize : kDetailCellSize;
        std::tuple<int, long, long> key{layer, std::lround(std::floor(at.x / size)),
                                        std::lround(std::floor(at.z / size))};
        auto [it, fresh] = cells.try_emplace(key);
        if (fresh) {
            it->second.boundsMin = {INFINITY, INFINITY, INFINITY};
            it->second.boundsMax = {-INFINITY, -INFINITY, -INFINITY};
            it->second.drawDistance = layer == 0 ? 0.0f : kDetailDistance;
        }
        return it->second;
    };
    // Each large-piece chunk's triangles' sizes, for its far stand-ins.
    std::map<const BatchChunk*, std::vector<float>> sizes;
    for (const Item& item : items) {
        const MeshRenderer* r = item.r;
        const Mat4& m = item.m;
        float nm[3][3];
        if (!normalMatrix(m, nm)) continue;
        Vec3 centre{m.at(0, 3), m.at(1, 3), m.at(2, 3)};
        if (!std::isfinite(centre.x) || !std::isfinite(centre.y) || !std::isfinite(centre.z)) continue;
        float extent = 0;
        for (int col = 0; col < 3; ++col)
            extent = std::max(extent, Vec3{m.at(0, col), m.at(1, col), m.at(2, col)}.length());
        const int layer = extent < kDetailSize && !item.flat ? 1 : 0;
        BatchChunk& chunk = cellOf(layer, centre);
        const ShapeMesh& mesh = ShapeMesh::of(r->shape);
        const Color c = r->emissive ? r->emissionColor : r->color;
        const uint8_t cr = byte(c.r), cg = byte(c.g), cb = byte(c.b), ca = byte(c.a);
        const float glow = r->emissive ? 1.0f : 0.0f;
        uint32_t base = static_cast<uint32_t>(chunk.vertices.size());
        for (const MeshVertex& v : mesh.vertices) {
            Vec3 p = m.transformPoint({v.px, v.py, v.pz});
            Vec3 n{nm[0][0] * v.nx + nm[0][1] * v.ny + nm[0][2] * v.nz,
                   nm[1][0] * v.nx + nm[1][1] * v.ny + nm[1][2] * v.nz,
                   nm[2][0] * v.nx + nm[2][1] * v.ny + nm[2][2] * v.nz};
            n = n.normalized();
            chunk.vertices.push_back({p.x, p.y, p.z, n.x, n.y, n.z, cr, cg, cb, ca, glow});
            chunk.boundsMin = {std::min(chunk.boundsMin.x, p.x), std::min(chunk.boundsMin.y, p.y),
                               std::min(chunk.boundsMin.z, p.z)};
            chunk.boundsMax = {std::max(chunk.boundsMax.x, p.x), std::max(chunk.boundsMax.y, p.y),
                               std::max(chunk.boundsMax.z, p.z)};
        }
        // A mirroring scale (an odd number of negative axes) turns the
        // triangles inside out; flip them back so culling keeps the outside.
        bool mirrored = m.at(0, 0) * (m.at(1, 1) * m.at(2, 2) - m.at(1, 2) * m.at(2, 1)) -
                            m.at(0, 1) * (m.at(1, 0) * m.at(2, 2) - m.at(1, 2) * m.at(2, 0)) +
                            m.at(0, 2) * (m.at(1, 0) * m.at(2, 1) - m.at(1, 1) * m.at(2, 0)) <
                        0;
        const bool slab = isGroundSlab(r->shape, m);
        for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
            uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], cidx = mesh.indices[i + 2];
            if (slab && !(mesh.vertices[a].ny > 0.5f)) continue;
            if (mirrored) std::swap(b, cidx);
            chunk.indices.insert(chunk.indices.end(), {base + a, base + b, base + cidx});
            // Flat pieces (the ground's cover) stay at any distance.
            if (layer == 0) sizes[&chunk].push_back(item.flat ? INFINITY : extent);
        }
        ++chunk.renderers;
        if (r->facade != 0 && r->shape == PrimitiveShape::Box && !r->emissive && !mirrored)
            FacadeDetail::append(r->facade, m, r->color, cellOf(2, centre));
    }
    std::vector<BatchChunk> out;
    out.reserve(cells.size());
    for (auto& [key, chunk] : cells) {
        if (chunk.indices.empty()) continue;
        if (auto it = sizes.find(&chunk); it != sizes.end()) {
            const std::vector<float>& size = it->second;
            for (float least : kFarSizes) {
                BatchChunk::Coarser far;
                far.from = farDistanceFor(least);
                for (size_t t = 0; t < size.size(); ++t)
                    if (size[t] >= least)
                        far.indices.insert(far.indices.end(),
                                           chunk.indices.begin() + static_cast<std::ptrdiff_t>(t * 3),
                                           chunk.indices.begin() + static_cast<std::ptrdiff_t>(t * 3 + 3));
                // Worth a stand-in only where it leaves out a fair share.
                const size_t last = chunk.coarser.empty() ? chunk.indices.size() : chunk.coarser.back().indices.size();
                if (far.indices.size() == last || far.indices.size() * 10 > last * 9) continue;
                far.indices.shrink_to_fit();
                chunk.coarser.push_back(std::move(far));
            }
        }
        // Grown by doubling, a chunk can hold twice what it needs.
        chunk.vertices.shrink_to_fit();
        chunk.indices.shrink_to_fit();
        out.push_back(std::move(chunk));
    }
    return out;
}

}  // namespace hl
