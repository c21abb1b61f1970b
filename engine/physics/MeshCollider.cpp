/*
 * Checks a mesh's indices and vertices, then builds either a convex hull or an exact triangle
 * shape from it, with the world scale baked into the points. A mesh that fails the check yields no
 * shape and a log entry.
 */
#include "engine/physics/MeshCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/BulletMath.h"

namespace hl {
namespace {
// Bullet's triangle-mesh shape refers to its triangles without owning them;
// this keeps both together so the shape can be handed around on its own.
struct MeshStorage {
    std::unique_ptr<btTriangleMesh> mesh;
};
// The storage base comes first so that the triangles exist before the Bullet shape is built on
// them and outlive it on destruction.
class OwningMeshShape : private MeshStorage, public btBvhTriangleMeshShape {
public:
    explicit OwningMeshShape(std::unique_ptr<btTriangleMesh> m)
        : MeshStorage{std::move(m)}, btBvhTriangleMeshShape(mesh.get(), true) {}
};
}  // namespace

std::string MeshCollider::problem() const {
    if (triangles.empty() || vertices.empty()) return "has no triangles";
    if (triangles.size() % 3 != 0)
        return "has " + std::to_string(triangles.size()) + " triangle indices, not a multiple of 3";
    // makeShape() indexes the vertices unchecked, so every index must be proved in range here:
    // with 4 vertices, 0 to 3 pass.
    for (size_t i = 0; i < triangles.size(); ++i)
        if (triangles[i] < 0 || static_cast<size_t>(triangles[i]) >= vertices.size())
            return "triangle index " + std::to_string(i) + " is " + std::to_string(triangles[i]) + ", outside its " +
                   std::to_string(vertices.size()) + " vertices";
    for (const Vec3& v : vertices)
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
            return "has a vertex that is not a number";
    return {};
}

std::unique_ptr<btCollisionShape> MeshCollider::makeShape(const Vec3& scale, bool movable) const {
    if (std::string p = problem(); !p.empty()) {
        Log::write("mesh collider " + p + "; it is left out of physics", this);
        return nullptr;
    }
    if (movable || convex) {
        auto hull = std::make_unique<btConvexHullShape>();
        // Walking the indices leaves vertices that no triangle uses out of the hull. Passing false
        // puts off the bounds, which are then computed once after the loop.
        for (int i : triangles) hull->addPoint(toBullet(vertices[static_cast<size_t>(i)].scaled(scale)), false);
        hull->recalcLocalAabb();
        hull->setMargin(0.01f);
        return hull;
    }
    auto mesh = std::make_unique<btTriangleMesh>();
    for (size_t i = 0; i + 2 < triangles.size(); i += 3)
        mesh->addTriangle(toBullet(vertices[static_cast<size_t>(triangles[i])].scaled(scale)),
                          toBullet(vertices[static_cast<size_t>(triangles[i + 1])].scaled(scale)),
                          toBullet(vertices[static_cast<size_t>(triangles[i + 2])].scaled(scale)));
    return std::make_unique<OwningMeshShape>(std::move(mesh));
}

// Counts all vertices, even unused ones. A flat mesh aligned with an axis has volume 0 and so gets
// no share of the mass beside parts that have volume.
float MeshCollider::volume(const Vec3& scale) const {
    // Bounding-box volume: only used to share a body's mass among its parts.
    if (vertices.empty()) return 0;
    Vec3 lo = vertices[0].scaled(scale), hi = lo;
    for (const Vec3& v : vertices) {
        // Scaling before taking the extremes keeps the sides non-negative under a mirrored scale:
        // x from -1 to 2 at scale -2 spans -4 to 2, a side of 6.
        Vec3 s = v.scaled(scale);
        lo = {std::min(lo.x, s.x), std::min(lo.y, s.y), std::min(lo.z, s.z)};
        hi = {std::max(hi.x, s.x), std::max(hi.y, s.y), std::max(hi.z, s.z)};
    }
    Vec3 d = hi - lo;
    return d.x * d.y * d.z;
}

void MeshCollider::reflect(TypeBuilder<MeshCollider>& t) {
    t.field("vertices", &MeshCollider::vertices);
    t.field("triangles", &MeshCollider::triangles);
    t.field("convex", &MeshCollider::convex);
}

}  // namespace hl
