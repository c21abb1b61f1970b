#include "engine/physics/CylinderCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

namespace hl {

std::unique_ptr<btCollisionShape> CylinderCollider::makeShape(const Vec3& scale, bool) const {
    // Round across x and z: a squashed post takes the larger of the two,
    // so it still stops a truck where it shows.
    float r = std::max(std::max(std::fabs(scale.x), std::fabs(scale.z)) * 0.5f, 0.001f);
    float h = std::max(std::fabs(scale.y) * 0.5f, 0.001f);
    auto shape = std::make_unique<btCylinderShape>(btVector3(r, h, r));
    // The margin lies inside the extents; keep it well inside a thin pole.
    shape->setMargin(std::min(0.04f, std::min(r, h) * 0.2f));
    return shape;
}

float CylinderCollider::volume(const Vec3& scale) const {
    const float pi = 3.14159265f;
    return pi * 0.25f * std::fabs(scale.x * scale.z) * std::fabs(scale.y);
}

void CylinderCollider::reflect(TypeBuilder<CylinderCollider>& t) { t.field("center", &CylinderCollider::center); }

}  // namespace hl
