#pragma once
#include <string>
#include <vector>

#include "app/autopilot/RoutePath.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/data/Registry.h"

namespace hl {

class BoxCollider;
class RoadNetwork;
class Traffic;
class World;

// Drives the player's truck to a target object over the road network, the
// way a careful player would: it plans a route, keeps to the lane centre
// (pure pursuit from the rear axles), holds the speed under the posted limit
// and under the speeding fine, slows for corners, stops inside the target's
// trigger volume, and backs up and tries again when it is stuck.
//
// It touches nothing but the driving axes a keyboard or gamepad feeds
// ("throttle", "brake", "steer", "handbrake"), and it reads the truck only
// as a player sees it: where it is and how fast it moves. The pedal rules are
// the truck's own: the brake held at a standstill drives backwards, and the
// accelerator then brakes.
class Autopilot : public Behaviour {
public:
    enum class State { Idle, Driving, Arrived, Failed };

    Ref<GameObject> vehicle;   // the truck's root object
    Ref<RoadNetwork> network;  // empty: the first one in the world
    Ref<Traffic> traffic;      // empty: the world's, if it has any

    // What the autopilot knows of the truck (a light tractor unit's values
    // by default; the drive_to step reads them off the truck when it can).
    float wheelBase = 4.1f;          // front axle to the middle of the rear axles, m
    float rearAxle = -1.95f;         // where the rear axles sit along the truck, m
    float maxSteerAngle = 35;        // degrees at a standstill
    float steerNarrowingSpeed = 20;  // km/h at which the lock has halved
    float minSteerAngle = 5;

    RoutePath::Limits limits;    // speeds and corners
    float lookAheadMin = 7;      // m
    float lookAheadTime = 0.9f;  // s of travel added to the look-ahead
    float stuckSeconds = 2.5f;   // pushing without moving this long is stuck
    float reverseSeconds = 2.5f;
    int maxReverses = 6;
    float offRouteDistance = 9;  // m from the line before it plans again
    float arriveRadius = 4;      // m, for a target without a trigger volume

    void driveTo(GameObject& target);
    void stop();

    State state() const { return state_; }
    const std::string& failure() const { return failure_; }
    const RoutePath& path() const { return path_; }
    const GameObject* target() const { return target_.get(); }

    // What the drive was like, for reports and tests.
    struct Stats {
        float seconds = 0;
        float distance = 0;          // m driven
        float topSpeed = 0;          // km/h, the highest measured
        float topOverLimit = -1e9f;  // km/h, the most above the posted limit (negative: always under)
        int plans = 0;
        int reverses = 0;
        float trafficWait = 0;  // s held back by traffic ahead
    };
    const Stats& stats() const { return stats_; }

    // The truck's speed as measured, km/h; negative backwards.
    float speed() const { return speed_; }

    static void reflect(TypeBuilder<Autopilot>& t);

    // One flag per lane: the lanes that pass through a trigger volume the
    // drive is not about (neither the truck's own nor the goal's).
    static std::vector<char> lanesToAvoid(World& world, const RoadGraph& graph, const GameObject* truck,
                                          const GameObject* goal);

protected:
    void onFixedStep() override;
    void onDisable() override;
    void onDestroy() override;

private:
    bool plan();
    std::vector<char> blockedLanes(const RoadGraph& graph) const;
    void setControls(float throttle, float brake, float steer, bool handbrake);
    void fail(const std::string& why);
    float steerFor(Vec2 aim, Vec3 rear, Vec3 forward) const;

    State state_ = State::Idle;
    std::string failure_;
    Ref<GameObject> target_;
    Ref<Traffic> traffic_;
    RoutePath path_;
    float along_ = 0;  // where on the path the truck is, m
    bool haveLast_ = false;
    Vec3 last_;
    float speed_ = 0;
    float stuckFor_ = 0;
    float reverseFor_ = 0;
    float reverseSteer_ = 0;
    float throttleHold_ = 0;  // integral part of the speed hold
    float arrivedFor_ = 0;
    bool nearGoal_ = false;
    Stats stats_;
};

}  // namespace hl
