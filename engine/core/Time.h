#pragma once

namespace hl {

// Time of the current world, for behaviours.
struct Time {
    static float deltaTime();  // scaled frame time; the fixed step inside fixed-step hooks
    static float fixedDeltaTime();
    static float unscaledDeltaTime();
    static float timeScale();
    static void setTimeScale(float s);
    static double time();  // game time since the world began
    static double unscaledTime();
    static unsigned long long frameCount();
};

}  // namespace hl
