#pragma once
#include <algorithm>

#include "engine/math/Vec2.h"

namespace hl {

// An axis-aligned rectangle. On screen the unit is the pixel and the origin
// is the bottom-left corner with y growing upwards, the same convention as
// Input's touches, so a touch position can be tested against a rectangle
// without conversion. The windowed app flips y once when it draws.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}

    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges are inside on the low side and outside on the high side, so two
    // rectangles that share an edge never both claim a point on it.
    constexpr bool contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    constexpr bool empty() const { return !(width > 0) || !(height > 0); }
    constexpr bool operator==(const Rect&) const = default;

    // The rectangle spanned by two corners in any order.
    static Rect fromCorners(Vec2 a, Vec2 b) {
        float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
        return {x0, y0, std::max(a.x, b.x) - x0, std::max(a.y, b.y) - y0};
    }
};

}  // namespace hl
