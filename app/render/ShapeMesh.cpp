/*
 * Generates the five unit shapes as indexed triangle lists with a normal at each vertex. Each
 * shape function feeds positions and normals to a builder, which appends them to the mesh and
 * settles the winding of each triangle from an outward direction. Corners are repeated wherever
 * two surfaces meet at an edge, since a vertex carries just one normal. The finished meshes are
 * made together on the first request and shared from then on.
 */
#include "app/render/ShapeMesh.h"

#include <array>
#include <cmath>

#include "engine/math/Vec3.h"

namespace hl {
namespace {

constexpr float kPi = 3.14159265358979f;

// Appends to a mesh it does not own, so the mesh must outlive it. Indices count from the start of
// that mesh, which lets one shape mix faces and loose triangles.
class Builder {
public:
    explicit Builder(ShapeMesh& m) : m_(m) {}

    uint32_t vertex(Vec3 p, Vec3 n) {
        m_.vertices.push_back({p.x, p.y, p.z, n.x, n.y, n.z});
        return static_cast<uint32_t>(m_.vertices.size() - 1);
    }

    // One triangle, turned so that it faces `outward`; a shape never has to
    // get each winding right by hand.
    void triangle(uint32_t a, uint32_t b, uint32_t c, Vec3 outward) {
        Vec3 pa = pos(a), pb = pos(b), pc = pos(c);
        // For a (0,0,0), b (1,0,0) and c (0,0,1) the cross product is (0,-1,0). Against an outward
        // of (0,1,0) the dot is -1, so b and c change places.
        if ((pb - pa).cross(pc - pa).dot(outward) < 0) std::swap(b, c);
        m_.indices.insert(m_.indices.end(), {a, b, c});
    }

