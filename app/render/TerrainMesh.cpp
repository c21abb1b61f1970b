#include "app/render/TerrainMesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TerrainRenderer.h"

namespace hl {
namespace {

uint8_t byte(float c) { return static_cast<uint8_t>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255)); }

Color mix(const Color& a, const Color& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}

float smooth(float e0, float e1, float x) {
    float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// A mottle of broad patches, the same wherever the ground is built.
float patches(float x, float z) {
    return 0.5f + 0.3f * std::sin(x * 0.021f + 1.3f) * std::sin(z * 0.017f + 0.4f) +
           0.2f * std::sin((x + z) * 0.047f) * std::sin((x - z) * 0.031f + 2.0f);
}

// A closed, opaque static box large enough to hide whole cells of ground
// (a town's paved floor): world to its unit cube, and its footprint.
struct Cover {
    Mat4 toLocal;
    float minX, maxX, minZ, maxZ;
    bool holds(const Vec3& p) const {
        const Vec3 l = toLocal.transformPoint(p);
        return std::fabs(l.x) <= 0.5f && std::fabs(l.y) <= 0.5f && std::fabs(l.z) <= 0.5f;
    }
};

std::vector<Cover> coversOf(const std::vector<MeshRenderer*>& renderers, float cell) {
    std::vector<Cover> out;
    for (const MeshRenderer* r : renderers) {
        if (!r->isStatic || r->emissive || r->shape != PrimitiveShape::Box || !(r->color.a >= 0.99f)) continue;
        const Mat4 m = r->localToWorld();
        bool ok = false;
        const Mat4 inv = m.inverse(&ok);
        if (!ok) continue;
        Cover c{inv, INFINITY, -INFINITY, INFINITY, -INFINITY};
        for (int k = 0; k < 8; ++k) {
            const Vec3 p = m.transformPoint({k & 1 ? 0.5f : -0.5f, k & 2 ? 0.5f : -0.5f, k & 4 ? 0.5f : -0.5f});
            c.minX = std::min(c.minX, p.x);
            c.maxX = std::max(c.maxX, p.x);
            c.minZ = std::min(c.minZ, p.z);
            c.maxZ = std::max(c.maxZ, p.z);
        }
        if (!std::isfinite(c.minX + c.maxX + c.minZ + c.maxZ)) continue;
        // Smaller ones cannot hold a whole triangle of the grid.
        if (c.maxX - c.minX < cell || c.maxZ - c.minZ < cell) continue;
        out.push_back(c);
    }
    return out;
}

// The grid steps of the coarser stand-ins, in cells (a chunk is 15 a side;
// a step that does not divide it leaves a shorter last stretch).
constexpr int kCoarseSteps[] = {2, 3, 5};

// The lines of a coarse grid over `n` cells from `first`: every `step`th,
// and the last, however short the last stretch.
std::vector<int> coarseLines(int first, int n, int step) {
    std::vector<int> out;
    for (int k = 0; k < n; k += step) out.push_back(first + k);
    out.push_back(first + n);
    return out;
}

// A stand-in for a chunk's ground on a grid `step` cells apart. The chunk's
// own border keeps every sample, so it meets its neighbours, fine or coarse,
// without a crack: each coarse cell on the border is a fan from an inner
// corner over the border's samples. Its error is how far the stand-in
// strays from the samples it skips. Empty where the chunk is too narrow for
// inner corners.
template <class At, class Hidden>
BatchChunk::Coarser coarseLevel(const BatchChunk& chunk, int ci, int cj, int ni, int nj, int step, const At& at,
                                const Hidden& hidden) {
    BatchChunk::Coarser out;
    const std::vector<int> xs = coarseLines(ci, ni, step), zs = coarseLines(cj, nj, step);
    if (xs.size() < 3 || zs.size() < 3) return out;
    const int lastX = ci + ni, lastZ = cj + nj;
    auto heightAt = [&](int i, int j) { return chunk.vertices[at(i, j)].py; };
    auto triangle = [&](std::array<int, 2> a, std::array<int, 2> b, std::array<int, 2> c) {
        // Wound so that (b - a) x (c - a) points up, as the full grid's.
        const int up = (b[1] - a[1]) * (c[0] - a[0]) - (b[0] - a[0]) * (c[1] - a[1]);
        if (up == 0) return;
        if (up < 0) std::swap(b, c);
        const uint32_t ia = at(a[0], a[1]), ib = at(b[0], b[1]), ic = at(c[0], c[1]);
        if (hidden(ia, ib, ic)) return;
        out.indices.insert(out.indices.end(), {ia, ib, ic});
        // The samples it spans, against the plane through its corners.
        auto edge = [](const std::array<int, 2>& p, const std::array<int, 2>& q, int i, int j) {
            return static_cast<float>((q[1] - p[1]) * (i - p[0]) - (q[0] - p[0]) * (j - p[1]));
        };
        const float den = edge(b, c, a[0], a[1]);
        const int i0 = std::min({a[0], b[0], c[0]}), i1 = std::max({a[0], b[0], c[0]});
        const int j0 = std::min({a[1], b[1], c[1]}), j1 = std::max({a[1], b[1], c[1]});
        for (int j = j0; j <= j1; ++j)
            for (int i = i0; i <= i1; ++i) {
                const float wa = edge(b, c, i, j) / den, wb = edge(c, a, i, j) / den, wc = edge(a, b, i, j) / den;
                if (wa < -1e-4f || wb < -1e-4f || wc < -1e-4f) continue;
                const float h = wa * heightAt(a[0], a[1]) + wb * heightAt(b[0], b[1]) + wc * heightAt(c[0], c[1]);
                out.error = std::max(out.error, std::fabs(h - heightAt(i, j)));
            }
    };
    for (size_t zj = 0; zj + 1 < zs.size(); ++zj)
        for (size_t xi = 0; xi + 1 < xs.size(); ++xi) {
            const int x0 = xs[xi], x1 = xs[xi + 1], z0 = zs[zj], z1 = zs[zj + 1];
            // The cell's outline, corner by corner, with every sample along
            // a side that is the chunk's border.
            const bool south = z0 == cj, east = x1 == lastX, north = z1 == lastZ, west = x0 == ci;
            std::vector<std::array<int, 2>> ring;
            std::array<size_t, 4> corner{};
            corner[0] = ring.size();
            for (int i = x0; i < x1; i += south ? 1 : x1 - x0) ring.push_back({i, z0});
            corner[1] = ring.size();
            for (int j = z0; j < z1; j += east ? 1 : z1 - z0) ring.push_back({x1, j});
            corner[2] = ring.size();
            for (int i = x1; i > x0; i -= north ? 1 : x1 - x0) ring.push_back({i, z1});
            corner[3] = ring.size();
            for (int j = z1; j > z0; j -= west ? 1 : z1 - z0) ring.push_back({x0, j});
            // The fan's centre: a corner on no bordering side. Corner k lies
            // on the side before it and the side after it.
            const bool border[4] = {south, east, north, west};
            size_t centre = ring.size();
            for (size_t k = 0; k < 4 && centre == ring.size(); ++k)
                if (!border[k] && !border[(k + 3) % 4]) centre = corner[k];
            if (centre == ring.size()) return {};
            const size_t m = ring.size();
            for (size_t k = 1; k + 1 < m; ++k)
                triangle(ring[centre], ring[(centre + k) % m], ring[(centre + k + 1) % m]);
        }
    out.indices.shrink_to_fit();
    return out;
}

}  // namespace

