#pragma once
#include "engine/physics/Collider.h"

namespace hl {

// A sphere; under a non-uniform scale it takes the largest axis.
class SphereCollider : public Collider {
public:
    Vec3 center{};
    float radius = 0.5f;

    std::unique_ptr<btCollisionShape> makeShape(const Vec3& scale, bool movable) const override;
    float volume(const Vec3& scale) const override;
    Vec3 localCenter() const override { return center; }
    float scaledRadius(const Vec3& scale) const;

    static void reflect(TypeBuilder<SphereCollider>& t);
};

}  // namespace hl
