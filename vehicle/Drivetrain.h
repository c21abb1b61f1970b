#pragma once
#include <vector>

namespace hl {

// A diesel engine and its gearbox: what the driven wheels can push with at a
// road speed, and the gear the automatic box picks for it.
//
// The engine gives its peak torque through the middle of its range and less
// at both ends; past the governed speed the fuel is cut. Below the launch
// speed the clutch slips, so the engine keeps its launch torque while the
// truck crawls. Each gear's ratio is engine turns per wheel turn (final drive
// included): low gears multiply the torque and run out of revs early, so a
// box with a wide step between two gears leaves a loaded truck on a grade in
// the lower one, crawling.
class Drivetrain {
public:
    float peakTorque = 0;  // N m; 0: no gearbox (the controller's flat force and power)
    float idleRpm = 700;
    float launchRpm = 1000;  // the clutch slips below this
    float peakTorqueFromRpm = 1100, peakTorqueToRpm = 1600;
    float governedRpm = 2100;
    float cutRpm = 2250;          // no fuel from here up
    float lugTorque = 0.75f;      // of the peak, at idle
    float governedTorque = 0.5f;  // of the peak, at the governed speed
    float efficiency = 0.9f;
    std::vector<float> gears;  // first gear first
    float shiftTime = 0.4f;    // s between two changes of gear

    bool fitted() const { return peakTorque > 0 && !gears.empty(); }
    int gearCount() const { return static_cast<int>(gears.size()); }

    // Engine torque at an engine speed, N m.
    float torqueAt(float rpm) const;
    // Engine speed in a gear at a wheel speed (rad/s), before clutch slip.
    float rpmIn(int gear, float wheelRadPerSecond) const;
    // Force at the road of all driven wheels together in a gear at a road
    // speed, full throttle, N. Zero where the engine would stall or is cut.
    float forceIn(int gear, float speedMs, float wheelRadius) const;
    // The gear that pushes hardest at a road speed.
    int bestGear(float speedMs, float wheelRadius) const;
    // The most the wheels can push with at a road speed, any gear, N.
    float maxForce(float speedMs, float wheelRadius) const;

    // The box's state: the gear in and the engine speed shown.
    int gear() const { return gear_; }
    float rpm() const { return rpm_; }
    // Picks the gear for this step (changes at most once every shiftTime,
    // and only for a clear gain) and returns the force at full throttle.
    float update(float speedMs, float wheelRadius, float dt);
    void reset() {
        gear_ = 0;
        sinceShift_ = 0;
        rpm_ = idleRpm;
    }

private:
    int gear_ = 0;
    float sinceShift_ = 0;
    float rpm_ = 0;
};

}  // namespace hl
