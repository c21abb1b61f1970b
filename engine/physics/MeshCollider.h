#pragma once
#include <vector>

#include "engine/physics/Collider.h"

namespace hl {

// A triangle mesh: vertices in local space, and three vertex indices per
// triangle. As scenery it is the exact mesh (roads, kerbs, ramps). A mesh
// that moves with a body, or one marked convex, is its convex hull: Bullet
// cannot push an arbitrary triangle soup around.
class MeshCollider : public Collider {
public:
    std::vector<Vec3> vertices;
    std::vector<int> triangles;
    bool convex = false;

    std::unique_ptr<btCollisionShape> makeShape(const Vec3& scale, bool movable) const override;
    float volume(const Vec3& scale) const override;

    static void reflect(TypeBuilder<MeshCollider>& t);

private:
    // Empty when the mesh is valid; otherwise what is wrong with it.
    std::string problem() const;
};

}  // namespace hl
