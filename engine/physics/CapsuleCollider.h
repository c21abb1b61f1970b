#pragma once
#include "engine/physics/Collider.h"

namespace hl {

// A capsule along one local axis (direction 0 = x, 1 = y, 2 = z); height is
// the full length including both caps.
class CapsuleCollider : public Collider {
public:
    Vec3 center{};
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;

    std::unique_ptr<btCollisionShape> makeShape(const Vec3& scale, bool movable) const override;
    float volume(const Vec3& scale) const override;
    Vec3 localCenter() const override { return center; }

    static void reflect(TypeBuilder<CapsuleCollider>& t);

private:
    // Radius and length of the straight part at the given scale.
    void dimensions(const Vec3& scale, float& r, float& straight) const;
};

}  // namespace hl
