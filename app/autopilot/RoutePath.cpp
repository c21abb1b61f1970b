/*
 * Turns a planned list of lanes into evenly spaced samples, each with a point, a curvature and a
 * speed in km/h. The constructor cuts the lanes to the part driven, rounds the junctions,
 * resamples the line and then works out speeds, with a last pass from the end backwards for
 * braking. The queries rely on the even spacing to find a sample by division. A route that was not
 * found leaves no samples, and the queries then return zeros.
 */
#include "app/autopilot/RoutePath.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/autopilot/PlaneMath.h"

namespace hl {
namespace {

// The driven part of one lane, with its speed cap in km/h.
struct Piece {
    std::vector<Vec2> points;
    float limit = 0;
};

float polyLength(const std::vector<Vec2>& pts) {
    float len = 0;
    for (size_t i = 1; i < pts.size(); ++i) len += plane::distance(pts[i - 1], pts[i]);
    return len;
}

// The part of a lane between two arc lengths.
std::vector<Vec2> slice(const RoadGraph& g, int lane, float s0, float s1) {
    const RoadGraph::Lane& l = g.lane(lane);
    // The two ends are interpolated, and only points strictly between them are copied, so a cut
    // that falls on a lane point does not repeat it.
    std::vector<Vec2> out{g.pointAt(lane, s0)};
    for (size_t k = 0; k < l.points.size(); ++k)
        if (l.along[k] > s0 && l.along[k] < s1) out.push_back(l.points[k]);
    out.push_back(g.pointAt(lane, s1));
    return out;
}

// Removes `cut` metres from the end (or the start) of a polyline, keeping at
// least a stub, and returns the cut point.
Vec2 trimEnd(std::vector<Vec2>& pts, float cut) {
    // Points at 0, 4 and 10 m with a cut of 8: the last 6 m go whole, leaving 2 to cut from the 4
    // m segment, so the line now ends at 2.
    while (pts.size() >= 2 && cut > 0) {
        Vec2 a = pts[pts.size() - 2], b = pts.back();
        float seg = plane::distance(a, b);
        if (seg > cut) {
            pts.back() = plane::lerp(b, a, cut / seg);
            return pts.back();
        }
        cut -= seg;
        // Keeps two points even when the cut uses up the line; both then lie at the same place and
        // give no direction.
        if (pts.size() == 2) {
            pts.back() = a;
            break;
        }
        pts.pop_back();
    }
    return pts.back();
}
Vec2 trimStart(std::vector<Vec2>& pts, float cut) {
    std::reverse(pts.begin(), pts.end());
    Vec2 p = trimEnd(pts, cut);
    std::reverse(pts.begin(), pts.end());
    return p;
}

Vec2 endDirection(const std::vector<Vec2>& pts) { return plane::normalized(pts.back() - pts[pts.size() - 2]); }
Vec2 startDirection(const std::vector<Vec2>& pts) { return plane::normalized(pts[1] - pts[0]); }

}  // namespace

RoutePath::RoutePath(const RoadGraph& graph, const Route& route, const Limits& lim, const Vec2* end) {
    if (!route.found || route.lanes.empty()) return;
    auto capped = [&](float posted) { return std::min(lim.maxSpeed, posted - lim.postedMargin); };

    std::vector<Piece> pieces;
    for (size_t i = 0; i < route.lanes.size(); ++i) {
        int lane = route.lanes[i];
        // Only the first lane starts part way along and only the last one stops short; those
        // between are driven whole.
        float s0 = i == 0 ? route.start.s : 0.0f;
        float s1 = i + 1 == route.lanes.size() ? route.goal.s : graph.lane(lane).length;
        Piece p;
        p.points = slice(graph, lane, s0, s1);
        p.limit = capped(graph.lane(lane).speedLimit);
        pieces.push_back(std::move(p));
    }
    // A target off the lane is reached by a straight last stretch under the last lane's limit.
    if (end && plane::distance(*end, route.goal.point) > 0.5f) pieces.back().points.push_back(*end);

    // Join the pieces: through a junction, a curve from `cornerCut` before it
    // to `cornerCut` after, bent at the crossing of the two lane lines.
    std::vector<Vec2> line;
    std::vector<float> lineLimit;
    // Adds point and limit together, so the two lists stay the same length, and skips points that
    // would make a segment without length.
    auto append = [&](const std::vector<Vec2>& pts, float limit) {
        for (Vec2 p : pts) {
            if (!line.empty() && plane::distance(line.back(), p) < 1e-3f) continue;
            line.push_back(p);
            lineLimit.push_back(limit);
        }
    };
    for (size_t i = 0; i < pieces.size(); ++i) {
        Piece& cur = pieces[i];
        if (i + 1 < pieces.size()) {
            Piece& next = pieces[i + 1];
            float cut = lim.cornerCut;
            float curLen = polyLength(cur.points), nextLen = polyLength(next.points);
            // A lane between two junctions is trimmed at both ends, so each trim takes at most 45%
            // of what is there; the first and last lanes are trimmed once and may give 90%. With a
            // cornerCut of 12, a 20 m middle lane loses 9 m at its start, then 4.95 of the
            // remaining 11 at its end.
            float cutA = std::min(cut, curLen * (i == 0 ? 0.9f : 0.45f));
            float cutB = std::min(cut, nextLen * (i + 2 == pieces.size() ? 0.9f : 0.45f));
            if (cur.points.size() >= 2 && next.points.size() >= 2) {
                // Read before trimming, which can leave a stub without a direction.
                Vec2 dA = endDirection(cur.points), dB = startDirection(next.points);
                Vec2 p0 = trimEnd(cur.points, cutA);
                Vec2 p2 = trimStart(next.points, cutB);
                append(cur.points, cur.limit);
                Vec2 p1 = plane::lerp(p0, p2, 0.5f);
                // The sine of the turn. Under 0.15, about 9 degrees, the lines are almost parallel
                // and cross far off or nowhere, so the midpoint serves as the bend.
                float den = plane::cross(dA, dB);
                if (std::fabs(den) > 0.15f) {
                    // Metres from p0 along dA to the crossing: going (1,0) then (0,1), from p0
                    // (0,0) to p2 (6,6), den is 1 and t is 6, which puts the bend at (6,0). A
                    // crossing behind p0 or too far ahead is refused.
                    float t = plane::cross(p2 - p0, dB) / den;
                    if (t > 0 && t < 3 * cut) p1 = p0 + dA * t;
                }
                float limit = std::min(cur.limit, next.limit);
                // A quadratic Bezier curve. Its ends are left out: p0 was just appended with this
                // piece, and p2 comes as the first point of the next.
                for (int k = 1; k < 12; ++k) {
                    float t = k / 12.0f;
                    Vec2 q = p0 * ((1 - t) * (1 - t)) + p1 * (2 * (1 - t) * t) + p2 * (t * t);
                    append({q}, limit);
                }
                continue;
            }
        }
        append(cur.points, cur.limit);
    }
    if (line.size() < 2) return;

    // Resample every metre.
    float total = polyLength(line);
    // The step is stretched to fit a whole number of intervals: 10.4 m gives 12 samples 0.945 m
    // apart. indexAt() depends on this even spacing.
    int count = std::max(2, static_cast<int>(std::ceil(total)) + 1);
    float step = total / static_cast<float>(count - 1);
    samples_.reserve(static_cast<size_t>(count));
    size_t seg = 0;
    float segStart = 0;
    for (int i = 0; i < count; ++i) {
        float s = std::min(total, step * static_cast<float>(i));
        // s only grows, so the segment never has to move back and one pass over the line is
        // enough. Stopping at the last segment keeps seg + 1 in range.
        while (seg + 2 < line.size() && segStart + plane::distance(line[seg], line[seg + 1]) < s) {
            segStart += plane::distance(line[seg], line[seg + 1]);
            ++seg;
        }
        float segLen = plane::distance(line[seg], line[seg + 1]);
        float t = segLen > 0 ? std::clamp((s - segStart) / segLen, 0.0f, 1.0f) : 0.0f;
        Sample smp;
        smp.point = plane::lerp(line[seg], line[seg + 1], t);
        smp.s = s;
        smp.limit = t < 0.5f ? lineLimit[seg] : lineLimit[seg + 1];
        samples_.push_back(smp);
    }

    // Curvature over a few metres either side, so single kinks do not count double.
    const int n = static_cast<int>(samples_.size());
    const int w = 3;
    for (int i = 0; i < n; ++i) {
        int a = std::max(0, i - w), b = std::min(n - 1, i + w);
        if (a == i || b == i) continue;
        Vec2 d1 = plane::normalized(samples_[i].point - samples_[a].point);
        Vec2 d2 = plane::normalized(samples_[b].point - samples_[i].point);
        float ang = std::atan2(std::fabs(plane::cross(d1, d2)), plane::dot(d1, d2));
        float len = samples_[b].s - samples_[a].s;
        // The two chords differ in direction by the turn over half the span, hence the 2. On a
        // circle of 10 m radius they turn about 0.3 over 6 m, giving 0.1, which is 1/10.
        samples_[i].curvature = len > 0 ? 2.0f * ang / len : 0.0f;
    }

    // Speeds: the limit, the corner, then braking in time for what comes and
    // for the stop at the end.
    for (Sample& s : samples_) {
        float v = s.limit;
        // The speed at which v² times curvature equals lateralAccel: 2 m/s² at a curvature of 0.05
        // gives 6.3 m/s, or 22.8 km/h. Nearly straight samples skip the division.
        if (s.curvature > 1e-4f) v = std::min(v, std::sqrt(lim.lateralAccel / s.curvature) * 3.6f);
        // The floor keeps tight corners from slowing the plan to a crawl, but does not lift it
        // over the limit.
        s.speed = std::max(std::min(lim.minSpeed, s.limit), v);
    }
    samples_.back().speed = 0;
    // Goes backwards because each speed depends on the one after it, already final. With braking
    // at 2 m/s² and 1 m steps, the stop allows 7.2 km/h one sample earlier and 10.2 two earlier.
    for (int i = n - 2; i >= 0; --i) {
        float ds = samples_[i + 1].s - samples_[i].s;
        float next = samples_[i + 1].speed / 3.6f;
        float reach = std::sqrt(next * next + 2 * lim.braking * ds) * 3.6f;
        samples_[i].speed = std::min(samples_[i].speed, reach);
    }
}

int RoutePath::indexAt(float s) const {
    if (samples_.size() < 2) return 0;
    float step = samples_.back().s / static_cast<float>(samples_.size() - 1);
    int i = step > 0 ? static_cast<int>(s / step) : 0;
    // Stops at the last but one sample, so callers can read the one after it as well.
    return std::clamp(i, 0, static_cast<int>(samples_.size()) - 2);
}

Vec2 RoutePath::pointAt(float s) const {
    if (samples_.empty()) return {};
    if (samples_.size() == 1) return samples_[0].point;
    s = std::clamp(s, 0.0f, length());
    int i = indexAt(s);
    const Sample& a = samples_[static_cast<size_t>(i)];
    const Sample& b = samples_[static_cast<size_t>(i) + 1];
    float t = b.s > a.s ? (s - a.s) / (b.s - a.s) : 0.0f;
    return plane::lerp(a.point, b.point, std::clamp(t, 0.0f, 1.0f));
}

float RoutePath::speedAt(float s) const {
    if (samples_.empty()) return 0;
    int i = indexAt(std::clamp(s, 0.0f, length()));
    // The slower end of the interval, so braking is not begun late; within the last interval this
    // is 0.
    return std::min(samples_[static_cast<size_t>(i)].speed, samples_[static_cast<size_t>(i) + 1].speed);
}

float RoutePath::limitAt(float s) const {
    if (samples_.empty()) return 0;
    return samples_[static_cast<size_t>(indexAt(std::clamp(s, 0.0f, length())))].limit;
}

// Searches only from 5 m behind the hint to `window` ahead of it, so where the route passes close
// to itself the result does not jump to another stretch.
float RoutePath::project(Vec2 p, float hint, float window) const {
    if (samples_.size() < 2) return 0;
    int a = indexAt(std::max(0.0f, hint - 5.0f));
    int b = indexAt(std::min(length(), hint + window)) + 1;
    float bestD = std::numeric_limits<float>::infinity(), bestS = hint;
    for (int i = a; i < b; ++i) {
        const Sample& s0 = samples_[static_cast<size_t>(i)];
        const Sample& s1 = samples_[static_cast<size_t>(i) + 1];
        float t = plane::projectOnSegment(p, s0.point, s1.point);
        float d = plane::distance(p, plane::lerp(s0.point, s1.point, t));
        // On equal distances the earlier place on the path is kept.
        if (d < bestD) {
            bestD = d;
            bestS = s0.s + t * (s1.s - s0.s);
        }
    }
    return bestS;
}

}  // namespace hl
