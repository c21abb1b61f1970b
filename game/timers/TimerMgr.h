#pragma once
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/timers/MyTimer.h"

namespace hl {

// The process-wide keyed timers. They count game time, so a paused game
// (time scale 0) holds them; scene loads never touch them. A driver
// (TimerRunCode) calls Update once per frame.
//
// Deleting only marks a timer dead: its key stays taken until the next
// update pass meets it. A timer added from inside an action, while a pass is
// walking the map, is held aside and joins the map when the pass ends, so the
// walk never sees the map change under it.
class TimerMgr {
public:
    static TimerMgr& Instance();

    // False (and nothing changes) when the key is taken, alive or dead.
    bool AddTimer(MyTimer timer);
    // Marks the timer dead; false when the key is not there.
    bool DeleteTimer(const std::string& key);
    // Marks every timer dead; false when there is none.
    bool DeleteAllTimer();
    bool OneShot(const std::string& key, float time, std::function<void()> action);
    bool Repeated(const std::string& key, float time, std::function<void()> action);
    // One pass: every live timer counts this frame's game time and fires
    // (at most once) when its period is reached.
    void Update();
    // The same pass with a given step, for drivers outside a world.
    void Update(float dt);

    // ---- inspection
    bool contains(const std::string& key) const;
    const MyTimer* find(const std::string& key) const;
    size_t size() const;
    // Drops every timer at once: a new run of the game inside the same
    // process (the headless runner, tests) starts with no timers.
    void reset();

private:
    TimerMgr();
    MyTimer* lookUp(const std::string& key);

    static TimerMgr* sInstance;
    std::unordered_map<std::string, MyTimer> mAllTimerManagerMap;
    bool walking_ = false;
    std::vector<MyTimer> held_;  // added while a pass walks the map
};

}  // namespace hl
