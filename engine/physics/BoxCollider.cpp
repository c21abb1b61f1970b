#include "engine/physics/BoxCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/BulletMath.h"

namespace hl {
namespace {
// Bullet keeps a box's margin inside its extents; a margin wider than a thin
// box (a road plate, a kerb) would turn it inside out.
constexpr float kMinHalfExtent = 0.001f;
constexpr float kDefaultMargin = 0.04f;
}  // namespace

std::unique_ptr<btCollisionShape> BoxCollider::makeShape(const Vec3& scale, bool) const {
    Vec3 half{std::max(std::fabs(size.x * scale.x) * 0.5f, kMinHalfExtent),
              std::max(std::fabs(size.y * scale.y) * 0.5f, kMinHalfExtent),
              std::max(std::fabs(size.z * scale.z) * 0.5f, kMinHalfExtent)};
    auto box = std::make_unique<btBoxShape>(toBullet(half));
    float thinnest = std::min({half.x, half.y, half.z});
    box->setMargin(std::min(kDefaultMargin, thinnest * 0.2f));
    return box;
}

float BoxCollider::volume(const Vec3& scale) const {
    return std::fabs(size.x * scale.x * size.y * scale.y * size.z * scale.z);
}

void BoxCollider::reflect(TypeBuilder<BoxCollider>& t) {
    t.field("center", &BoxCollider::center);
    t.field("size", &BoxCollider::size);
}

}  // namespace hl
