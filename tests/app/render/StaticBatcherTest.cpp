#include "app/render/StaticBatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/FacadeKind.h"
#include "engine/render/MeshRenderer.h"

namespace hl {
namespace {

MeshRenderer& box(World& w, Vec3 at, Vec3 size, float yaw = 0, int facade = 0) {
    GameObject& o = w.createObject("Piece");
    o.transform().setPosition(at);
    o.transform().setLocalScale(size);
    o.transform().setEulerAngles({0, yaw, 0});
    auto& r = o.addComponent<MeshRenderer>();
    r.isStatic = true;
    r.facade = facade;
    return r;
}

// Every kind of front on a turned building: its quads stand just proud of
// the front and the ends, never inside the walls, never on the back, and go
// in a chunk that is left out far away.
TEST(StaticBatcherTest, BuildingFrontsStandOnTheirWallsInAChunkOfTheirOwn) {
    for (int kind = 1; kind < kFacadeKindCount; ++kind) {
        SCOPED_TRACE(kind);
        World w;
        const Vec3 at{40, 6, -20}, size{18, 12, 14};
        MeshRenderer& r = box(w, at, size, 90, kind);
        const auto chunks = StaticBatcher::build({&r});
        ASSERT_EQ(chunks.size(), 2u) << "the box, and its front apart";
        const BatchChunk& walls = chunks[0].drawDistance == 0 ? chunks[0] : chunks[1];
        const BatchChunk& front = chunks[0].drawDistance == 0 ? chunks[1] : chunks[0];
        EXPECT_EQ(walls.vertices.size(), 24u);
        EXPECT_EQ(front.drawDistance, StaticBatcher::kDetailDistance);
        ASSERT_GT(front.indices.size(), 12u);
        int onFront = 0;
        for (const BatchVertex& v : front.vertices) {
            // In the box's own frame: yaw 90 turns +z to +x.
            const float lx = -(v.pz - at.z), lz = v.px - at.x, ly = v.py - at.y;
            const float out = std::max({std::fabs(lx) - size.x / 2, std::fabs(lz) - size.z / 2});
            EXPECT_GT(out, 0.0f) << "inside the wall";
            EXPECT_LT(out, 0.1f) << "floating off the wall";
            EXPECT_LE(std::fabs(ly), size.y / 2 + 1e-3f);
            EXPECT_GT(v.nx, -0.5f) << "on the back";
            if (lz > size.z / 2) {
                ++onFront;
                EXPECT_NEAR(v.nx, 1, 1e-4f) << "the front faces the street";
            }
        }
        EXPECT_GT(onFront, 0);
    }
}

TEST(StaticBatcherTest, SmallPiecesAreLeftOutFarAwayAndLargeOnesNever) {
    struct Case {
        Vec3 size;
        int facade;
        bool far;
    };
    const Case cases[] = {
        {{0.2f, 6, 0.2f}, 0, false},    // a lamp post, taller than the detail size
        {{0.3f, 0.2f, 1.9f}, 0, true},  // its head
        {{2.4f, 2.6f, 12.2f}, 0, false},
        {{12, 10, 12}, 0, false},
        {{12, 10, 12}, static_cast<int>(FacadeKind::Plain), false},
    };
    for (const Case& c : cases) {
        World w;
        MeshRenderer& r = box(w, {0, 1, 0}, c.size, 0, c.facade);
        const auto chunks = StaticBatcher::build({&r});
        ASSERT_EQ(chunks.size(), 1u);
        EXPECT_EQ(chunks[0].drawDistance > 0, c.far) << c.size.x << "x" << c.size.y << "x" << c.size.z;
    }
}

// A chunk of large pieces carries far stand-ins that leave out, each from
// its own distance on, what is smaller than its size; the level ground
// cover stays in all of them, and a chunk with nothing to leave out has none.
TEST(StaticBatcherTest, FarStandInsLeaveOutTheSmallerPiecesOnly) {
    struct Case {
        const char* what;
        std::vector<Vec3> sizes;
        std::vector<size_t> trianglesFar;  // per stand-in, nearest first
    };
    const Vec3 tower{20, 30, 20}, shed{6, 4, 6}, hall{12, 8, 12}, road{30, 0.02f, 6};
    const Case cases[] = {
        {"a tower, halls and sheds on a road", {tower, hall, hall, shed, shed, shed, road}, {2 + 12 * 3, 2 + 12}},
        {"towers only", {tower, tower}, {}},
        {"sheds only", {shed, shed}, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        std::vector<MeshRenderer*> pieces;
        for (size_t k = 0; k < c.sizes.size(); ++k)
            pieces.push_back(&box(w, {10 + 25 * float(k), c.sizes[k].y / 2, 10}, c.sizes[k]));
        const auto chunks = StaticBatcher::build(pieces);
        ASSERT_EQ(chunks.size(), 1u);
        ASSERT_EQ(chunks[0].coarser.size(), c.trianglesFar.size());
        for (size_t k = 0; k < c.trianglesFar.size(); ++k) {
            EXPECT_EQ(chunks[0].coarser[k].indices.size() / 3, c.trianglesFar[k]);
            EXPECT_EQ(chunks[0].coarser[k].from, StaticBatcher::farDistanceFor(StaticBatcher::kFarSizes[k]));
        }
    }
}

// Thin pieces lying level (a road, a line) keep only the face looking up;
// a thin board standing upright, a level box of some height and a slab
// turned over keep every face.
TEST(StaticBatcherTest, LevelSlabsKeepOnlyTheirTops) {
    struct Case {
        const char* what;
        Vec3 size;
        Vec3 euler;
        size_t triangles;
    };
    const Case cases[] = {
        {"road", {8, 0.02f, 118}, {0, 90, 0}, 2},        {"road on a grade", {8, 0.02f, 40}, {-3.4f, 20, 1.2f}, 2},
        {"kerb", {0.3f, 0.18f, 40}, {0, 0, 0}, 12},      {"sign board", {1, 0.02f, 1}, {90, 0, 0}, 12},
        {"upside down", {8, 0.02f, 8}, {180, 0, 0}, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        MeshRenderer& r = box(w, {5, 1, 5}, c.size);
        r.transform().setEulerAngles(c.euler);
        const auto chunks = StaticBatcher::build({&r});
        ASSERT_EQ(chunks.size(), 1u);
        EXPECT_EQ(chunks[0].indices.size(), c.triangles * 3);
        for (size_t i = 0; c.triangles == 2 && i < chunks[0].indices.size(); ++i)
            EXPECT_GT(chunks[0].vertices[chunks[0].indices[i]].ny, 0.9f) << "a face that does not look up";
    }
}

}  // namespace
}  // namespace hl
