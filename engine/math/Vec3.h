/*
 * Three-component float arithmetic for points, directions and scales. Lengths, distances and
 * normalizing all rest on dot(). The compound operators change the vector in place, while the
 * plain ones return a new value. The named axes set x right, y up and z forward.
 */
#pragma once
#include <algorithm>
#include <cmath>

namespace hl {

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    constexpr Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(const Vec3& o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vec3& operator-=(const Vec3& o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    Vec3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    constexpr bool operator==(const Vec3&) const = default;

    constexpr float dot(const Vec3& o) const { return x * o.x + y * o.y + z * o.z; }
    // The order of operands sets the sign: up().cross(forward()) is right(), and swapping them
    // gives its negative.
    constexpr Vec3 cross(const Vec3& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
    constexpr Vec3 scaled(const Vec3& o) const { return {x * o.x, y * o.y, z * o.z}; }
    float length() const { return std::sqrt(dot(*this)); }
    constexpr float lengthSquared() const { return dot(*this); }
    // A length of 1e-8 or less yields the zero vector, not a unit one, so callers that need a
    // direction must test for it, as Quat::lookRotation does.
    Vec3 normalized() const {
        float l = length();
        return l > 1e-8f ? *this / l : Vec3{};
    }
    static float distance(const Vec3& a, const Vec3& b) { return (a - b).length(); }
    // t is not clamped: going from 2 to 4 with t = 1.5 gives 5.
    static Vec3 lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }

    static constexpr Vec3 zero() { return {0, 0, 0}; }
    static constexpr Vec3 one() { return {1, 1, 1}; }
    static constexpr Vec3 up() { return {0, 1, 0}; }
    static constexpr Vec3 forward() { return {0, 0, 1}; }
    static constexpr Vec3 right() { return {1, 0, 0}; }
};

inline constexpr Vec3 operator*(float s, const Vec3& v) { return v * s; }

}  // namespace hl
