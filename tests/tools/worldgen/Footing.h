#pragma once
#include <algorithm>
#include <cmath>
#include <utility>

#include "tools/worldgen/WorldLayout.h"

namespace hl::footing {

// The lowest and the highest ground under a piece's footprint, turned by its
// yaw: read on a close lattice over the whole of it, its corners included.
// A thing stands on the ground when its foot is nowhere above this lowest
// ground and at most WorldLayout::kFootSink under it (a building) or on it
// (anything else).
inline std::pair<float, float> groundUnder(const WorldLayout& w, const WorldLayout::Piece& p) {
    const float a = p.yaw * 3.14159265f / 180.0f;
    const Vec2 ax{std::cos(a), -std::sin(a)}, az{std::sin(a), std::cos(a)};
    const Vec2 c{p.center.x, p.center.z};
    const int n = 16;
    float lo = INFINITY, hi = -INFINITY;
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j) {
            const float s = static_cast<float>(i) / n - 0.5f, t = static_cast<float>(j) / n - 0.5f;
            const float g = w.groundHeight(c + ax * (s * p.size.x) + az * (t * p.size.z));
            lo = std::min(lo, g);
            hi = std::max(hi, g);
        }
    return {lo, hi};
}

}  // namespace hl::footing
