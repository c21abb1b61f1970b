#include "vehicle/RigKinematics.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/math/Quat.h"
#include "engine/physics/TerrainCollider.h"
#include "vehicle/TrailerPhysics.h"
#include "vehicle/VehicleController.h"
#include "vehicle/WheelSystem.h"

namespace hl {

namespace {
constexpr float kPi = 3.14159265358979f;

float wrap(float a) {
    while (a > kPi) a -= 2 * kPi;
    while (a < -kPi) a += 2 * kPi;
    return a;
}

float yawOf(const Vec3& f) { return std::atan2(f.x, f.z); }
Vec3 heading(float yaw) { return {std::sin(yaw), 0, std::cos(yaw)}; }

// The middle of a set of wheels along the vehicle, steered or not, and how
// far apart their first and last axles are.
template <class Specs>
float middleZ(const Specs& specs, int count, bool steered, float fallback, float* spread = nullptr) {
    float sum = 0, lo = 1e9f, hi = -1e9f;
    int n = 0;
    for (int i = 0; i < count; ++i)
        if (specs(i).steered == steered) {
            const float z = specs(i).position.z;
            sum += z;
            lo = std::min(lo, z);
            hi = std::max(hi, z);
            ++n;
        }
    if (spread) *spread = n ? hi - lo : 0;
    return n ? sum / static_cast<float>(n) : fallback;
}

// A tandem turns as one axle at its middle on a slightly longer wheelbase:
// its two axles scrub against each other and resist the turn.
float withTandem(float wheelbase, float spread) { return wheelbase + spread * spread / (4 * wheelbase); }
}  // namespace

RigGeometry RigGeometry::of(const VehicleController& truck, const TrailerPhysics& trailer) {
    RigGeometry g;
    auto truckSpec = [&](int i) -> const WheelSpec& {
        return truck.wheelSystem() ? truck.wheelSystem()->spec(i) : truck.wheels[static_cast<size_t>(i)];
    };
    const int truckWheels = truck.wheelSystem() ? truck.wheelSystem()->count() : static_cast<int>(truck.wheels.size());
    const float front = middleZ(truckSpec, truckWheels, true, 2.1f);
    float spread = 0;
    g.rearAxleZ = middleZ(truckSpec, truckWheels, false, -2.25f, &spread);
    g.wheelbase = withTandem(std::max(0.5f, front - g.rearAxleZ), spread);
    g.hitchAhead = truck.fifthWheel.z - g.rearAxleZ;

    auto trailerSpec = [&](int i) -> const WheelSpec& {
        return trailer.wheelSystem() ? trailer.wheelSystem()->spec(i) : trailer.wheels[static_cast<size_t>(i)];
    };
    const int trailerWheels = trailer.wheelSystem() ? trailer.wheelSystem()->count()
                                                    : static_cast<int>(trailer.wheels.size());
    g.trailerAxleZ = middleZ(trailerSpec, trailerWheels, false, trailer.kingpin.z - 10.05f, &spread);
    g.trailerReach = std::max(0.5f, trailer.kingpin.z - g.trailerAxleZ);
    g.trailerLength = withTandem(g.trailerReach, spread);
    g.maxArticulation = std::clamp(trailer.maxYaw, 1.0f, 179.0f) * Quat::kDegToRad;
    return g;
}

float RigPose::articulation() const { return wrap(trailerYaw - truckYaw); }

RigPose RigPose::of(const VehicleController& truck, const TrailerPhysics& trailer, const RigGeometry& g) {
    RigPose p;
    const Transform& t = truck.transform();
    Vec3 rear = t.transformPoint({0, 0, g.rearAxleZ});
    p.x = rear.x;
    p.z = rear.z;
    p.truckYaw = yawOf(t.forward());
    p.trailerYaw = yawOf(trailer.transform().forward());
    return p;
}

namespace rigkin {

Vec3 trailerAxle(const RigGeometry& g, const RigPose& p, float y) {
    Vec3 f1 = heading(p.truckYaw), f2 = heading(p.trailerYaw);
    Vec3 a = Vec3{p.x, y, p.z} + f1 * g.hitchAhead - f2 * g.trailerReach;
    a.y = y;
    return a;
}

float articulationPerMetreBacked(const RigGeometry& g, float articulation, float steer) {
    const float k = std::tan(steer) / g.wheelbase;
    return std::sin(articulation) / g.trailerLength + k * (1 - g.hitchAhead * std::cos(articulation) / g.trailerLength);
}

namespace {
// Rates per metre of the truck's rear path: its position, its heading and
// the trailer's heading.
struct Rates {
    float x, z, truckYaw, trailerYaw;
};
Rates rates(const RigGeometry& g, const RigPose& p, float steer) {
    const float k = std::tan(steer) / g.wheelbase;
    const float a = p.trailerYaw - p.truckYaw;
    return {std::sin(p.truckYaw), std::cos(p.truckYaw), k,
            (-std::sin(a) + g.hitchAhead * k * std::cos(a)) / g.trailerLength};
}
}  // namespace

void advance(const RigGeometry& g, RigPose& p, float steer, float ds) {
    // The midpoint rule: a tenth of a metre a step stays within millimetres.
    Rates r1 = rates(g, p, steer);
    RigPose mid = p;
    mid.x += r1.x * ds * 0.5f;
    mid.z += r1.z * ds * 0.5f;
    mid.truckYaw += r1.truckYaw * ds * 0.5f;
    mid.trailerYaw += r1.trailerYaw * ds * 0.5f;
    Rates r2 = rates(g, mid, steer);
    p.x += r2.x * ds;
    p.z += r2.z * ds;
    p.truckYaw = wrap(p.truckYaw + r2.truckYaw * ds);
    p.trailerYaw = wrap(p.trailerYaw + r2.trailerYaw * ds);
}

float jackknifeAngle(const RigGeometry& g, float lock) {
    // Full lock away from the fold holds the articulation still where
    // sin a + K h cos a = K L2 (K the lock's curvature): beyond that angle
    // even full lock lets it grow.
    const float k = std::tan(std::fabs(lock)) / g.wheelbase;
    const float b = k * g.hitchAhead;
    const float s = k * g.trailerLength / std::sqrt(1 + b * b);
    if (s >= 1) return g.maxArticulation;
    return std::clamp(std::asin(s) - std::atan(b), 0.0f, g.maxArticulation);
}

float steerToHold(const RigGeometry& g, float articulation, float target, float lock, float gain) {
    // The steer whose articulation rate closes `gain` of the gap a metre.
    const float want = -gain * (articulation - target);
    const float lever = 1 - g.hitchAhead * std::cos(articulation) / g.trailerLength;
    if (std::fabs(lever) < 1e-3f) return 0;
    const float k = (want - std::sin(articulation) / g.trailerLength) / lever;
    return std::clamp(std::atan(k * g.wheelbase), -std::fabs(lock), std::fabs(lock));
}

float articulationToReach(const RigGeometry& g, const RigPose& p, const Vec3& point, float limit) {
    const Vec3 axle = trailerAxle(g, p);
    const Vec3 to{point.x - axle.x, 0, point.z - axle.z};
    const float dist = to.length();
    if (dist < 0.5f) return 0;
    // The trailer backs tail first: its travel is opposite its heading.
    const float alpha = wrap(yawOf(to) - wrap(p.trailerYaw + kPi));
    // A steady articulation a turns the backing trailer on a curvature of
    // tan(a) / L2; the arc onto the point has 2 sin(alpha) / distance.
    const float curvature = 2 * std::sin(alpha) / dist;
    return std::clamp(std::atan(curvature * g.trailerLength), -limit, limit);
}

}  // namespace rigkin

void RigPrediction::predict(const RigGeometry& g, const RigPose& pose, float steerNow, float steerTarget,
                            float steerRatePerMetre, float lock, float distance, float y) {
    jackknife = rigkin::jackknifeAngle(g, lock);
    jackknifeAt = -1;
    RigPose p = pose;
    float steer = steerNow;
    const float ds = std::max(distance, 0.0f) / kSteps;
    count = 0;
    for (int i = 0; i < kPoints; ++i) {
        truck[static_cast<size_t>(i)] = {p.x, y, p.z};
        trailer[static_cast<size_t>(i)] = rigkin::trailerAxle(g, p, y);
        const float a = p.articulation();
        articulation[static_cast<size_t>(i)] = a;
        count = i + 1;
        if (jackknifeAt < 0 && std::fabs(a) > jackknife) jackknifeAt = i;
        if (std::fabs(a) >= g.maxArticulation || i == kSteps) break;
        // The wheels reach their new angle over the first metres.
        const float turn = steerRatePerMetre * ds;
        steer += std::clamp(steerTarget - steer, -turn, turn);
        rigkin::advance(g, p, steer, -ds);
    }
}

float RigPrediction::backingSpeed(const VehicleController& tractor) {
    // From a standstill the truck soon backs at its governed pace: predict
    // for that rather than for the wide lock of the moment it sets off.
    const float governed = std::min(tractor.reverseTopSpeed, tractor.reverseTopSpeedTowing);
    return std::max(std::fabs(tractor.signedSpeed), governed);
}

float RigPrediction::suggestSteer(const VehicleController& tractor, const TrailerPhysics& semi, const Vec3* target) {
    const RigGeometry g = RigGeometry::of(tractor, semi);
    const RigPose pose = RigPose::of(tractor, semi, g);
    const float lock = backingLock(tractor);
    // Room to spare below the fold: the wheels take a metre or two to turn.
    const float limit = 0.6f * rigkin::jackknifeAngle(g, lock);
    const float want = target ? rigkin::articulationToReach(g, pose, *target, limit) : 0.0f;
    const float steer = rigkin::steerToHold(g, pose.articulation(), want, lock);
    return lock > 0 ? std::clamp(steer / lock, -1.0f, 1.0f) : 0.0f;
}

float RigPrediction::backingLock(const VehicleController& tractor) {
    return tractor.steerLimit(backingSpeed(tractor)) * Quat::kDegToRad;
}

void RigPrediction::predict(const VehicleController& tractor, const TrailerPhysics& semi, float distance) {
    const RigGeometry g = RigGeometry::of(tractor, semi);
    const RigPose pose = RigPose::of(tractor, semi, g);
    const float lockNow = tractor.steerLimit(tractor.signedSpeed);
    const float input = lockNow > 0 ? std::clamp(tractor.steerTarget() / lockNow, -1.0f, 1.0f) : 0.0f;
    const float lock = backingLock(tractor);
    const float metresPerSecond = std::max(backingSpeed(tractor) / 3.6f, 0.5f);
    const float rate = tractor.steerRate * Quat::kDegToRad / metresPerSecond;
    const float y = tractor.transform().transformPoint({0, 0, g.rearAxleZ}).y;
    predict(g, pose, tractor.steerAngle() * Quat::kDegToRad, input * lock, rate, lock, distance, y);
}

void RigPrediction::followGround(const TerrainCollider& land) {
    if (count <= 0) return;
    const float lift = truck[0].y - land.heightAt({truck[0].x, truck[0].z});
    if (!std::isfinite(lift)) return;
    for (int i = 0; i < count; ++i) {
        const auto n = static_cast<size_t>(i);
        truck[n].y = land.heightAt({truck[n].x, truck[n].z}) + lift;
        trailer[n].y = land.heightAt({trailer[n].x, trailer[n].z}) + lift;
    }
}

}  // namespace hl
