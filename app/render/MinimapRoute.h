#pragma once
#include <imgui.h>

#include <algorithm>
#include <vector>

#include "engine/math/Vec2.h"

namespace hl {

// The guided route on the minimap: a bright line over the roads from the
// truck to where it is going, with a darker edge so it reads on the grey
// streets and the green ground alike. `toScreen` maps the ground (x, z) to
// draw-list pixels; `unit` is a hundredth of the map's shorter side and
// `perMetre` the map's pixels to a metre: the line is half a street wide,
// and never thinner than the map's own strokes.
template <class ToScreen>
void drawMinimapRoute(ImDrawList& list, const std::vector<Vec2>& route, ToScreen&& toScreen, float unit,
                      float perMetre) {
    if (route.size() < 2) return;
    std::vector<ImVec2> pts;
    pts.reserve(route.size());
    for (Vec2 p : route) pts.push_back(toScreen(p));
    const float w = std::max({2.5f, 1.6f * unit, 4.0f * perMetre});
    list.AddPolyline(pts.data(), static_cast<int>(pts.size()), IM_COL32(20, 60, 110, 230), 0, w + 2.0f);
    list.AddPolyline(pts.data(), static_cast<int>(pts.size()), IM_COL32(64, 170, 255, 255), 0, w);
    list.AddCircleFilled(pts.back(), w * 1.4f, IM_COL32(64, 170, 255, 255));
}

}  // namespace hl
