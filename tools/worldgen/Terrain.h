#pragma once
#include <cstdint>
#include <vector>

#include "engine/math/Vec2.h"

namespace hl {

// The lie of the land: each town on a plane of its own (a height and a
// gradient), rolling hills between the towns rising to ridges round the
// edge of the map, a sea west of a wavy shore, and the highways' corridors
// cut and filled to a smooth, gently graded road bed. A pure function of
// what it is given, so the same plan always gives the same ground.
class Terrain {
public:
    struct Town {
        Vec2 centre;
        float half = 0;  // half the town square, out to its building lines
        float height = 0;
        Vec2 grade;  // rise per metre east (x) and north (y)
    };
    struct Options {
        std::vector<Town> towns;
        float hillHeight = 0;  // 0: flat between the towns
        bool sea = false;
        float shoreX = 0;  // the shore's mean line, x = shoreX (+ its waves)
        float waterLevel = 0;
        float maxGrade = 0.052f;  // what the road bed climbs at most
        float flatMargin = 24;    // flat beyond the road's edges, for the ground's grid
        float townMargin = 16;    // the town's plane reaches this far beyond its square
        uint32_t seed = 1;
    };
    // A road bed along a centre line: its height along the line, flat across.
    struct Road {
        std::vector<Vec2> points;  // every kStep metres along the line
        std::vector<float> heights;
        float flatHalf = 0;  // flat this far either side of the line
        Vec2 lo, hi;         // bounds of the line
    };
    static constexpr float kStep = 5;

    explicit Terrain(Options options);

    // Lays a road bed along the line; later beds do not change earlier ones.
    void addRoad(const std::vector<Vec2>& centre, float halfWidth);

    // The ground's height at a point of the map.
    float height(Vec2 p) const;
    // The ground before any road bed was cut.
    float natural(Vec2 p) const;
    // The town plane's height (the town standing nearest), for placing
    // things inside a town.
    float townHeight(Vec2 p) const;
    // Where the shore meets the water along the given line of latitude
    // (x of the waterline); NaN without a sea.
    float shoreAt(float z) const;
    const Options& options() const { return options_; }
    const std::vector<Road>& roads() const { return roads_; }

private:
    float hills(Vec2 p) const;
    float shoreCap(Vec2 p, float h) const;
    int nearestTown(Vec2 p) const;
    float townWeight(Vec2 p, int town) const;
    float roadFade(Vec2 p) const;

    Options options_;
    std::vector<Road> roads_;
    float phase_[4] = {};
    Vec2 townsLo_, townsHi_;
};

}  // namespace hl
