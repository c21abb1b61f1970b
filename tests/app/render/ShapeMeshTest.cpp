/*
 * Checks that triangles of the unit shapes, and of the chunks batched from them, wind outwards:
 * the cross product of two edges must point away from a spot known to lie inside. The first test
 * reads the shape meshes directly. The others place renderers in a world, gather pointers to them
 * in a shared list, batch that list and inspect the resulting chunks, so placement and pose must
 * be settled before batching.
 */
#include "app/render/ShapeMesh.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/render/StaticBatcher.h"
#include "engine/core/World.h"

namespace hl {
namespace {

Vec3 pos(const MeshVertex& v) { return {v.px, v.py, v.pz}; }

// Every shape is closed over its unit cube and every triangle faces out, so
// back-face culling never hides a face the player looks at.
TEST(ShapeMesh, EveryTriangleFacesOutOfItsShape) {
    struct Case {
        PrimitiveShape shape;
        const char* name;
        Vec3 inside;  // a point inside (the plane: under it)
    };
    const Case cases[] = {
        {PrimitiveShape::Box, "box", {0, 0, 0}},
        {PrimitiveShape::Cylinder, "cylinder", {0, 0, 0}},
        {PrimitiveShape::Sphere, "sphere", {0, 0, 0}},
        {PrimitiveShape::Plane, "plane", {0, -1, 0}},
        {PrimitiveShape::Wedge, "wedge", {0, -0.3f, 0.2f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ShapeMesh& m = ShapeMesh::of(c.shape);
        ASSERT_FALSE(m.indices.empty());
        // The loop below reads three indices per step, so a stray remainder has to stop the test
        // before it runs past the end.
        ASSERT_EQ(m.indices.size() % 3, 0u);
        for (const MeshVertex& v : m.vertices) {
            EXPECT_LE(std::fabs(v.px), 0.5001f);
            EXPECT_LE(std::fabs(v.py), 0.5001f);
            EXPECT_LE(std::fabs(v.pz), 0.5001f);
            EXPECT_NEAR(Vec3(v.nx, v.ny, v.nz).length(), 1.0f, 1e-4f);
        }
        for (size_t i = 0; i < m.indices.size(); i += 3) {
            Vec3 a = pos(m.vertices[m.indices[i]]), b = pos(m.vertices[m.indices[i + 1]]),
                 d = pos(m.vertices[m.indices[i + 2]]);
            Vec3 n = (b - a).cross(d - a);
            // This length is twice the triangle's area; a sliver near zero has no usable
            // direction, so the facing check after it would mean nothing.
            ASSERT_GT(n.length(), 1e-7f) << "triangle " << i / 3 << " is empty";
            Vec3 centroid = (a + b + d) / 3;
            EXPECT_GT(n.dot(centroid - c.inside), 0) << "triangle " << i / 3 << " faces in";
        }
    }
}

struct BatchFixture : ::testing::Test {
    // The new renderer is not put in the list that gets batched; the caller must do that, or
    // build() won't see it.
    MeshRenderer& add(Vec3 p, Vec3 scale = {1, 1, 1}, bool isStatic = true,
                      PrimitiveShape shape = PrimitiveShape::Box) {
        GameObject& o = world.createObject("r");
        o.transform().setPosition(p);
        o.transform().setLocalScale(scale);
        auto& r = o.addComponent<MeshRenderer>();
        r.isStatic = isStatic;
        r.shape = shape;
        return r;
    }
    std::vector<BatchChunk> build() { return StaticBatcher::build(all); }
    void SetUp() override {}
    World world;
    std::vector<MeshRenderer*> all;
};

TEST_F(BatchFixture, GroupsStaticRenderersByPatchOfGround) {
    const float far = StaticBatcher::kCellSize * 3;
    // The renderers at x = 1 and x = 5 share a patch and the one three cells away gets its own.
    // The fourth is not static and the fifth has zero width, leaving three renderers in two
    // chunks.
    for (MeshRenderer* r : {&add({1, 0, 1}), &add({5, 0, 5}), &add({far, 0, 1}), &add({2, 0, 2}, {1, 1, 1}, false),
                            &add({3, 0, 3}, {0, 1, 1})})
        all.push_back(r);
    auto chunks = build();
    ASSERT_EQ(chunks.size(), 2u) << "moving and flattened renderers stay out";
    int total = 0;
    for (auto& c : chunks) {
        total += c.renderers;
        for (auto& v : c.vertices) {
            EXPECT_GE(v.px, c.boundsMin.x);
            EXPECT_LE(v.px, c.boundsMax.x);
        }
    }
    EXPECT_EQ(total, 3);
}

// Normals through a stretched, mirrored pose still stand square on their
// faces and point out, and the triangles still wind outwards.
TEST_F(BatchFixture, StretchedAndMirroredShapesKeepTheirOutsideOut) {
    struct Case {
        const char* name;
        Vec3 scale;
    };
    // An odd number of negative factors reverses the winding: the second case has one, the third
    // has three, while the first keeps its winding.
    const Case cases[] = {{"stretched", {4, 1, 0.5f}}, {"mirrored", {-2, 1, 1}}, {"turned inside out", {-1, -1, -1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Assigning replaces the previous case's pointer, so that renderer, still in the world,
        // stays out of this batch.
        all = {&add({0, 0, 0}, c.scale, true, PrimitiveShape::Wedge)};
        all[0]->transform().setRotation(Quat::euler(0, 30, 0));
        auto chunks = build();
        ASSERT_EQ(chunks.size(), 1u);
        const BatchChunk& k = chunks[0];
        // The inside point goes through the same pose as the shape; before rotation, the stretched
        // case moves it to (0, -0.3, 0.1).
        const Vec3 inside = all[0]->localToWorld().transformPoint({0, -0.3f, 0.2f});
        for (size_t i = 0; i < k.indices.size(); i += 3) {
            const BatchVertex &a = k.vertices[k.indices[i]], &b = k.vertices[k.indices[i + 1]],
                              &d = k.vertices[k.indices[i + 2]];
            Vec3 pa{a.px, a.py, a.pz}, pb{b.px, b.py, b.pz}, pd{d.px, d.py, d.pz};
            Vec3 face = (pb - pa).cross(pd - pa).normalized();
            Vec3 n{a.nx, a.ny, a.nz};
            // Both vectors have unit length, so 0.999 allows a tilt of under three degrees.
            EXPECT_GT(face.dot(n), 0.999f) << "triangle " << i / 3;
            Vec3 centroid = (pa + pb + pd) / 3;
            EXPECT_GT(face.dot(centroid - inside), 0) << "triangle " << i / 3 << " faces into the shape";
        }
    }
}

}  // namespace
}  // namespace hl
