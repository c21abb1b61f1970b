/*
 * Turns a radius and a scale into a Bullet sphere and a volume, both through scaledRadius() so
 * that they agree on size.
 */
#include "engine/physics/SphereCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

namespace hl {

float SphereCollider::scaledRadius(const Vec3& s) const {
    float k = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    // Radius 0.5 under scale (1, -3, 2) gives 1.5; a zero radius or scale still gives 0.001.
    return std::max(std::fabs(radius) * k, 0.001f);
}

std::unique_ptr<btCollisionShape> SphereCollider::makeShape(const Vec3& scale, bool) const {
    return std::make_unique<btSphereShape>(scaledRadius(scale));
}

float SphereCollider::volume(const Vec3& scale) const {
    float r = scaledRadius(scale);
    return 4.0f / 3.0f * 3.14159265f * r * r * r;
}

void SphereCollider::reflect(TypeBuilder<SphereCollider>& t) {
    t.field("center", &SphereCollider::center);
    t.field("radius", &SphereCollider::radius);
}

}  // namespace hl
