#pragma once
#include "app/autopilot/RoadGraph.h"
#include "app/autopilot/RoutePath.h"
#include "engine/core/Object.h"
#include "game/missions/RouteService.h"
#include "vehicle/Drivetrain.h"

namespace hl {

class RoadNetwork;
class TerrainCollider;

// The game's route guidance and pay preview over the scene's road network:
// routes come from the autopilot's planner, and a drive's time from the
// autopilot's own speed plan (limits, corners, braking) paced by what the
// truck can pull with its load.
class RoadRouteService : public RouteService {
public:
    RoutePath::Limits limits;     // the autopilot's, as it drives a job
    float hitchSeconds = 0.5f;    // held still while the trailer couples
    float turnAngleDegrees = 30;  // sharper than this at a junction is a turn

    bool plan(World& world, Vec2 from, Vec2 heading, Vec2 to, GuideRoute& out) override;
    float driveSeconds(World& world, Vec2 from, Vec2 heading, const Leg* legs, int count) override;

    // The one the executables install.
    static RoadRouteService& shared();

    // What the truck can do, for the pace: the bare truck's mass and drive,
    // and what its trailer weighs empty.
    struct Truck {
        float mass = 8000;             // kg
        float maxEngineForce = 36000;  // N
        float enginePower = 300000;    // W
        float topSpeed = 100;          // km/h
        float rollingResistance = 0.008f;
        float dragArea = 6.0f;     // m^2
        float trailerTare = 7000;  // kg
        // The truck's gearbox, when it has one: what the wheels push with
        // at a road speed, in place of the flat force and power.
        Drivetrain box;
        float wheelRadius = 0.5f;  // m, the driven wheels'
    };
    static Truck truckOf(World& world);
    // Seconds to drive a planned path from a standstill to a stop, holding
    // the path's speeds where the truck can reach them. `heights` is the
    // ground under each of the path's samples (empty: level); `secondsAt`,
    // when given, gets the time at each sample.
    static float paceSeconds(const RoutePath& path, const Truck& truck, float payloadKg,
                             const std::vector<float>& heights = {}, std::vector<float>* secondsAt = nullptr);
    // The ground's height under each of a path's samples; empty where the
    // scene has no ground (or none that answers).
    std::vector<float> heightsAlong(World& world, const RoutePath& path);

private:
    // The scene's road network, or null; looked up again once it is gone.
    const RoadGraph* graphOf(World& world);

    World* networkWorld_ = nullptr;
    Ref<RoadNetwork> network_;
    World* groundWorld_ = nullptr;
    Ref<TerrainCollider> ground_;
    // The last target planned to, and its nearest lane place.
    bool goalKnown_ = false;
    uint64_t goalGraph_ = 0;  // the graph's serial
    Vec2 goalFor_;
    RoadGraph::Position goal_;
};

}  // namespace hl
