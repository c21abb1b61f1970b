#include "app/autopilot/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "app/autopilot/PlaneMath.h"
#include "app/autopilot/RoadGraph.h"
#include "app/autopilot/RoadNetwork.h"
#include "app/autopilot/RoutePlanner.h"
#include "app/traffic/Traffic.h"
#include "engine/core/ConfigError.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"

namespace hl {
namespace {

constexpr float kRadToDeg = 57.2957795f;

// How the autopilot drives: every number it drives by that a scene does not
// set (those are the reflected fields). Speeds in km/h, distances in m,
// times in s, pedals from 0 to 1.
struct Tuning {
    // Arriving.
    float cabReach = 3.2f;  // from the truck's origin to the front of the cab
    float cabHalfWidth = 1.2f;
    float noseSlack = 2.0f;      // the truck's contact box reaches this far past the cab
    float standingSpeed = 1.0f;  // slower counts as standing in the target
    float arriveHold = 0.2f;     // held still in the target this long is arrived
    float arriveBrake = 0.8f;    // the pedal that stops it in the target
    // Backing out of a jam.
    float reverseBrake = 0.7f;  // the brake pedal, which drives backwards
    // Following the line.
    float projectWindow = 30;      // m of path searched for the truck each step
    float reactionSeconds = 0.8f;  // the speed is read this far ahead of the truck
    float nearAhead = 2.0f;        // m: the plan's speed just ahead caps it too
    float offLineHeading = 0.85f;  // below this, heading against aim: well off the line
    float offLineSpeed = 10;
    float creepSpeed = 6;  // never plan to stand short of the goal
    // The speed hold: a proportional pedal plus an integral part.
    float rollingBackSpeed = 1.0f;  // rolling back faster: the accelerator brakes first
    float rollingBackThrottle = 0.8f;
    float brakeBand = 1.5f;  // over the wanted speed by more: brake instead
    float holdGain = 0.02f;
    float holdMax = 0.4f;
    float holdDecay = 0.2f;  // per s while braking
    float throttleBase = 0.08f;
    float throttleGain = 0.06f;
    float overSpeedThrottle = 0.08f;  // at most, when faster than wanted
    float brakeFromSpeed = 2.0f;      // the brake at a standstill would reverse
    float brakeGain = 0.06f;
    float brakeMin = 0.1f;
    float capMargin = 1.0f;  // off the accelerator this close under the cap
    float capBrake = 0.4f;   // over the cap
    // Stuck: pushing and not moving.
    float stuckThrottle = 0.3f;
    float stuckSpeed = 0.8f;
    // Planning.
    float leavingMargin = 2.0f;   // a trigger the truck is this close to is being left
    float laneSampleStep = 2.0f;  // m between the points of a lane tested against triggers
    float avoidMargin = 2.5f;     // around a trigger the route keeps off
    float aimSnap = 3.0f;         // a road this close to the aim ends at the aim
    // Traffic ahead: looked for this far along the route, in a corridor of
    // this half width (the truck's, with a little to spare), stopped short
    // of it by the gap, braking no harder than planned for a stop.
    float trafficLook = 50;
    float trafficHalfWidth = 1.6f;
    float trafficGap = 4.5f;
    float trafficBrake = 1.5f;       // m/s^2
    float trafficCarBrake = 2.5f;    // m/s^2 a car ahead is reckoned to stop with
    float trafficBrakeGain = 0.12f;  // per km/h over the speed traffic allows
    float trafficHoldRoom = 0.5f;    // m: closer, the truck stands on the brakes
    float trafficBrakePedal = 1.0f;
    float reverseLook = 24;  // m behind the rear axles kept clear before backing (a trailer's length and more)
};
constexpr Tuning kTune{};

bool within(const Transform& t, const Transform& root) {
    for (const Transform* p = &t; p; p = p->parent())
        if (p == &root) return true;
    return false;
}

// A point inside a box collider, seen from above (heights do not matter to
// a truck on the ground), with a margin all round.
bool insideBox(const BoxCollider& box, Vec3 point, float margin) {
    const Transform& t = box.transform();
    Vec3 local = t.inverseTransformPoint(point) - box.center;
    Vec3 scale = t.lossyScale();
    float mx = scale.x != 0 ? margin / std::fabs(scale.x) : 0;
    float mz = scale.z != 0 ? margin / std::fabs(scale.z) : 0;
    return std::fabs(local.x) <= box.size.x * 0.5f + mx && std::fabs(local.z) <= box.size.z * 0.5f + mz;
}

// insideBox for many points of one box: the way from the world into the
// box's frame taken apart once, level by level from the root, so a point
// costs no walk up the parents. The same steps in the same order as the
// transform's own, so every answer is the one insideBox gives.
class BoxFrame {
public:
    explicit BoxFrame(const BoxCollider& box) : center_(box.center), size_(box.size) {
        const Transform& t = box.transform();
        for (const Transform* p = &t; p; p = p->parent())
            levels_.push_back({p->localRotation().inverse(), p->localPosition(), p->localScale()});
        std::reverse(levels_.begin(), levels_.end());
        scale_ = t.lossyScale();
    }
    bool contains(Vec3 point, float margin) const {
        const Vec3 local = toLocal(point);
        float mx = scale_.x != 0 ? margin / std::fabs(scale_.x) : 0;
        float mz = scale_.z != 0 ? margin / std::fabs(scale_.z) : 0;
        return std::fabs(local.x) <= size_.x * 0.5f + mx && std::fabs(local.z) <= size_.z * 0.5f + mz;
    }
    // The ground at height y where contains() can say yes, as a rectangle
    // on the map with room to spare: a box tilted off the vertical cuts the
    // level ground in a slanted parallelogram. False when it has no useful
    // bounds (tilted so far that the cut runs off for kilometres).
    bool footprint(Vec3 middle, float margin, Vec2& lo, Vec2& hi) const {
        // The way into the box's frame is affine: its rate along the map's
        // two axes, read over a few metres.
        constexpr float kStep = 10;
        const Vec3 q0 = toLocal(middle);
        const Vec3 ax = (toLocal(middle + Vec3{kStep, 0, 0}) - q0) * (1 / kStep);
        const Vec3 az = (toLocal(middle + Vec3{0, 0, kStep}) - q0) * (1 / kStep);
        const float det = ax.x * az.z - az.x * ax.z;
        const float norms = std::sqrt((ax.x * ax.x + ax.z * ax.z) * (az.x * az.x + az.z * az.z));
        if (!(std::fabs(det) > 0.05f * norms)) return false;
        const float hx = size_.x * 0.5f + (scale_.x != 0 ? margin / std::fabs(scale_.x) : 0);
        const float hz = size_.z * 0.5f + (scale_.z != 0 ? margin / std::fabs(scale_.z) : 0);
        lo = {INFINITY, INFINITY};
        hi = {-INFINITY, -INFINITY};
        for (int corner = 0; corner < 4; ++corner) {
            const float u = (corner & 1 ? hx : -hx) - q0.x, v = (corner & 2 ? hz : -hz) - q0.z;
            const Vec2 p{middle.x + (az.z * u - az.x * v) / det, middle.z + (ax.x * v - ax.z * u) / det};
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        }
        const float slack = 0.5f + 0.01f * std::max(hi.x - lo.x, hi.y - lo.y);
        lo = lo - Vec2{slack, slack};
        hi = hi + Vec2{slack, slack};
        return std::isfinite(lo.x) && std::isfinite(lo.y) && std::isfinite(hi.x) && std::isfinite(hi.y) &&
               hi.x - lo.x < 5000 && hi.y - lo.y < 5000;
    }

private:
    Vec3 toLocal(Vec3 point) const {
        auto safe = [](float v, float s) { return s != 0 ? v / s : 0.0f; };
        Vec3 p = point;
        for (const Level& l : levels_) {
            const Vec3 q = l.inverse * (p - l.position);
            p = {safe(q.x, l.scale.x), safe(q.y, l.scale.y), safe(q.z, l.scale.z)};
        }
        return p - center_;
    }
    struct Level {
        Quat inverse;
        Vec3 position, scale;
    };
    std::vector<Level> levels_;
    Vec3 center_, size_, scale_;
};

}  // namespace

void Autopilot::driveTo(GameObject& target) {
    target_ = &target;
    state_ = State::Driving;
    failure_.clear();
    stats_ = Stats{};
    haveLast_ = false;
    nearGoal_ = false;
    speed_ = 0;
    stuckFor_ = reverseFor_ = throttleHold_ = arrivedFor_ = 0;
    path_ = RoutePath();
    traffic_ = traffic.get() ? traffic.get() : world().findFirst<Traffic>();
    if (!vehicle.get()) {
        fail("no truck to drive");
        return;
    }
    plan();
}

void Autopilot::stop() {
    if (state_ == State::Driving) state_ = State::Idle;
    setControls(0, 0, 0, false);
}

void Autopilot::fail(const std::string& why) {
    state_ = State::Failed;
    failure_ = why;
    setControls(0, 0, 0, false);
}

void Autopilot::setControls(float throttle, float brake, float steer, bool handbrake) {
    static const std::string kThrottle = "throttle", kBrake = "brake", kSteer = "steer", kHandbrake = "handbrake";
    Input& in = world().input();
    in.setAxis(kThrottle, throttle);
    in.setAxis(kBrake, brake);
    in.setAxis(kSteer, steer);
    in.setAxis(kHandbrake, handbrake ? 1.0f : 0.0f);
}

void Autopilot::onDisable() {
    if (state_ == State::Driving) stop();
}

void Autopilot::onDestroy() {}

std::vector<char> Autopilot::blockedLanes(const RoadGraph& graph) const {
    return lanesToAvoid(world(), graph, vehicle.get(), target_.get());
}

std::vector<char> Autopilot::lanesToAvoid(World& world, const RoadGraph& graph, const GameObject* truck,
                                          const GameObject* goal) {
    // Other trigger volumes on the way (another city's job board, a hitch
    // point of no use now) would start things the drive is not about, so
    // routes go round them.
    std::vector<char> blocked(graph.laneCount(), 0);
    // Each volume's ground footprint (with the margin and some slack) as a
    // rectangle on the map, so that only the few road points near a volume
    // pay for the exact test through its transforms; a volume tilted off
    // the vertical cuts the ground in a slanted shape, bounded too unless
    // it lies nearly flat on its side, and then it is tested everywhere.
    struct Avoid {
        BoxFrame frame;
        float y;
        bool bounded;
        Vec2 lo, hi;
    };
    std::vector<Avoid> avoid;
    for (BoxCollider* b : world.findAll<BoxCollider>()) {
        if (!b->isTrigger || !b->enabled()) continue;
        if (truck && within(b->transform(), truck->transform())) continue;
        if (goal && within(b->transform(), goal->transform())) continue;
        if (truck && insideBox(*b, truck->transform().position(), kTune.leavingMargin))
            continue;  // on the way out of it
        const Transform& t = b->transform();
        Avoid a{BoxFrame(*b), t.position().y, std::fabs(t.up().y) > 0.9999f, {}, {}};
        if (a.bounded) {
            a.lo = {INFINITY, INFINITY};
            a.hi = {-INFINITY, -INFINITY};
            for (int corner = 0; corner < 4; ++corner) {
                const Vec3 local = b->center + Vec3{b->size.x * (corner & 1 ? 0.5f : -0.5f), 0,
                                                    b->size.z * (corner & 2 ? 0.5f : -0.5f)};
                const Vec3 w = t.transformPoint(local);
                a.lo = {std::min(a.lo.x, w.x), std::min(a.lo.y, w.z)};
                a.hi = {std::max(a.hi.x, w.x), std::max(a.hi.y, w.z)};
            }
            // The margin round a turned footprint reaches out by up to
            // sqrt(2) of itself along the map's axes.
            const float reach = kTune.avoidMargin * 1.5f + 0.1f;
            a.lo = a.lo - Vec2{reach, reach};
            a.hi = a.hi + Vec2{reach, reach};
        } else {
            const Vec3 mid = t.transformPoint(b->center);
            a.bounded = a.frame.footprint({mid.x, a.y, mid.z}, kTune.avoidMargin, a.lo, a.hi);
        }
        avoid.push_back(std::move(a));
    }
    if (avoid.empty()) return blocked;
    auto near = [](const Avoid& a, Vec2 p) {
        return !a.bounded || (p.x >= a.lo.x && p.x <= a.hi.x && p.y >= a.lo.y && p.y <= a.hi.y);
    };
    // Which volumes each lane must be tested against: those whose footprint
    // meets the lane's bounds, found through the graph's grid of lanes
    // rather than by every lane asking every volume; a volume with no
    // footprint goes with every lane.
    std::vector<std::pair<int, int>> pairs;  // lane, volume
    std::vector<int> unbounded, lanes;
    for (size_t k = 0; k < avoid.size(); ++k) {
        if (!avoid[k].bounded) {
            unbounded.push_back(static_cast<int>(k));
            continue;
        }
        graph.lanesMeeting(avoid[k].lo, avoid[k].hi, lanes);
        for (int lane : lanes) pairs.emplace_back(lane, static_cast<int>(k));
    }
    std::sort(pairs.begin(), pairs.end());
    std::vector<const Avoid*> onLane;
    size_t next = 0;
    for (size_t i = 0; i < graph.laneCount(); ++i) {
        onLane.clear();
        for (int k : unbounded) onLane.push_back(&avoid[static_cast<size_t>(k)]);
        for (; next < pairs.size() && pairs[next].first == static_cast<int>(i); ++next)
            onLane.push_back(&avoid[static_cast<size_t>(pairs[next].second)]);
        if (onLane.empty()) {
            // Straight on to the next lane that has a volume near it.
            if (next >= pairs.size()) break;
            i = static_cast<size_t>(pairs[next].first) - 1;
            continue;
        }
        const RoadGraph::Lane& l = graph.lane(static_cast<int>(i));
        for (float s = 0; s <= l.length && !blocked[i]; s += kTune.laneSampleStep) {
            Vec2 p = graph.pointAt(static_cast<int>(i), s);
            for (const Avoid* a : onLane)
                if (near(*a, p) && a->frame.contains({p.x, a->y, p.y}, kTune.avoidMargin)) {
                    blocked[i] = 1;
                    break;
                }
        }
    }
    return blocked;
}

bool Autopilot::plan() {
    GameObject* truck = vehicle.get();
    GameObject* goal = target_.get();
    if (!truck || !goal) {
        fail(truck ? "the target is gone" : "the truck is gone");
        return false;
    }
    RoadNetwork* net = network.get();
    if (!net) net = world().findFirst<RoadNetwork>();
    if (!net) {
        fail("the scene has no road network");
        return false;
    }
    try {
        const RoadGraph& graph = net->graph();
        Vec3 fwd = truck->transform().forward();
        Vec2 rear = plane::ground(truck->transform().position() + fwd * rearAxle);
        Vec2 heading = plane::normalized({fwd.x, fwd.z});
        // Aim at the middle of the target's volume.
        Vec3 aim3 = goal->transform().position();
        if (BoxCollider* b = goal->getComponent<BoxCollider>()) aim3 = b->transform().transformPoint(b->center);
        Vec2 aim = plane::ground(aim3);
        RoadGraph::Position from = graph.nearest(rear, heading);
        RoadGraph::Position to = graph.nearest(aim);
        RoutePlanner planner(graph);
        Route route = planner.plan(from, to, blockedLanes(graph));
        if (!route.found) route = planner.plan(from, to);
        if (!route.found) {
            fail("no road leads to " + goal->name);
            return false;
        }
        const Vec2* end = to.distance < kTune.aimSnap ? &aim : nullptr;
        path_ = RoutePath(graph, route, limits, end);
        along_ = 0;
        ++stats_.plans;
        return true;
    } catch (const ConfigError& e) {
        fail(std::string("the road network is broken: ") + e.what());
        return false;
    }
}

float Autopilot::steerFor(Vec2 aim, Vec3 rear, Vec3 forward) const {
    Vec2 f = plane::normalized({forward.x, forward.z});
    Vec2 r = plane::rightOf(f);
    Vec2 d = aim - plane::ground(rear);
    float x = plane::dot(d, r), y = plane::dot(d, f);
    float l2 = std::max(1.0f, x * x + y * y);
    // Pure pursuit: the arc from the rear axles through the aim point.
    float curvature = 2.0f * x / l2;
    float wheels = std::atan(curvature * wheelBase) * kRadToDeg;
    if (y < 0) wheels = x >= 0 ? maxSteerAngle : -maxSteerAngle;  // aim behind: full lock towards it
    float v = std::fabs(speed_);
    float lock = std::max(minSteerAngle, maxSteerAngle / (1.0f + v / std::max(1.0f, steerNarrowingSpeed)));
    return std::clamp(wheels / lock, -1.0f, 1.0f);
}

void Autopilot::onFixedStep() {
    if (state_ != State::Driving) return;
    GameObject* truck = vehicle.get();
    GameObject* goal = target_.get();
    if (!truck) return fail("the truck is gone");
    if (!goal || !goal->activeInHierarchy()) {
        // A trigger the game takes away as the truck reaches it (a drop
        // point ends the job and goes, a job board hides) was reached.
        if (nearGoal_) {
            state_ = State::Arrived;
            setControls(0, 0, 0, false);
            return;
        }
        if (!goal) return fail("the target is gone");
        return fail("the target is hidden");
    }
    const float dt = world().deltaTime();
    if (dt <= 0) return;

    // Measure the truck the way a player sees it move.
    const Transform& t = truck->transform();
    Vec3 pos = t.position();
    Vec3 fwd = t.forward();
    if (haveLast_) {
        Vec3 d = pos - last_;
        speed_ = (d.x * fwd.x + d.z * fwd.z) / dt * 3.6f;
        stats_.distance += plane::ground(d).length();
    }
    haveLast_ = true;
    last_ = pos;
    stats_.seconds += dt;
    stats_.topSpeed = std::max(stats_.topSpeed, std::fabs(speed_));
    if (!path_.empty())
        stats_.topOverLimit = std::max(stats_.topOverLimit,
                                       std::fabs(speed_) - (path_.limitAt(along_) + limits.postedMargin));
    const float v = speed_;

    // Arrived when any part of the cab is in the target's volume; then stop.
    const Vec3 right = t.right();
    // The target's boxes, taken apart once for the five tests of this
    // step; a target without one is reached within a radius.
    std::vector<BoxFrame> frames;
    for (BoxCollider* b : goal->getComponents<BoxCollider>())
        if (b->enabled()) frames.emplace_back(*b);
    const Vec2 goalAt = plane::ground(goal->transform().position());
    auto inside = [&](Vec3 point, float margin) {
        if (frames.empty()) return plane::distance(plane::ground(point), goalAt) <= arriveRadius + margin;
        for (const BoxFrame& f : frames)
            if (f.contains(point, margin)) return true;
        return false;
    };
    const Vec3 nose = pos + fwd * kTune.cabReach;
    bool in = inside(pos, 0) || inside(nose, 0) || inside(nose + right * kTune.cabHalfWidth, 0) ||
              inside(nose - right * kTune.cabHalfWidth, 0);
    // The nose within a couple of metres of the volume: the truck's own
    // contact box reaches a little further forward than the cab points.
    nearGoal_ = in || inside(nose, kTune.noseSlack);
    if (in) {
        if (std::fabs(v) < kTune.standingSpeed) {
            setControls(0, 0, 0, true);
            arrivedFor_ += dt;
            if (arrivedFor_ >= kTune.arriveHold) {
                state_ = State::Arrived;
                setControls(0, 0, 0, false);
            }
        } else {
            // Forwards the brake stops it; backwards the accelerator does.
            setControls(v < 0 ? kTune.arriveBrake : 0.0f, v > 0 ? kTune.arriveBrake : 0.0f, 0, false);
        }
        return;
    }
    arrivedFor_ = 0;

    // Backing out of a jam: straight back with the wheels turned the other
    // way, then a fresh route from wherever that left the truck.
    if (reverseFor_ > 0) {
        // Never back into traffic queued behind; it moves on or pulls in.
        if (const Traffic* tr = traffic_.get()) {
            const Vec2 back = plane::normalized({-fwd.x, -fwd.z});
            if (tr->standsBehind(plane::ground(pos + fwd * rearAxle), back, kTune.reverseLook,
                                 kTune.trafficHalfWidth)) {
                setControls(0, 0, 0, true);
                stats_.trafficWait += dt;
                return;
            }
        }
        reverseFor_ -= dt;
        setControls(0, kTune.reverseBrake, reverseSteer_, false);
        if (reverseFor_ <= 0) {
            stuckFor_ = 0;
            plan();
        }
        return;
    }

    if (path_.empty()) return fail("no way to " + goal->name);
    Vec3 rear3 = pos + fwd * rearAxle;
    Vec2 rear = plane::ground(rear3);
    along_ = path_.project(rear, along_, kTune.projectWindow);
    if (plane::distance(rear, path_.pointAt(along_)) > offRouteDistance) {
        if (!plan()) return;
        along_ = path_.project(rear, 0, path_.length());
    }

    float look = lookAheadMin + std::fabs(v) / 3.6f * lookAheadTime;
    float ahead = along_ + look;
    Vec2 aim;
    if (ahead <= path_.length()) {
        aim = path_.pointAt(ahead);
    } else {
        // Past the end, keep aiming along the last stretch.
        const auto& s = path_.samples();
        Vec2 dir = plane::normalized(s.back().point - s[s.size() - 2].point);
        aim = s.back().point + dir * (ahead - path_.length());
    }
    float steer = steerFor(aim, rear3, fwd);

    // Speed: what the plan allows a little ahead (the truck needs a moment
    // to answer), slower still while the truck points well off its line.
    float want = path_.speedAt(along_ + std::max(0.0f, v) / 3.6f * kTune.reactionSeconds);
    want = std::min(want, path_.speedAt(along_ + kTune.nearAhead));
    Vec2 toAim = plane::normalized(aim - rear);
    float headingDot = plane::dot(toAim, plane::normalized({fwd.x, fwd.z}));
    if (headingDot < kTune.offLineHeading) want = std::min(want, kTune.offLineSpeed);
    want = std::max(want, std::min(kTune.creepSpeed, path_.speedAt(along_)));
    // Traffic ahead on the route (in the lane, or crossing it at a
    // junction): slow to stop behind it, and stand while it is there.
    bool holdForTraffic = false;
    float trafficWant = INFINITY;
    if (const Traffic* tr = traffic_.get()) {
        float carSpeed = 0;
        const float d = tr->clearAhead(path_, along_, kTune.trafficLook, kTune.trafficHalfWidth,
                                       std::max(0.0f, v) / 3.6f, &carSpeed);
        if (d < INFINITY) {
            const float reach = kTune.cabReach + kTune.noseSlack - rearAxle;
            const float room = d - reach - kTune.trafficGap;
            // Stopped in time should the car ahead stop as a car does: what
            // it covers braking adds to the room.
            const float carStops = carSpeed * carSpeed / (2 * kTune.trafficCarBrake);
            trafficWant = std::sqrt(2 * kTune.trafficBrake * std::max(0.0f, room + carStops)) * 3.6f;
            want = std::min(want, trafficWant);
            holdForTraffic = room <= kTune.trafficHoldRoom;
        }
    }
    const float cap = limits.maxSpeed;

    float throttle = 0, brake = 0;
    bool handbrake = false;
    if (v < -kTune.rollingBackSpeed) {
        throttle = kTune.rollingBackThrottle;  // rolling backwards: the accelerator brakes first, then drives
    } else {
        float err = want - v;
        if (err > -kTune.brakeBand) {
            throttleHold_ = std::clamp(throttleHold_ + kTune.holdGain * err * dt, 0.0f, kTune.holdMax);
            throttle = std::clamp(kTune.throttleBase + kTune.throttleGain * err + throttleHold_, 0.0f, 1.0f);
            if (v > want) throttle = std::min(throttle, kTune.overSpeedThrottle);
        } else {
            throttleHold_ = std::max(0.0f, throttleHold_ - kTune.holdDecay * dt);
            // The brake pedal at a standstill would reverse: only brake moving.
            brake = v > kTune.brakeFromSpeed ? std::clamp(kTune.brakeGain * -err, kTune.brakeMin, 1.0f) : 0.0f;
        }
        if (v > cap - kTune.capMargin) throttle = 0;
        if (v > cap) brake = std::max(brake, kTune.capBrake);
    }
    // Behind traffic the planned stop is a promise: brake firmly when over it.
    if (v > trafficWant + kTune.brakeBand && v > kTune.brakeFromSpeed)
        brake = std::max(brake, std::clamp(kTune.trafficBrakeGain * (v - trafficWant), kTune.brakeMin, 1.0f));
    if (holdForTraffic) {
        // The brake pedal at a standstill would reverse: the handbrake holds it.
        throttle = 0;
        throttleHold_ = 0;
        brake = v > kTune.brakeFromSpeed ? kTune.trafficBrakePedal : 0.0f;
        handbrake = std::fabs(v) < kTune.brakeFromSpeed;
        stats_.trafficWait += dt;
    }

    // Stuck: pushing and not moving.
    if (throttle > kTune.stuckThrottle && std::fabs(v) < kTune.stuckSpeed)
        stuckFor_ += dt;
    else
        stuckFor_ = std::max(0.0f, stuckFor_ - dt);
    if (stuckFor_ > stuckSeconds) {
        if (++stats_.reverses > maxReverses) return fail("stuck on the way to " + goal->name);
        reverseFor_ = reverseSeconds;
        reverseSteer_ = -steer;
        stuckFor_ = 0;
        setControls(0, 0, 0, false);
        return;
    }
    setControls(throttle, brake, steer, handbrake);
}

void Autopilot::reflect(TypeBuilder<Autopilot>& t) {
    t.field("vehicle", &Autopilot::vehicle)
        .field("network", &Autopilot::network)
        .field("traffic", &Autopilot::traffic)
        .field("wheelBase", &Autopilot::wheelBase)
        .field("rearAxle", &Autopilot::rearAxle)
        .field("maxSteerAngle", &Autopilot::maxSteerAngle)
        .field("steerNarrowingSpeed", &Autopilot::steerNarrowingSpeed)
        .field("minSteerAngle", &Autopilot::minSteerAngle)
        .field("lookAheadMin", &Autopilot::lookAheadMin)
        .field("lookAheadTime", &Autopilot::lookAheadTime)
        .field("stuckSeconds", &Autopilot::stuckSeconds)
        .field("reverseSeconds", &Autopilot::reverseSeconds)
        .field("maxReverses", &Autopilot::maxReverses)
        .field("offRouteDistance", &Autopilot::offRouteDistance)
        .field("arriveRadius", &Autopilot::arriveRadius);
    t.method("Stop", &Autopilot::stop);
}

}  // namespace hl
