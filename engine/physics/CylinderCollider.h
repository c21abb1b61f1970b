#pragma once
#include "engine/physics/Collider.h"

namespace hl {

// An upright cylinder, the drawn Cylinder shape's twin: diameter 1 across x
// and z and height 1 along y, before the object's scale. Posts, trunks,
// silos and lamp poles collide as they are drawn.
class CylinderCollider : public Collider {
public:
    Vec3 center{};

    std::unique_ptr<btCollisionShape> makeShape(const Vec3& scale, bool movable) const override;
    float volume(const Vec3& scale) const override;
    Vec3 localCenter() const override { return center; }

    static void reflect(TypeBuilder<CylinderCollider>& t);
};

}  // namespace hl
