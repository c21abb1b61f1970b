/*
 * Checks the listed nodes and lanes and turns them into lookup tables for driving. The constructor
 * does all the building: it drops repeated points, sums arc lengths, boxes each lane, fills a grid
 * and pairs opposite lanes, and the queries only read the result. Most queries take a lane index
 * and a distance along it, find the segment by binary search and interpolate. nearest() goes the
 * other way, from a map point to a lane and distance, using the boxes to skip lanes, while
 * lanesMeeting() uses the grid to find the lanes near a box.
 */
#include "app/autopilot/RoadGraph.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/autopilot/PlaneMath.h"
#include "engine/core/ConfigError.h"

namespace hl {
namespace {
bool finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
}  // namespace

RoadGraph::RoadGraph(const std::vector<RoadNode>& nodes, const std::vector<RoadLane>& lanes)
    : nodes_(nodes), out_(nodes.size()) {
    // Shared by all graphs and raised before use, so the first serial is 1 and 0 can stand for no
    // graph.
    static uint64_t made = 0;
    serial_ = ++made;
    for (size_t i = 0; i < nodes_.size(); ++i)
        if (!finite(nodes_[i].position))
            throw ConfigError("road node " + std::to_string(i) + ": position is not a number");
    const int n = static_cast<int>(nodes_.size());
    lanes_.reserve(lanes.size());
    for (size_t i = 0; i < lanes.size(); ++i) {
        const RoadLane& in = lanes[i];
        std::string what = "road lane " + std::to_string(i) + ": ";
        if (in.from < 0 || in.from >= n || in.to < 0 || in.to >= n)
            throw ConfigError(what + "node " + std::to_string(in.from < 0 || in.from >= n ? in.from : in.to) +
                              " outside the " + std::to_string(n) + " nodes");
        if (in.from == in.to) throw ConfigError(what + "starts and ends at the same node");
        // Written as a negated test so that NaN fails it too; infinity needs the second check.
        if (!(in.speedLimit > 0) || !std::isfinite(in.speedLimit))
            throw ConfigError(what + "speed limit must be positive");
        Lane l;
        l.from = in.from;
        l.to = in.to;
        l.speedLimit = in.speedLimit;
        for (Vec2 p : in.points) {
            if (!finite(p)) throw ConfigError(what + "a point is not a number");
            // Measured from the last point kept, not the last one listed: points at 0, 0.0005 and
            // 0.002 m keep the first and third. Every segment so has a length to divide by and a
            // direction.
            if (!l.points.empty() && plane::distance(l.points.back(), p) < 1e-3f) continue;
            l.points.push_back(p);
        }
        if (l.points.size() < 2) throw ConfigError(what + "needs at least two distinct points");
        // Points (0,0), (30,0), (30,40) give 0, 30, 70, and the last entry is the lane's length.
        l.along.push_back(0);
        for (size_t k = 1; k < l.points.size(); ++k)
            l.along.push_back(l.along.back() + plane::distance(l.points[k - 1], l.points[k]));
        l.length = l.along.back();
        // A bad lane throws instead of being skipped, so the index in the input is also the index
        // in lanes_ and bounds_.
        out_[static_cast<size_t>(l.from)].push_back(static_cast<int>(i));
        lanes_.push_back(std::move(l));
    }
    bounds_.reserve(lanes_.size());
    for (const Lane& l : lanes_) {
        // Starts from a point of the lane, as a box started at zero would stretch to the map's
        // origin.
        Bounds b{l.points.front(), l.points.front()};
        for (Vec2 p : l.points) {
            b.lo = {std::min(b.lo.x, p.x), std::min(b.lo.y, p.y)};
            b.hi = {std::max(b.hi.x, p.x), std::max(b.hi.y, p.y)};
        }
        bounds_.push_back(b);
    }
    if (!bounds_.empty()) {
        Vec2 lo = bounds_.front().lo, hi = bounds_.front().hi;
        for (const Bounds& b : bounds_) {
            lo = {std::min(lo.x, b.lo.x), std::min(lo.y, b.lo.y)};
            hi = {std::max(hi.x, b.hi.x), std::max(hi.y, b.hi.y)};
        }
        // Cells of a town block or so, never more than a few thousand.
        constexpr float kCell = 100;
        constexpr int kMostAcross = 64;
        // The wider side sets the size once it passes 6400 m: a map 12800 m across gets cells of
        // 200 m.
        cell_ = std::max({kCell, (hi.x - lo.x) / kMostAcross, (hi.y - lo.y) / kMostAcross});
        gridLo_ = lo;
        // The extra column holds lanes lying exactly on the far edge, whose quotient equals the
        // full width in cells.
        columns_ = static_cast<int>((hi.x - lo.x) / cell_) + 1;
        rows_ = static_cast<int>((hi.y - lo.y) / cell_) + 1;
        cells_.assign(static_cast<size_t>(columns_) * static_cast<size_t>(rows_), {});
        // A lane is listed in every cell its box touches, so one lane can turn up several times in
        // a query.
        for (size_t i = 0; i < bounds_.size(); ++i) {
            const Bounds& b = bounds_[i];
            const int x0 = static_cast<int>((b.lo.x - lo.x) / cell_), x1 = static_cast<int>((b.hi.x - lo.x) / cell_);
            const int y0 = static_cast<int>((b.lo.y - lo.y) / cell_), y1 = static_cast<int>((b.hi.y - lo.y) / cell_);
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x)
                    cells_[static_cast<size_t>(y) * static_cast<size_t>(columns_) + static_cast<size_t>(x)].push_back(
                        static_cast<int>(i));
        }
    }
    // Runs after all lanes are stored, since a lane's way back may be listed after it. Where
    // several lead back, the first listed is taken.
    for (Lane& l : lanes_)
        for (int o : out_[static_cast<size_t>(l.to)])
            if (lanes_[static_cast<size_t>(o)].to == l.from) {
                l.reverse = o;
                break;
            }
}