std::vector<BatchChunk> TerrainMesh::build(const std::vector<TerrainRenderer*>& terrains,
                                           const std::vector<MeshRenderer*>& renderers) {
    std::vector<BatchChunk> out;
    for (const TerrainRenderer* r : terrains) {
        const TerrainCollider* t = r->surface();
        if (!t || !t->problem().empty()) continue;
        const Vec3 o = t->transform().position();
        const float cell = t->cellSize;
        const int cols = t->columns, rows = t->rows;
        const int per = std::max(1, static_cast<int>(StaticBatcher::kCellSize / cell));
        const std::vector<Cover> covers = coversOf(renderers, cell);
        auto normalAt = [&](int i, int j) {
            const int i0 = std::max(i - 1, 0), i1 = std::min(i + 1, cols - 1);
            const int j0 = std::max(j - 1, 0), j1 = std::min(j + 1, rows - 1);
            const float dx = (t->sample(i1, j) - t->sample(i0, j)) / (static_cast<float>(i1 - i0) * cell);
            const float dz = (t->sample(i, j1) - t->sample(i, j0)) / (static_cast<float>(j1 - j0) * cell);
            return Vec3{-dx, 1, -dz}.normalized();
        };
        for (int cj = 0; cj < rows - 1; cj += per)
            for (int ci = 0; ci < cols - 1; ci += per) {
                const int ni = std::min(per, cols - 1 - ci), nj = std::min(per, rows - 1 - cj);
                BatchChunk chunk;
                chunk.boundsMin = {INFINITY, INFINITY, INFINITY};
                chunk.boundsMax = {-INFINITY, -INFINITY, -INFINITY};
                chunk.vertices.reserve(static_cast<size_t>((ni + 1) * (nj + 1)));
                for (int j = cj; j <= cj + nj; ++j)
                    for (int i = ci; i <= ci + ni; ++i) {
                        const float h = t->sample(i, j);
                        const Vec3 p{o.x + static_cast<float>(i) * cell, o.y + h, o.z + static_cast<float>(j) * cell};
                        const Vec3 n = normalAt(i, j);
                        Color c = mix(r->grass, r->meadow, patches(p.x, p.z));
                        c = mix(c, r->rock, smooth(0.86f, 0.70f, n.y));
                        c = mix(c, r->sand,
                                smooth(r->waterLevel + r->sandRise + 0.8f, r->waterLevel + r->sandRise, p.y));
                        c = mix(c, r->seabed, smooth(r->waterLevel - 0.2f, r->waterLevel - 2.5f, p.y));
                        chunk.vertices.push_back(
                            {p.x, p.y, p.z, n.x, n.y, n.z, byte(c.r), byte(c.g), byte(c.b), 255, 0});
                        chunk.boundsMin = {std::min(chunk.boundsMin.x, p.x), std::min(chunk.boundsMin.y, p.y),
                                           std::min(chunk.boundsMin.z, p.z)};
                        chunk.boundsMax = {std::max(chunk.boundsMax.x, p.x), std::max(chunk.boundsMax.y, p.y),
                                           std::max(chunk.boundsMax.z, p.z)};
                    }
                const auto at = [&](int i, int j) { return static_cast<uint32_t>((j - cj) * (ni + 1) + (i - ci)); };
                // The covers over this square: a triangle wholly inside one
                // of them can never be seen (the box is closed and convex),
                // so it is left out rather than shaded under it and thrown away.
                std::vector<const Cover*> over;
                for (const Cover& c : covers)
                    if (c.maxX >= chunk.boundsMin.x && c.minX <= chunk.boundsMax.x && c.maxZ >= chunk.boundsMin.z &&
                        c.minZ <= chunk.boundsMax.z)
                        over.push_back(&c);
                auto hidden = [&](uint32_t a, uint32_t b, uint32_t c) {
                    for (const Cover* k : over) {
                        auto inside = [&](uint32_t v) {
                            const BatchVertex& x = chunk.vertices[v];
                            return k->holds({x.px, x.py, x.pz});
                        };
                        if (inside(a) && inside(b) && inside(c)) return true;
                    }
                    return false;
                };
                chunk.indices.reserve(static_cast<size_t>(ni * nj * 6));
                // The collider's split: south-east to north-west. Wound so
                // that (b - a) x (c - a) points up.
                for (int j = cj; j < cj + nj; ++j)
                    for (int i = ci; i < ci + ni; ++i) {
                        const uint32_t a = at(i, j), b = at(i + 1, j), c = at(i, j + 1), d = at(i + 1, j + 1);
                        if (!hidden(a, c, b)) chunk.indices.insert(chunk.indices.end(), {a, c, b});
                        if (!hidden(b, c, d)) chunk.indices.insert(chunk.indices.end(), {b, c, d});
                    }
                if (chunk.indices.empty()) continue;
                for (int step : kCoarseSteps) {
                    BatchChunk::Coarser level = coarseLevel(chunk, ci, cj, ni, nj, step, at, hidden);
                    if (!level.indices.empty() && level.indices.size() < chunk.indices.size())
                        chunk.coarser.push_back(std::move(level));
                }
                chunk.renderers = 1;
                out.push_back(std::move(chunk));
            }
    }
    return out;
}

}  // namespace hl
