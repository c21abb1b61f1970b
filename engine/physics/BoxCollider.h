#pragma once
#include "engine/physics/Collider.h"

namespace hl {

// An oriented box: size is the full extent along each local axis.
class BoxCollider : public Collider {
public:
    Vec3 center{};
    Vec3 size{1, 1, 1};

    std::unique_ptr<btCollisionShape> makeShape(const Vec3& scale, bool movable) const override;
    float volume(const Vec3& scale) const override;
    Vec3 localCenter() const override { return center; }

    static void reflect(TypeBuilder<BoxCollider>& t);
};

}  // namespace hl
