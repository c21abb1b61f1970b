#pragma once
#include <cstdint>
#include <limits>
#include <vector>

#include "app/autopilot/RoadLane.h"
#include "app/autopilot/RoadNode.h"

namespace hl {

// The road network checked and indexed for driving: lanes with their arc
// lengths, the lanes leaving each node, and the lane of the other direction.
class RoadGraph {
public:
    struct Lane {
        int from = -1, to = -1;
        float speedLimit = 50;     // km/h
        std::vector<Vec2> points;  // no two in a row at the same place
        std::vector<float> along;  // arc length at each point
        float length = 0;
        int reverse = -1;  // the lane from `to` back to `from`, or -1
    };
    // A place on a lane.
    struct Position {
        int lane = -1;
        float s = 0;                                              // metres from the lane's start
        Vec2 point;                                               // the place itself
        float distance = std::numeric_limits<float>::infinity();  // from the point asked about
        bool valid() const { return lane >= 0; }
    };

    // Throws ConfigError naming the first bad entry (a node index out of
    // range, a lane of fewer than two distinct points, a limit that is not
    // positive, a coordinate that is not a number).
    RoadGraph(const std::vector<RoadNode>& nodes, const std::vector<RoadLane>& lanes);

    size_t nodeCount() const { return nodes_.size(); }
    size_t laneCount() const { return lanes_.size(); }
    const RoadNode& node(int i) const { return nodes_.at(static_cast<size_t>(i)); }
    const Lane& lane(int i) const { return lanes_.at(static_cast<size_t>(i)); }
    const std::vector<int>& outgoing(int node) const { return out_.at(static_cast<size_t>(node)); }

    Vec2 pointAt(int lane, float s) const;
    Vec2 directionAt(int lane, float s) const;
    // Both at once, for one look-up of the lane's segment.
    Vec2 pointAt(int lane, float s, Vec2& direction) const;

    // The nearest lane place. With a heading (a direction, any length), lanes
    // running across or against it count as farther away, so a truck finds
    // the lane it drives in rather than the opposite one or a crossing street.
    Position nearest(Vec2 p, Vec2 heading = {}) const;

    // A lane's bounds on the map (the box round its points).
    Vec2 boundsLo(int lane) const { return bounds_.at(static_cast<size_t>(lane)).lo; }
    Vec2 boundsHi(int lane) const { return bounds_.at(static_cast<size_t>(lane)).hi; }
    // The lanes whose bounds meet the box from lo to hi, each once, in
    // order, appended to `out` (cleared first).
    void lanesMeeting(Vec2 lo, Vec2 hi, std::vector<int>& out) const;

    // Different for every graph made in a run, so that what was worked out
    // on one graph is never taken for another's.
    uint64_t serial() const { return serial_; }

private:
    int segmentAt(const Lane& l, float s) const;
    std::vector<RoadNode> nodes_;
    std::vector<Lane> lanes_;
    std::vector<std::vector<int>> out_;
    // Each lane's bounds on the map, so nearest() passes over lanes that
    // cannot come closer than the best found so far.
    struct Bounds {
        Vec2 lo, hi;
    };
    std::vector<Bounds> bounds_;
    // The lanes by where their bounds lie: a coarse grid over the map, each
    // cell listing the lanes whose bounds reach into it.
    Vec2 gridLo_;
    float cell_ = 1;
    int columns_ = 0, rows_ = 0;
    std::vector<std::vector<int>> cells_;
    uint64_t serial_ = 0;
};

}  // namespace hl
