#include "app/autopilot/RoadRouteService.h"

#include <algorithm>
#include <cmath>

#include "app/autopilot/Autopilot.h"
#include "app/autopilot/PlaneMath.h"
#include "app/autopilot/RoadGraph.h"
#include "app/autopilot/RoadNetwork.h"
#include "app/autopilot/RoutePlanner.h"
#include "engine/core/World.h"
#include "engine/physics/TerrainCollider.h"
#include "vehicle/TrailerPhysics.h"
#include "vehicle/VehicleController.h"

namespace hl {
namespace {

void addPoint(GuideRoute& out, Vec2 p) {
    if (!out.points.empty()) {
        float d = plane::distance(out.points.back(), p);
        if (d < 1e-3f) return;
        out.along.push_back(out.along.back() + d);
    } else {
        out.along.push_back(0);
    }
    out.points.push_back(p);
}

}  // namespace

const RoadGraph* RoadRouteService::graphOf(World& world) {
    // The guide plans again every few frames while the truck is off its
    // line: a search of every object for the network would cost far more
    // than the plan. The network found stays the first one until it goes.
    RoadNetwork* net = network_.get();
    if (!net || networkWorld_ != &world) {
        net = world.findFirst<RoadNetwork>(true);
        network_ = net;
        networkWorld_ = &world;
    }
    return net ? &net->graph() : nullptr;
}

RoadRouteService& RoadRouteService::shared() {
    static RoadRouteService s;
    return s;
}

bool RoadRouteService::plan(World& world, Vec2 from, Vec2 heading, Vec2 to, GuideRoute& out) {
    out.clear();
    const RoadGraph* g = graphOf(world);
    if (!g || g->laneCount() == 0) return false;
    // The guide plans to the same target again and again as the truck moves:
    // the target's lane place is worked out once per target and network.
    if (!goalKnown_ || goalGraph_ != g->serial() || !(goalFor_.x == to.x && goalFor_.y == to.y)) {
        goal_ = g->nearest(to);
        goalFor_ = to;
        goalGraph_ = g->serial();
        goalKnown_ = true;
    }
    RoutePlanner planner(*g);
    Route r = planner.plan(g->nearest(from, heading), goal_);
    if (!r.found || r.lanes.empty()) return false;

    const float cosTurn = std::cos(turnAngleDegrees * 0.017453292f);
    for (size_t i = 0; i < r.lanes.size(); ++i) {
        const RoadGraph::Lane& l = g->lane(r.lanes[i]);
        const float s0 = i == 0 ? r.start.s : 0.0f;
        const float s1 = i + 1 == r.lanes.size() ? r.goal.s : l.length;
        addPoint(out, g->pointAt(r.lanes[i], s0));
        for (size_t k = 0; k < l.points.size(); ++k)
            if (l.along[k] > s0 && l.along[k] < s1) addPoint(out, l.points[k]);
        addPoint(out, g->pointAt(r.lanes[i], s1));
        if (i + 1 == r.lanes.size()) break;
        // The junction at this lane's end: a turn, or straight on where the
        // road offers another way.
        const RoadGraph::Lane& next = g->lane(r.lanes[i + 1]);
        Vec2 dA = g->directionAt(r.lanes[i], l.length), dB = g->directionAt(r.lanes[i + 1], 0);
        RouteTurn turn;
        turn.s = out.along.back();
        if (plane::dot(dA, dB) < cosTurn) {
            turn.way = plane::cross(dA, dB) > 0 ? RouteTurn::Way::Left : RouteTurn::Way::Right;
            out.turns.push_back(turn);
        } else {
            int choices = 0;
            for (int o : g->outgoing(l.to))
                if (o != l.reverse) ++choices;
            if (choices > 1) out.turns.push_back(turn);
        }
        (void)next;
    }
    // The target itself when it stands off the lane (a trigger beside it).
    if (plane::distance(to, r.goal.point) > 0.5f) addPoint(out, to);
    if (out.points.size() < 2) addPoint(out, to);
    out.length = out.along.back();
    out.found = out.points.size() >= 2;
    return out.found;
}

RoadRouteService::Truck RoadRouteService::truckOf(World& world) {
    Truck t;
    GameObject* truck = world.findWithTag("Player");
    if (!truck) return t;
    VehicleController* vc = truck->getComponent<VehicleController>();
    if (!vc) vc = truck->getComponentInChildren<VehicleController>();
    if (vc) {
        t.mass = vc->mass;
        t.maxEngineForce = vc->maxEngineForce;
        t.enginePower = vc->enginePower;
        t.topSpeed = vc->topSpeed;
        t.rollingResistance = vc->rollingResistance;
        t.dragArea = vc->dragArea;
        t.box = vc->drivetrain();
        t.wheelRadius = vc->driveWheelRadius();
    }
    if (TrailerPhysics* tp = truck->getComponentInChildren<TrailerPhysics>(true)) t.trailerTare = tp->tareMass;
    return t;
}

std::vector<float> RoadRouteService::heightsAlong(World& world, const RoutePath& path) {
    TerrainCollider* land = ground_.get();
    if (!land || groundWorld_ != &world) {
        land = world.findFirst<TerrainCollider>();
        ground_ = land;
        groundWorld_ = &world;
    }
    std::vector<float> h;
    if (!land) return h;
    const auto& s = path.samples();
    h.reserve(s.size());
    for (const RoutePath::Sample& smp : s) h.push_back(land->heightAt(smp.point));
    return h;
}

float RoadRouteService::paceSeconds(const RoutePath& path, const Truck& truck, float payloadKg,
                                    const std::vector<float>& heights, std::vector<float>* secondsAt) {
    const auto& s = path.samples();
    if (secondsAt) secondsAt->assign(s.size(), 0.0f);
    if (s.size() < 2) return 0;
    const bool hilly = heights.size() == s.size();
    const float m = truck.mass + std::max(0.0f, payloadKg);
    const float top = truck.topSpeed / 3.6f;
    // The box as the truck's own picks its gears: it holds one until
    // another pushes clearly harder, so it lugs a little before it drops.
    Drivetrain box = truck.box;
    box.reset();
    float v = 0, t = 0, step = 0;
    for (size_t i = 1; i < s.size(); ++i) {
        const float ds = s[i].s - s[i - 1].s;
        if (ds <= 0) continue;
        const float vs = std::max(v, 1.0f);
        const float drive = box.fitted() ? box.update(v, truck.wheelRadius, step)
                                         : std::min(truck.maxEngineForce, truck.enginePower / vs);
        // Climbing, gravity takes its share of the pull (the whole rig and
        // load); downhill it helps, up to the plan's speeds, which the
        // brakes hold.
        const float rise = hilly ? heights[i] - heights[i - 1] : 0.0f;
        const float grade = std::isfinite(rise) ? rise / ds : 0.0f;
        const float resist = m * 9.81f * (truck.rollingResistance + grade / std::sqrt(1 + grade * grade)) +
                             0.6f * truck.dragArea * v * v;
        const float a = (drive - resist) / m;
        const float want = std::min(top, s[i].speed / 3.6f);
        // Short of pull the truck slows to the speed it can hold, never to
        // a stop: the gearbox's first gear lugs up anything the roads have.
        const float reach = std::sqrt(std::max(0.25f, v * v + 2 * a * ds));
        // The plan already brakes in time for what comes; the end is a stop,
        // which the last metre's crawl stands for.
        const float next = std::min(want, reach);
        const float avg = std::max(0.5f, 0.5f * (v + next));
        step = ds / avg;
        t += step;
        v = next;
        if (secondsAt) (*secondsAt)[i] = t;
    }
    return t;
}

float RoadRouteService::driveSeconds(World& world, Vec2 from, Vec2 heading, const Leg* legs, int count) {
    const RoadGraph* g = graphOf(world);
    if (!g || g->laneCount() == 0 || count <= 0) return -1;
    RoutePlanner planner(*g);
    const Truck truck = truckOf(world);
    // The autopilot goes round the trigger volumes its drive is not about
    // (another city's board); so does its time.
    const std::vector<char> avoid = Autopilot::lanesToAvoid(world, *g, world.findWithTag("Player"), nullptr);
    float total = 0;
    Vec2 at = from, facing = heading;
    for (int i = 0; i < count; ++i) {
        const Leg& leg = legs[i];
        const RoadGraph::Position start = g->nearest(at, facing), goal = g->nearest(leg.to);
        Route r = planner.plan(start, goal, avoid);
        if (!r.found) r = planner.plan(start, goal);
        if (!r.found) return -1;
        RoutePath path(*g, r, limits, &leg.to);
        if (path.empty()) return -1;
        total += paceSeconds(path, truck, leg.towing ? truck.trailerTare + leg.cargoKg : 0.0f,
                             heightsAlong(world, path));
        if (i + 1 < count) total += hitchSeconds;
        const auto& smp = path.samples();
        facing = plane::normalized(smp.back().point - smp[smp.size() - 2].point);
        at = smp.back().point;
    }
    return total;
}

}  // namespace hl
