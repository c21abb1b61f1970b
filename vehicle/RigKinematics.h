#pragma once
#include <array>

#include "engine/math/Vec3.h"

namespace hl {

class TerrainCollider;
class TrailerPhysics;
class VehicleController;

// The low-speed geometry of a tractor and semi-trailer: wheels that roll
// without slipping sideways, each tandem acting as one axle at its middle.
// At walking pace, which is how a rig is backed, the simulated rig follows
// it closely; it is what the reversing aid predicts and steers with.
//
// Angles are in radians. Headings are yaws in the ground plane, positive
// to the right (the truck's forward is (sin yaw, 0, cos yaw)). Articulation
// is the trailer's heading less the truck's, as TrailerPhysics measures it.
struct RigGeometry {
    float wheelbase = 4.35f;       // steered axle to the driven tandem's middle, as it turns
    float hitchAhead = 0.3f;       // fifth wheel ahead of the driven tandem's middle
    float trailerLength = 10.05f;  // kingpin to the trailer tandem's middle, as it turns
    float trailerReach = 10.05f;   // kingpin to the trailer tandem's middle, as it stands
    float rearAxleZ = -2.25f;      // the driven tandem's middle, truck frame
    float trailerAxleZ = -10.05f;  // the trailer tandem's middle, trailer frame
    float maxArticulation = 1.4f;  // the coupling's stop

    // The measures of a hitched rig as it is simulated: its wheels, its
    // fifth wheel, the kingpin and the axles of the trailer look shown.
    static RigGeometry of(const VehicleController& truck, const TrailerPhysics& trailer);
};

struct RigPose {
    float x = 0, z = 0;  // the truck's driven tandem's middle on the ground
    float truckYaw = 0, trailerYaw = 0;
    float articulation() const;

    static RigPose of(const VehicleController& truck, const TrailerPhysics& trailer, const RigGeometry& g);
};

namespace rigkin {

// Where the trailer's tandem middle is for a pose.
Vec3 trailerAxle(const RigGeometry& g, const RigPose& p, float y = 0);

// How fast the articulation grows per metre the truck backs, at a steer.
float articulationPerMetreBacked(const RigGeometry& g, float articulation, float steer);

// Moves the rig `ds` metres along the truck's rear-axle path (negative:
// backwards) at a steer (front-wheel angle, positive right).
void advance(const RigGeometry& g, RigPose& p, float steer, float ds);

// The largest articulation (either way) that full lock can still bring
// back while backing; past it the trailer only folds further until the
// coupling's stop. Never above the stop.
float jackknifeAngle(const RigGeometry& g, float lock);

// The steer that brings the articulation to `target` while backing, within
// `lock`; `gain` is how much of the gap closes per metre backed.
float steerToHold(const RigGeometry& g, float articulation, float target, float lock, float gain = 0.6f);

// The articulation that curves the backing trailer's axle onto `point`
// (pure pursuit: the arc from the axle's heading to the point), never past
// `limit` either way.
float articulationToReach(const RigGeometry& g, const RigPose& p, const Vec3& point, float limit);

}  // namespace rigkin

// The paths of the truck's driven tandem and the trailer's tandem for the
// next metres of backing, in fixed storage: predicting each frame allocates
// nothing and takes at most kSteps short steps.
struct RigPrediction {
    static constexpr int kSteps = 100;
    static constexpr int kPoints = kSteps + 1;
    std::array<Vec3, kPoints> truck{}, trailer{};
    std::array<float, kPoints> articulation{};
    int count = 0;         // points filled
    int jackknifeAt = -1;  // first point past the jackknife angle, or -1
    float jackknife = 0;   // that angle

    // From `pose`, backing `distance` metres (of the truck's rear path).
    // The front wheels turn from `steerNow` towards `steerTarget` at
    // `steerRatePerMetre` radians per metre backed, as the truck turns them.
    // Stops early at the coupling's stop. `y` is the ground's height.
    void predict(const RigGeometry& g, const RigPose& pose, float steerNow, float steerTarget, float steerRatePerMetre,
                 float lock, float distance, float y);
    // The same for a hitched rig as it stands, for the steering it is given
    // now, at the pace it backs.
    void predict(const VehicleController& tractor, const TrailerPhysics& semi, float distance);
    // Lays the predicted points on rolling ground: each keeps the height over
    // the ground that the truck's rear point has where the rig stands, so on
    // a slope the paths run down it instead of on into the air or the hill.
    void followGround(const TerrainCollider& land);

    // The steering (-1 full left .. 1 full right) that backs this rig's
    // trailer onto `target`, or without one straightens the rig, keeping
    // the articulation well short of the jackknife angle.
    static float suggestSteer(const VehicleController& tractor, const TrailerPhysics& semi, const Vec3* target);

    // The front-wheel lock (radians) while backing this truck with a trailer.
    static float backingLock(const VehicleController& tractor);
    // The speed it backs at, km/h: its own, or once moving the governed pace.
    static float backingSpeed(const VehicleController& tractor);
};

}  // namespace hl
