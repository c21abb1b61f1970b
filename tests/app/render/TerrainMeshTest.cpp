#include "app/render/TerrainMesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "engine/core/World.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TerrainRenderer.h"

namespace hl {
namespace {

// Level ground 100 m square at y = 2, sampled every 10 m, with its origin
// at (0, 0): 10 x 10 cells, 200 triangles.
TerrainRenderer& level(World& w) {
    GameObject& g = w.createObject("Ground");
    g.transform().setPosition({0, 2, 0});
    TerrainCollider& land = g.addComponent<TerrainCollider>();
    land.columns = land.rows = 11;
    land.cellSize = 10;
    land.heights.assign(121, 0.0f);
    return g.addComponent<TerrainRenderer>();
}

size_t triangles(const std::vector<BatchChunk>& chunks) {
    size_t n = 0;
    for (const BatchChunk& c : chunks) n += c.indices.size() / 3;
    return n;
}

// The ground wholly inside a closed opaque box (a paved floor lying on it)
// is left out; what only part of a box covers, or a box that shows through
// or glows or moves, keeps the ground under it.
TEST(TerrainMeshTest, GroundInsideAPavedFloorIsLeftOut) {
    struct Case {
        const char* what;
        Vec3 centre, size;
        bool moving, glass, glowing;
        size_t kept;
    };
    const Case cases[] = {
        {"nothing over it", {50, 2, 50}, {0, 0, 0}, false, false, false, 200},
        {"a floor over a 40 m square", {40, 2.002f, 40}, {40.5f, 0.02f, 40.5f}, false, false, false, 200 - 32},
        {"a floor over all of it", {50, 2.002f, 50}, {101, 0.02f, 101}, false, false, false, 0},
        {"the floor floating over it", {50, 2.5f, 50}, {101, 0.02f, 101}, false, false, false, 200},
        {"a moving floor", {50, 2.002f, 50}, {101, 0.02f, 101}, true, false, false, 200},
        {"a glass floor", {50, 2.002f, 50}, {101, 0.02f, 101}, false, true, false, 200},
        {"a glowing floor", {50, 2.002f, 50}, {101, 0.02f, 101}, false, false, true, 200},
        {"a post, narrower than a cell", {50, 2, 50}, {5, 4, 5}, false, false, false, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        TerrainRenderer& ground = level(w);
        std::vector<MeshRenderer*> boxes;
        if (c.size.x > 0) {
            GameObject& o = w.createObject("Floor");
            o.transform().setPosition(c.centre);
            o.transform().setLocalScale(c.size);
            MeshRenderer& r = o.addComponent<MeshRenderer>();
            r.isStatic = !c.moving;
            r.emissive = c.glowing;
            if (c.glass) r.color.a = 0.5f;
            boxes.push_back(&r);
        }
        EXPECT_EQ(triangles(TerrainMesh::build({&ground}, boxes)), c.kept);
    }
}

// Ground 160 m square sampled every 10 m (one chunk of 16 x 16 cells), flat
// but for the heights given by sample.
TerrainRenderer& bumpy(World& w, std::initializer_list<std::pair<int, float>> raised) {
    GameObject& g = w.createObject("Ground");
    TerrainCollider& land = g.addComponent<TerrainCollider>();
    land.columns = land.rows = 17;
    land.cellSize = 10;
    land.heights.assign(17 * 17, 0.0f);
    for (auto [at, h] : raised) land.heights[static_cast<size_t>(at)] = h;
    return g.addComponent<TerrainRenderer>();
}

// The far ground's coarser stand-ins: fewer triangles over the same ground,
// facing up, with the chunk's border edges exactly those of the full grid
// (so no crack opens against a neighbour drawn finer or coarser), and an
// error that is how far the stand-in misses a sample it skips.
TEST(TerrainMeshTest, CoarserStandInsCoverTheGroundAndMeetTheirNeighbours) {
    struct Case {
        const char* what;
        std::initializer_list<std::pair<int, float>> raised;
        float bump;  // the most any stand-in may miss
    };
    // Sample (7, 7) lies on none of the coarse grids (every 2nd, 3rd, 5th);
    // sample (6, 6) lies on the 2nd's and 3rd's.
    const Case cases[] = {
        {"level ground", {}, 0},
        {"a 4 m knoll off every coarse line", {{7 * 17 + 7, 4.0f}}, 4},
        {"a 3 m knoll on two coarse grids", {{6 * 17 + 6, 3.0f}}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        std::vector<BatchChunk> chunks = TerrainMesh::build({&bumpy(w, c.raised)});
        ASSERT_EQ(chunks.size(), 1u);
        const BatchChunk& chunk = chunks[0];
        ASSERT_FALSE(chunk.coarser.empty());
        auto area = [&](const std::vector<uint32_t>& idx) {
            double a = 0;
            for (size_t t = 0; t + 2 < idx.size(); t += 3) {
                const BatchVertex &p = chunk.vertices[idx[t]], &q = chunk.vertices[idx[t + 1]],
                                  &r = chunk.vertices[idx[t + 2]];
                const Vec3 n = Vec3{q.px - p.px, q.py - p.py, q.pz - p.pz}.cross(
                    Vec3{r.px - p.px, r.py - p.py, r.pz - p.pz});
                EXPECT_GT(n.y, 0) << "a triangle facing down";
                a += std::fabs(n.y) * 0.5;
            }
            return a;
        };
        // The edges along the chunk's border, each as its pair of vertices.
        auto border = [&](const std::vector<uint32_t>& idx) {
            std::set<std::pair<uint32_t, uint32_t>> out;
            auto onBorder = [&](uint32_t a, uint32_t b) {
                const BatchVertex &p = chunk.vertices[a], &q = chunk.vertices[b];
                for (float edge : {0.0f, 160.0f})
                    if ((p.px == edge && q.px == edge) || (p.pz == edge && q.pz == edge)) return true;
                return false;
            };
            for (size_t t = 0; t + 2 < idx.size(); t += 3)
                for (int e = 0; e < 3; ++e) {
                    uint32_t a = idx[t + e], b = idx[t + (e + 1) % 3];
                    if (onBorder(a, b)) out.insert({std::min(a, b), std::max(a, b)});
                }
            return out;
        };
        const double full = area(chunk.indices);
        EXPECT_NEAR(full, 160.0 * 160.0, 1e-3);
        const auto fullBorder = border(chunk.indices);
        EXPECT_EQ(fullBorder.size(), 64u);
        size_t fewer = chunk.indices.size();
        for (const BatchChunk::Coarser& k : chunk.coarser) {
            EXPECT_LT(k.indices.size(), fewer) << "each stand-in coarser than the last";
            fewer = k.indices.size();
            EXPECT_NEAR(area(k.indices), full, 1e-3);
            EXPECT_EQ(border(k.indices), fullBorder);
            EXPECT_LE(k.error, c.bump + 1e-4f);
        }
        // The coarsest skips both knolls' samples, and misses them by their height.
        EXPECT_NEAR(chunk.coarser.back().error, c.bump, 1e-4f);
    }
}

}  // namespace
}  // namespace hl
