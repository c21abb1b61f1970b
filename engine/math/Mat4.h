#pragma once
#include <cmath>

#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace hl {

// A 4x4 matrix for the renderer and for screen/world conversions. Stored
// column by column, so data() can go straight to the graphics driver.
// Points are columns: M * p, and (A * B) * p == A * (B * p).
//
// Spaces: the world is left-handed, y up, z forward; view space is the
// camera's own (it looks along +z); clip space is the graphics driver's
// (x right, y up, depth -1 at the near plane and +1 at the far plane).
struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    constexpr float& at(int row, int col) { return m[col * 4 + row]; }
    constexpr float at(int row, int col) const { return m[col * 4 + row]; }
    const float* data() const { return m; }

    static constexpr Mat4 identity() { return {}; }

    constexpr Mat4 operator*(const Mat4& o) const {
        Mat4 r;
        for (int c = 0; c < 4; ++c)
            for (int row = 0; row < 4; ++row) {
                float s = 0;
                for (int k = 0; k < 4; ++k) s += at(row, k) * o.at(k, c);
                r.at(row, c) = s;
            }
        return r;
    }

    static Mat4 translation(const Vec3& t) {
        Mat4 r;
        r.at(0, 3) = t.x;
        r.at(1, 3) = t.y;
        r.at(2, 3) = t.z;
        return r;
    }

    static Mat4 rotation(const Quat& q0) {
        Quat q = q0.normalized();
        float x = q.x, y = q.y, z = q.z, w = q.w;
        Mat4 r;
        r.at(0, 0) = 1 - 2 * (y * y + z * z);
        r.at(0, 1) = 2 * (x * y - w * z);
        r.at(0, 2) = 2 * (x * z + w * y);
        r.at(1, 0) = 2 * (x * y + w * z);
        r.at(1, 1) = 1 - 2 * (x * x + z * z);
        r.at(1, 2) = 2 * (y * z - w * x);
        r.at(2, 0) = 2 * (x * z - w * y);
        r.at(2, 1) = 2 * (y * z + w * x);
        r.at(2, 2) = 1 - 2 * (x * x + y * y);
        return r;
    }

    static Mat4 scale(const Vec3& s) {
        Mat4 r;
        r.at(0, 0) = s.x;
        r.at(1, 1) = s.y;
        r.at(2, 2) = s.z;
        return r;
    }

    // Translation * rotation * scale: the pose of a transform.
    static Mat4 trs(const Vec3& t, const Quat& q, const Vec3& s) {
        Mat4 r = rotation(q);
        for (int c = 0; c < 3; ++c) {
            float k = c == 0 ? s.x : (c == 1 ? s.y : s.z);
            for (int row = 0; row < 3; ++row) r.at(row, c) *= k;
        }
        r.at(0, 3) = t.x;
        r.at(1, 3) = t.y;
        r.at(2, 3) = t.z;
        return r;
    }

    // The inverse of a pose without scale (a camera's): the transposed
    // rotation and the translation taken back through it. Exact and cheap.
    static Mat4 rigidInverse(const Vec3& t, const Quat& q) {
        Mat4 r = rotation(q.inverse());
        Vec3 back = q.inverse() * -t;
        r.at(0, 3) = back.x;
        r.at(1, 3) = back.y;
        r.at(2, 3) = back.z;
        return r;
    }

    // The view matrix of an eye at `eye` looking at `target`.
    static Mat4 lookAt(const Vec3& eye, const Vec3& target, const Vec3& up = Vec3::up()) {
        return rigidInverse(eye, Quat::lookRotation(target - eye, up));
    }

    // Perspective projection of the camera's view space (looking along +z)
    // to clip space. The vertical field of view is in degrees.
    static Mat4 perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane) {
        float f = 1.0f / std::tan(fovYDegrees * 0.5f * Quat::kDegToRad);
        Mat4 r;
        r.at(0, 0) = f / aspect;
        r.at(1, 1) = f;
        r.at(2, 2) = (farPlane + nearPlane) / (farPlane - nearPlane);
        r.at(2, 3) = -2.0f * farPlane * nearPlane / (farPlane - nearPlane);
        r.at(3, 2) = 1;
        r.at(3, 3) = 0;
        return r;
    }

    // A point through the matrix, divided by w (the projected point for a
    // projection matrix). A point with w == 0 (on the eye plane) comes back
    // undivided.
    Vec3 transformPoint(const Vec3& p) const {
        float x = at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3);
        float y = at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3);
        float z = at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3);
        float w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
        if (w != 0 && w != 1) return {x / w, y / w, z / w};
        return {x, y, z};
    }

    // A direction through the matrix (no translation).
    Vec3 transformVector(const Vec3& v) const {
        return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z, at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z,
                at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z};
    }

    // The general inverse. A singular matrix (a zero scale) has none: the
    // result is the identity and `ok` (when given) is false.
    Mat4 inverse(bool* ok = nullptr) const;
};

inline Mat4 Mat4::inverse(bool* ok) const {
    // Cofactor expansion over 2x2 sub-determinants.
    const float* a = m;
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] -
              a[8] * a[2] * a[5];
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    if (!(std::fabs(det) > 1e-12f) || !std::isfinite(det)) {
        if (ok) *ok = false;
        return {};
    }
    Mat4 r;
    for (int i = 0; i < 16; ++i) r.m[i] = inv[i] / det;
    if (ok) *ok = true;
    return r;
}

}  // namespace hl
