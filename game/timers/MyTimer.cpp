/*
 * Builds a timer that starts live with nothing counted; key and action are moved in.
 */
#include "game/timers/MyTimer.h"

#include <utility>

namespace hl {

MyTimer::MyTimer(std::string k, float t, ETimerType ty, std::function<void()> a)
    : key(std::move(k)), time(t), curTime(0), type(ty), action(std::move(a)), isDead(false) {}

}  // namespace hl
