#pragma once
#include "engine/data/Registry.h"

namespace hl {

// What the on-screen controls of the driving HUD hold this moment. The HUD
// (or a test, or the autopilot) writes it; the controller reads it every step.
struct VehicleInput {
    float accelerator = 0;  // pedal, 0..1
    float brake = 0;        // pedal, 0..1 (not read when the game routes the pedal)
    float steerLeft = 0;    // buttons, 0..1
    float steerRight = 0;
    float steeringWheel = 0;  // the wheel widget, -1 (full left) .. 1 (full right)
    bool handbrake = false;
    bool boost = false;
    bool passLight = false;

    static void reflect(TypeBuilder<VehicleInput>& t);
};

}  // namespace hl
