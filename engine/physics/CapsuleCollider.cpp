/*
 * Turns a capsule's fields and world scale into a Bullet shape along the chosen axis, and into a
 * volume. Both go through dimensions(), so they agree on the radius and straight length.
 */
#include "engine/physics/CapsuleCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace hl {

void CapsuleCollider::dimensions(const Vec3& scale, float& r, float& straight) const {
    float s[3] = {std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
    // A bad direction falls back to y, matching the default case in makeShape() and keeping the
    // index into s in range.
    int axis = (direction >= 0 && direction <= 2) ? direction : 1;
    float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    r = std::max(std::fabs(radius) * across, 0.001f);
    // Radius 0.5 and height 2 at scale 1 leave a straight part of 1; a height below the diameter
    // gives 0, a plain sphere.
    straight = std::max(std::fabs(height) * s[axis] - 2 * r, 0.0f);
}

std::unique_ptr<btCollisionShape> CapsuleCollider::makeShape(const Vec3& scale, bool) const {
    if (direction < 0 || direction > 2)
        Log::write("capsule direction " + std::to_string(direction) + " is not 0, 1 or 2; using 1 (y)", this);
    float r = 0, straight = 0;
    dimensions(scale, r, straight);
    switch (direction) {
        case 0:
            return std::make_unique<btCapsuleShapeX>(r, straight);
        case 2:
            return std::make_unique<btCapsuleShapeZ>(r, straight);
        default:
            return std::make_unique<btCapsuleShape>(r, straight);
    }
}

float CapsuleCollider::volume(const Vec3& scale) const {
    float r = 0, straight = 0;
    dimensions(scale, r, straight);
    const float pi = 3.14159265f;
    return pi * r * r * straight + 4.0f / 3.0f * pi * r * r * r;
}

void CapsuleCollider::reflect(TypeBuilder<CapsuleCollider>& t) {
    t.field("center", &CapsuleCollider::center);
    t.field("radius", &CapsuleCollider::radius);
    t.field("height", &CapsuleCollider::height);
    t.field("direction", &CapsuleCollider::direction);
}

}  // namespace hl