    // A flat convex polygon with one normal, as a fan.
    void face(std::initializer_list<Vec3> corners, Vec3 normal) {
        uint32_t first = static_cast<uint32_t>(m_.vertices.size());
        for (const Vec3& p : corners) vertex(p, normal);
        uint32_t n = static_cast<uint32_t>(corners.size());
        // Four corners give (0,1,2) and (0,2,3). The corners must follow the outline in order, in
        // either direction; fewer than three add no triangle.
        for (uint32_t i = 1; i + 1 < n; ++i) triangle(first, first + i, first + i + 1, normal);
    }

private:
    Vec3 pos(uint32_t i) const {
        const MeshVertex& v = m_.vertices[i];
        return {v.px, v.py, v.pz};
    }
    ShapeMesh& m_;
};

ShapeMesh box() {
    ShapeMesh m;
    Builder b(m);
    const float h = 0.5f;
    b.face({{h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}}, {1, 0, 0});
    b.face({{-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h}}, {-1, 0, 0});
    b.face({{-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}}, {0, 1, 0});
    b.face({{-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}}, {0, -1, 0});
    b.face({{-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}}, {0, 0, 1});
    b.face({{-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}}, {0, 0, -1});
    return m;
}

ShapeMesh plane() {
    ShapeMesh m;
    Builder b(m);
    b.face({{-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}}, {0, 1, 0});
    return m;
}

ShapeMesh wedge() {
    ShapeMesh m;
    Builder b(m);
    const float h = 0.5f;
    // Square to the ramp, which climbs from y = -h at z = -h to y = h at z = h, along (0,1,1).
    const Vec3 slope = Vec3{0, 1, -1}.normalized();
    b.face({{-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}}, {0, -1, 0});  // bottom
    b.face({{-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}}, {0, 0, 1});       // high end
    b.face({{-h, -h, -h}, {h, -h, -h}, {h, h, h}, {-h, h, h}}, slope);         // ramp
    b.face({{h, -h, -h}, {h, -h, h}, {h, h, h}}, {1, 0, 0});
    b.face({{-h, -h, -h}, {-h, -h, h}, {-h, h, h}}, {-1, 0, 0});
    return m;
}

ShapeMesh cylinder() {
    constexpr int kSegments = 20;
    ShapeMesh m;
    Builder b(m);
    const float r = 0.5f, h = 0.5f;
    for (int i = 0; i < kSegments; ++i) {
        float a0 = 2 * kPi * i / kSegments, a1 = 2 * kPi * (i + 1) / kSegments;
        Vec3 n0{std::cos(a0), 0, std::sin(a0)}, n1{std::cos(a1), 0, std::sin(a1)};
        // Neighbouring segments repeat their shared edge with the same normal, so the wall shades
        // as round. The caps below need vertical normals and so get vertices of their own.
        uint32_t v0 = b.vertex({r * n0.x, -h, r * n0.z}, n0), v1 = b.vertex({r * n1.x, -h, r * n1.z}, n1);
        uint32_t v2 = b.vertex({r * n1.x, h, r * n1.z}, n1), v3 = b.vertex({r * n0.x, h, r * n0.z}, n0);
        Vec3 out = (n0 + n1).normalized();
        b.triangle(v0, v1, v2, out);
        b.triangle(v0, v2, v3, out);
    }
    for (float y : {h, -h}) {
        Vec3 n{0, y > 0 ? 1.0f : -1.0f, 0};
        uint32_t centre = b.vertex({0, y, 0}, n);
        uint32_t ring = static_cast<uint32_t>(m.vertices.size());
        for (int i = 0; i < kSegments; ++i) {
            float a = 2 * kPi * i / kSegments;
            b.vertex({r * std::cos(a), y, r * std::sin(a)}, n);
        }
        // The remainder closes the ring: segment 19 joins its last vertex back to the first.
        for (uint32_t i = 0; i < kSegments; ++i) b.triangle(centre, ring + i, ring + (i + 1) % kSegments, n);
    }
    return m;
}

ShapeMesh sphere() {
    constexpr int kRings = 10, kSegments = 18;
    ShapeMesh m;
    Builder b(m);
    for (int ring = 0; ring <= kRings; ++ring) {
        float theta = kPi * ring / kRings;  // from the top
        // Both ends are included, so each row has 19 vertices, with the first and last in the same
        // place. The last segment can then use s + 1 without wrapping.
        for (int s = 0; s <= kSegments; ++s) {
            float phi = 2 * kPi * s / kSegments;
            Vec3 n{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
            b.vertex(n * 0.5f, n);
        }
    }
    // Rows are stored one after another, 19 vertices each: ring 2, segment 3 is vertex 41.
    auto at = [](int ring, int s) { return static_cast<uint32_t>(ring * (kSegments + 1) + s); };
    for (int ring = 0; ring < kRings; ++ring)
        for (int s = 0; s < kSegments; ++s) {
            uint32_t a = at(ring, s), c = at(ring + 1, s + 1);
            // These references hold through the calls below because triangle() adds only indices;
            // adding a vertex could move the array.
            const MeshVertex& va = m.vertices[a];
            const MeshVertex& vc = m.vertices[c];
            Vec3 out = Vec3{va.nx + vc.nx, va.ny + vc.ny, va.nz + vc.nz}.normalized();
            // The poles' rows collapse to a point: skip the empty triangles.
            if (ring != kRings - 1) b.triangle(a, at(ring + 1, s), c, out);
            // Each quad is split along the diagonal from a to c, and both halves take the
            // direction between those two corners' normals as outward.
            if (ring != 0) b.triangle(a, c, at(ring, s + 1), out);
        }
    return m;
}

}  // namespace

const ShapeMesh& ShapeMesh::of(PrimitiveShape shape) {
    // The order here must follow the values of PrimitiveShape, as the shape's number is the index.
    static const std::array<ShapeMesh, kShapeCount> meshes{box(), cylinder(), sphere(), plane(), wedge()};
    int i = static_cast<int>(shape);
    // A value outside the list is drawn as a box.
    if (i < 0 || i >= kShapeCount) i = 0;
    return meshes[i];
}

}  // namespace hl
