#pragma once
// Ground-plane helpers for the road network. The plane is the world's x-z
// plane seen from above: Vec2.x is world x, Vec2.y is world z.
#include <cmath>

#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"

namespace hl::plane {

inline float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
// Positive when b lies to the left of a (counter-clockwise seen from above).
inline float cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
inline Vec2 normalized(Vec2 v) {
    float l = v.length();
    return l > 1e-6f ? v * (1.0f / l) : Vec2{};
}
// The right-hand side of a direction, for a driver looking along it. World
// x is to the right of world z, so "right" of (x, z) is (z, -x).
inline Vec2 rightOf(Vec2 d) { return {d.y, -d.x}; }
inline float distance(Vec2 a, Vec2 b) { return (a - b).length(); }
inline Vec2 ground(const Vec3& p) { return {p.x, p.z}; }
inline Vec2 lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }

// The point of segment ab nearest to p, as the fraction along ab.
inline float projectOnSegment(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 ab = b - a;
    float l2 = dot(ab, ab);
    if (l2 <= 1e-12f) return 0.0f;
    float t = dot(p - a, ab) / l2;
    return t < 0 ? 0.0f : (t > 1 ? 1.0f : t);
}

}  // namespace hl::plane
