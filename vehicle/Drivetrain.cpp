/*
 * Turns road speed into wheel force through a torque curve and gear ratios, and runs an automatic
 * box on top. The queries chain: maxForce() asks bestGear(), which tries forceIn() in each gear,
 * which reads torqueAt() at the revs from rpmIn(). These change nothing; update() moves the gear,
 * the shift timer and the shown revs, so it runs once per step with that step's dt.
 */
#include "vehicle/Drivetrain.h"

#include <algorithm>
#include <cmath>

namespace hl {

namespace {
constexpr float kRpmPerRadPerSecond = 60.0f / (2.0f * 3.14159265f);
// A change of gear needs this much more force to be worth it: without it
// the box hunts between two gears that push almost alike.
constexpr float kShiftGain = 1.04f;

float lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }
}  // namespace

float Drivetrain::torqueAt(float rpm) const {
    float share;
    if (rpm < idleRpm)
        share = 0;
    else if (rpm < peakTorqueFromRpm)
        share = lerp(lugTorque, 1.0f, (rpm - idleRpm) / std::max(1.0f, peakTorqueFromRpm - idleRpm));
    else if (rpm <= peakTorqueToRpm)
        share = 1.0f;
    else if (rpm <= governedRpm)
        share = lerp(1.0f, governedTorque, (rpm - peakTorqueToRpm) / std::max(1.0f, governedRpm - peakTorqueToRpm));
    else
        share = lerp(governedTorque, 0.0f, (rpm - governedRpm) / std::max(1.0f, cutRpm - governedRpm));
    return peakTorque * share;
}

float Drivetrain::rpmIn(int g, float wheelRadPerSecond) const {
    if (g < 0 || g >= gearCount()) return 0;
    return std::fabs(wheelRadPerSecond) * gears[static_cast<size_t>(g)] * kRpmPerRadPerSecond;
}

float Drivetrain::forceIn(int g, float speedMs, float wheelRadius) const {
    if (g < 0 || g >= gearCount() || wheelRadius <= 0) return 0;
    float rpm = rpmIn(g, speedMs / wheelRadius);
    // Under the launch speed the clutch slips and holds the engine there.
    rpm = std::max(rpm, launchRpm);
    return torqueAt(rpm) * gears[static_cast<size_t>(g)] * efficiency / wheelRadius;
}

int Drivetrain::bestGear(float speedMs, float wheelRadius) const {
    int best = 0;
    float most = -1;
    for (int g = 0; g < gearCount(); ++g) {
        float f = forceIn(g, speedMs, wheelRadius);
        // Strictly greater, so on equal force the lower gear wins.
        if (f > most) {
            most = f;
            best = g;
        }
    }
    return best;
}

float Drivetrain::maxForce(float speedMs, float wheelRadius) const {
    return forceIn(bestGear(speedMs, wheelRadius), speedMs, wheelRadius);
}

float Drivetrain::update(float speedMs, float wheelRadius, float dt) {
    if (!fitted()) return 0;
    // The gear list is public and may have shrunk since the last step.
    gear_ = std::clamp(gear_, 0, gearCount() - 1);
    sinceShift_ += dt;
    const int best = bestGear(speedMs, wheelRadius);
    if (best != gear_ && sinceShift_ >= shiftTime) {
        const float now = forceIn(gear_, speedMs, wheelRadius);
        const float then = forceIn(best, speedMs, wheelRadius);
        // From 10000 N the new gear must offer over 10400 N.
        if (then > now * kShiftGain || now <= 0) {
            gear_ = best;
            sinceShift_ = 0;
        }
    }
    // The shown revs stop at idle, not at the launch speed forceIn() uses.
    rpm_ = std::max(idleRpm, rpmIn(gear_, speedMs / std::max(0.01f, wheelRadius)));
    return forceIn(gear_, speedMs, wheelRadius);
}

}  // namespace hl
