#include "app/render/TerrainMesh.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace hl
