#pragma once
#include <functional>
#include <string>

#include "game/timers/ETimerType.h"

namespace hl {

// One keyed timer: what the manager keeps per key.
class MyTimer {
public:
    std::string key;
    float time;     // period, seconds of game time
    float curTime;  // seconds counted since it was armed or last fired
    ETimerType type;
    std::function<void()> action;
    bool isDead;  // removed by the next update pass that meets it

    MyTimer(std::string key, float time, ETimerType type, std::function<void()> action);
};

}  // namespace hl