// Finds the first point beyond s and steps back one. With along at 0, 30, 70, s = 30 gives segment
// 1, the one starting there; s = 70 would give 2 and is clamped to 1, so that k + 1 is still a
// point.
int RoadGraph::segmentAt(const Lane& l, float s) const {
    auto it = std::upper_bound(l.along.begin(), l.along.end(), s);
    int k = static_cast<int>(it - l.along.begin()) - 1;
    return std::clamp(k, 0, static_cast<int>(l.points.size()) - 2);
}

Vec2 RoadGraph::pointAt(int lane, float s) const {
    const Lane& l = this->lane(lane);
    // Distances before the start or past the end give the lane's end points.
    s = std::clamp(s, 0.0f, l.length);
    int k = segmentAt(l, s);
    float seg = l.along[k + 1] - l.along[k];
    float t = seg > 0 ? (s - l.along[k]) / seg : 0;
    return plane::lerp(l.points[k], l.points[k + 1], t);
}

Vec2 RoadGraph::pointAt(int lane, float s, Vec2& direction) const {
    const Lane& l = this->lane(lane);
    s = std::clamp(s, 0.0f, l.length);
    int k = segmentAt(l, s);
    // The direction is the segment's own, not blended at bends: exactly on an inner point it is
    // that of the segment after it.
    direction = plane::normalized(l.points[k + 1] - l.points[k]);
    float seg = l.along[k + 1] - l.along[k];
    float t = seg > 0 ? (s - l.along[k]) / seg : 0;
    return plane::lerp(l.points[k], l.points[k + 1], t);
}

Vec2 RoadGraph::directionAt(int lane, float s) const {
    const Lane& l = this->lane(lane);
    int k = segmentAt(l, std::clamp(s, 0.0f, l.length));
    return plane::normalized(l.points[k + 1] - l.points[k]);
}

void RoadGraph::lanesMeeting(Vec2 lo, Vec2 hi, std::vector<int>& out) const {
    out.clear();
    // A box turned inside out, or one with a NaN corner, meets nothing.
    if (cells_.empty() || !(lo.x <= hi.x && lo.y <= hi.y)) return;
    auto clampCell = [](float v, int n) {
        if (!(v > 0)) return 0;  // NaN too
        // Compared as a float before the cast, because converting a value too large for int is
        // undefined. Boxes beyond the grid fall into its edge cells.
        return v >= static_cast<float>(n - 1) ? n - 1 : static_cast<int>(v);
    };
    const int x0 = clampCell((lo.x - gridLo_.x) / cell_, columns_),
              x1 = clampCell((hi.x - gridLo_.x) / cell_, columns_);
    const int y0 = clampCell((lo.y - gridLo_.y) / cell_, rows_), y1 = clampCell((hi.y - gridLo_.y) / cell_, rows_);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            for (int i : cells_[static_cast<size_t>(y) * static_cast<size_t>(columns_) + static_cast<size_t>(x)]) {
                const Bounds& b = bounds_[static_cast<size_t>(i)];
                // Sharing a cell is not enough, as cells are far coarser than boxes. Boxes that
                // only touch count as meeting.
                if (b.lo.x <= hi.x && b.hi.x >= lo.x && b.lo.y <= hi.y && b.hi.y >= lo.y) out.push_back(i);
            }
    // Sorting puts the repeats from neighbouring cells side by side for unique() and gives the
    // ascending order callers are promised.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

RoadGraph::Position RoadGraph::nearest(Vec2 p, Vec2 heading) const {
    Position best;
    float bestScore = std::numeric_limits<float>::infinity();
    Vec2 h = plane::normalized(heading);
    // A normalized heading has length 1, or 0 when none was given, so any threshold between tells
    // them apart.
    bool useHeading = h.length() > 0.5f;
    // A lane's points are no nearer than its bounds, and the heading only
    // adds to a score: a lane whose bounds lie farther than the best score
    // (by more than rounding) cannot win, nor tie, and is passed over.
    constexpr float kRounding = 1e-3f;
    for (size_t i = 0; i < lanes_.size(); ++i) {
        const Bounds& box = bounds_[i];
        const float dx = std::max({0.0f, box.lo.x - p.x, p.x - box.hi.x});
        const float dy = std::max({0.0f, box.lo.y - p.y, p.y - box.hi.y});
        const float reach = bestScore + kRounding;
        // Squared to save a root. Until a first score is found the reach is infinite and no lane
        // is skipped.
        if (dx * dx + dy * dy > reach * reach) continue;
        const Lane& l = lanes_[i];
        for (size_t k = 0; k + 1 < l.points.size(); ++k) {
            Vec2 a = l.points[k], b = l.points[k + 1];
            float t = plane::projectOnSegment(p, a, b);
            Vec2 q = plane::lerp(a, b, t);
            float d = plane::distance(p, q);
            // The score only picks the winner; the distance handed back stays in true metres. A
            // lane 2 m away running against the heading scores 32 and loses to one 6 m away
            // running along it, which scores 6.
            float score = d;
            // A lane across the truck is as good as 15 m farther, one against it 30 m.
            if (useHeading) score += 15.0f * (1.0f - plane::dot(plane::normalized(b - a), h));
            // Strictly less, so on a tie the lane listed first stays.
            if (score < bestScore) {
                bestScore = score;
                best.lane = static_cast<int>(i);
                best.s = l.along[k] + t * (l.along[k + 1] - l.along[k]);
                best.point = q;
                best.distance = d;
            }
        }
    }
    // Still invalid, with lane -1, when the graph has no lanes.
    return best;
}

}  // namespace hl
