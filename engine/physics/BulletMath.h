#pragma once
// Conversions between the engine's math types and Bullet's. Both store x, y, z
// (and w) in the same order and rotate vectors by the same quaternion product,
// so values pass through unchanged: the world's left-handed convention lives
// in how the game reads the axes, not in the numbers Bullet integrates.
#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace hl {

inline btVector3 toBullet(const Vec3& v) { return {v.x, v.y, v.z}; }
inline btQuaternion toBullet(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline btTransform toBullet(const Vec3& p, const Quat& q) { return btTransform(toBullet(q), toBullet(p)); }

inline Vec3 fromBullet(const btVector3& v) {
    return {static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z())};
}
inline Quat fromBullet(const btQuaternion& q) {
    return {static_cast<float>(q.x()), static_cast<float>(q.y()), static_cast<float>(q.z()), static_cast<float>(q.w())};
}

}  // namespace hl
