/*
 * Quaternion arithmetic for orientations: builders from an axis and angle, from Euler degrees or
 * from a viewing direction, the way back to degrees, blending and comparison. Products read right
 * to left, so in a * b the rotation b acts first. The vector product and inverse() count on unit
 * length without checking it; normalized() restores it.
 */
#pragma once
#include <cmath>

#include "engine/math/Vec3.h"

namespace hl {

// Rotation as a unit quaternion. The world is left-handed with y up and z
// forward; Euler angles are in degrees, applied z, then x, then y, which is
// what a driving game wants: yaw is the last rotation.
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;

    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quat identity() { return {}; }

    // The axis may have any length above 1e-8, since it is normalized here. 90 degrees about up
    // gives (0, 0.7071, 0, 0.7071).
    static Quat angleAxis(float degrees, const Vec3& axis) {
        Vec3 a = axis.normalized();
        float half = degrees * 0.5f * kDegToRad;
        float s = std::sin(half);
        return {a.x * s, a.y * s, a.z * s, std::cos(half)};
    }

    static Quat euler(float ex, float ey, float ez) {
        return angleAxis(ey, Vec3::up()) * angleAxis(ex, Vec3::right()) * angleAxis(ez, Vec3::forward());
    }
    static Quat euler(const Vec3& e) { return euler(e.x, e.y, e.z); }

    // Degrees in [0, 360), as the inverse of euler().
    Vec3 eulerAngles() const {
        // Rotation matrix entries of q = Ry * Rx * Rz.
        float m12 = 2 * (y * z - w * x);  // -sin(ex)
        float sx = -m12;
        // Rounding can push the sine just past 1, where asin would return NaN.
        sx = sx > 1 ? 1 : (sx < -1 ? -1 : sx);
        float ex = std::asin(sx);
        float ey, ez;
        // Within about 0.8 degrees of x = +-90, y and z turn about the same axis and cannot be
        // told apart. The other branch gives the whole turn to y and sets z to 0.
        if (std::fabs(sx) < 0.9999f) {
            ey = std::atan2(2 * (x * z + w * y), 1 - 2 * (x * x + y * y));
            ez = std::atan2(2 * (x * y + w * z), 1 - 2 * (x * x + z * z));
        } else {
            ey = std::atan2(-2 * (x * z - w * y), 1 - 2 * (y * y + z * z));
            ez = 0;
        }
        // fmod keeps the sign, so -30 becomes 330. A tiny negative such as -0.0001 would land on
        // 359.9999 and is snapped to 0.
        auto wrap = [](float r) {
            float d = r * kRadToDeg;
            d = std::fmod(d, 360.0f);
            if (d < 0) d += 360.0f;
            if (d >= 359.9995f) d = 0;
            return d;
        };
        return {wrap(ex), wrap(ey), wrap(ez)};
    }

    constexpr Quat operator*(const Quat& q) const {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
                w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
    }

    // Expands q * v * inverse(q) into two cross products; at any length but 1 the result is also
    // distorted.
    constexpr Vec3 operator*(const Vec3& v) const {
        Vec3 u{x, y, z};
        Vec3 t = u.cross(v) * 2.0f;
        return v + t * w + u.cross(t);
    }

    constexpr Quat inverse() const { return {-x, -y, -z, w}; }

    Quat normalized() const {
        float l = std::sqrt(x * x + y * y + z * z + w * w);
        return l > 1e-8f ? Quat{x / l, y / l, z / l, w / l} : Quat{};
    }

    constexpr float dot(const Quat& q) const { return x * q.x + y * q.y + z * q.z + w * q.w; }

    // Rotation that looks along forward with the given up direction.
    static Quat lookRotation(const Vec3& forward, const Vec3& up = Vec3::up()) {
        Vec3 f = forward.normalized();
        if (f.lengthSquared() < 1e-12f) return identity();
        Vec3 r = up.cross(f);
        // Forward is parallel to up, so the cross product vanishes and x serves as the right axis.
        if (r.lengthSquared() < 1e-12f) r = Vec3::right();
        r = r.normalized();
        Vec3 u = f.cross(r);
        // Columns of the rotation matrix: r, u, f.
        float m00 = r.x, m01 = u.x, m02 = f.x;
        float m10 = r.y, m11 = u.y, m12 = f.y;
        float m20 = r.z, m21 = u.z, m22 = f.z;
        float trace = m00 + m11 + m22;
        Quat q;
        // Each branch divides by four times a component that is well away from zero. A half turn
        // about y has trace -1 and m11 = 1, so the third branch gets s = 4 and y = 1.
        if (trace > 0) {
            float s = std::sqrt(trace + 1.0f) * 2;
            q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
        } else if (m00 > m11 && m00 > m22) {
            float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
            q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
        } else if (m11 > m22) {
            float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
            q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
        } else {
            float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
            q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
        }
        return q.normalized();
    }

    static Quat slerp(Quat a, Quat b, float t) {
        float d = a.dot(b);
        // q and -q are the same rotation; flipping one takes the shorter way round.
        if (d < 0) {
            b = {-b.x, -b.y, -b.z, -b.w};
            d = -d;
        }
        // Here sin(th) nears zero and a dot product rounded above 1 would break acos, so a
        // normalized straight blend replaces the arc.
        if (d > 0.9995f) {
            return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
                .normalized();
        }
        float th = std::acos(d);
        float s = std::sin(th);
        float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
        return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
    }

    // Degrees between two rotations; atan2 keeps small angles exact.
    static float angle(const Quat& a, const Quat& b) {
        Quat d = a.inverse() * b;
        float v = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        // Ignoring the sign of w keeps the result within 0 to 180.
        return 2.0f * std::atan2(v, std::fabs(d.w)) * kRadToDeg;
    }

    static constexpr float kDegToRad = 0.017453292519943295f;
    static constexpr float kRadToDeg = 57.29577951308232f;
};

}  // namespace hl
