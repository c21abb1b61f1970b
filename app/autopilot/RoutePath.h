#pragma once
#include <vector>

#include "app/autopilot/RoadGraph.h"
#include "app/autopilot/RoutePlanner.h"

namespace hl {

// The line a driver follows along a route: the lane centre lines joined by
// curves through the junctions, sampled every metre, with the speed allowed
// at each sample (the posted limit, a corner's grip, the stop at the end).
class RoutePath {
public:
    struct Limits {
        float maxSpeed = 58;        // km/h, never above, whatever is posted
        float postedMargin = 2;     // km/h kept below a posted limit
        float lateralAccel = 1.6f;  // m/s^2 allowed in a corner
        float braking = 1.8f;       // m/s^2 planned when slowing down
        float cornerCut = 14;       // m before and after a junction where the curve starts
        float minSpeed = 8;         // km/h, the slowest a corner is planned for
    };
    struct Sample {
        Vec2 point;
        float s = 0;          // metres from the start
        float limit = 0;      // km/h posted here, margin taken off
        float curvature = 0;  // 1/m, unsigned
        float speed = 0;      // km/h planned
    };

    RoutePath() = default;
    // `end` is appended when it lies off the goal lane (a trigger beside it).
    RoutePath(const RoadGraph& graph, const Route& route, const Limits& limits, const Vec2* end = nullptr);

    bool empty() const { return samples_.size() < 2; }
    float length() const { return samples_.empty() ? 0.0f : samples_.back().s; }
    const std::vector<Sample>& samples() const { return samples_; }

    Vec2 pointAt(float s) const;
    float speedAt(float s) const;
    float limitAt(float s) const;
    // The arc length of the point nearest p, searched from `hint` to `hint`
    // + `window` metres so that a route crossing itself is not confused.
    float project(Vec2 p, float hint, float window = 40) const;

private:
    int indexAt(float s) const;
    std::vector<Sample> samples_;
};

}  // namespace hl
