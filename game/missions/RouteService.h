#pragma once
#include <vector>

#include "engine/math/Vec2.h"

namespace hl {

class World;

// A turn the driver meets along a guided route.
struct RouteTurn {
    enum class Way { Left, Right, Straight };
    float s = 0;  // metres from the route's start to the junction
    Way way = Way::Straight;
};

// A route to follow on the ground plane (x, z), as the guidance shows it.
struct GuideRoute {
    bool found = false;
    std::vector<Vec2> points;      // the line to draw, start to goal
    std::vector<float> along;      // metres from the start at each point
    std::vector<RouteTurn> turns;  // junctions where the way is not plain, in order
    float length = 0;
    void clear() {
        found = false;
        points.clear();
        along.clear();
        turns.clear();
        length = 0;
    }
};

// The roads, as the game asks about them. The game does not own the road
// network or the autopilot's pace: the executables install a service that
// does, and without one there is no guidance and no pay preview.
class RouteService {
public:
    virtual ~RouteService() = default;

    // The way along the roads from a place heading somewhere to the road
    // nearest `to`; `out` keeps its storage between plans.
    virtual bool plan(World& world, Vec2 from, Vec2 heading, Vec2 to, GuideRoute& out) = 0;

    // One leg of a drive: to `to`, solo or towing a trailer with `cargoKg`
    // of load on it.
    struct Leg {
        Vec2 to;
        bool towing = false;
        float cargoKg = 0;
    };
    // Seconds the autopilot takes for the legs from a standstill at `from`,
    // with the truck tagged "Player" as it is now; negative without a route.
    virtual float driveSeconds(World& world, Vec2 from, Vec2 heading, const Leg* legs, int count) = 0;

    static RouteService* current() { return current_; }
    // The service stays the executable's; null removes it.
    static void install(RouteService* service) { current_ = service; }

private:
    static inline RouteService* current_ = nullptr;
};

}  // namespace hl
