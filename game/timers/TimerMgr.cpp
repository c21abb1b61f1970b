#include "game/timers/TimerMgr.h"

#include <utility>

#include "engine/core/World.h"

namespace hl {

TimerMgr* TimerMgr::sInstance = nullptr;

TimerMgr::TimerMgr() = default;

TimerMgr& TimerMgr::Instance() {
    // Made on first use and kept to the end of the process: the advert timer
    // must outlive every scene.
    if (!sInstance) sInstance = new TimerMgr();
    return *sInstance;
}

MyTimer* TimerMgr::lookUp(const std::string& key) {
    auto it = mAllTimerManagerMap.find(key);
    if (it != mAllTimerManagerMap.end()) return &it->second;
    for (auto& t : held_)
        if (t.key == key) return &t;
    return nullptr;
}

bool TimerMgr::AddTimer(MyTimer timer) {
    if (lookUp(timer.key)) return false;
    if (walking_) {
        held_.push_back(std::move(timer));
        return true;
    }
    std::string key = timer.key;
    mAllTimerManagerMap.emplace(std::move(key), std::move(timer));
    return true;
}

bool TimerMgr::DeleteTimer(const std::string& key) {
    MyTimer* t = lookUp(key);
    if (!t) return false;
    t->isDead = true;
    return true;
}

bool TimerMgr::DeleteAllTimer() {
    if (mAllTimerManagerMap.empty() && held_.empty()) return false;
    for (auto& [k, t] : mAllTimerManagerMap) t.isDead = true;
    for (auto& t : held_) t.isDead = true;
    return true;
}

bool TimerMgr::OneShot(const std::string& key, float time, std::function<void()> action) {
    return AddTimer(MyTimer(key, time, ETimerType::OneShot, std::move(action)));
}

bool TimerMgr::Repeated(const std::string& key, float time, std::function<void()> action) {
    return AddTimer(MyTimer(key, time, ETimerType::Repeated, std::move(action)));
}

void TimerMgr::Update() {
    World* w = World::current();
    Update(w ? w->deltaTime() : 0.0f);
}

void TimerMgr::Update(float dt) {
    if (walking_) return;  // an action driving the timers again would re-enter the walk
    walking_ = true;
    // Timers held during the walk join the map when it ends, also when an
    // action throws: the caller was told they were added.
    struct EndOfWalk {
        TimerMgr& m;
        ~EndOfWalk() {
            m.walking_ = false;
            for (auto& t : m.held_) {
                std::string key = t.key;
                m.mAllTimerManagerMap.emplace(std::move(key), std::move(t));
            }
            m.held_.clear();
        }
    } endOfWalk{*this};

    std::vector<std::string> removals;
    for (auto& [key, timer] : mAllTimerManagerMap) {
        if (timer.isDead) {
            removals.push_back(key);
            continue;
        }
        timer.curTime += dt;
        if (timer.curTime < timer.time) continue;
        // The overshoot is dropped: the next period counts from 0.
        timer.curTime = 0;
        if (timer.action) timer.action();
        if (timer.type == ETimerType::OneShot) {
            timer.isDead = true;
            removals.push_back(key);
        } else if (timer.isDead) {
            removals.push_back(key);
        }
    }
    // Only reached when no action threw; otherwise the dead timers go in a
    // later pass.
    for (auto& k : removals) mAllTimerManagerMap.erase(k);
}

bool TimerMgr::contains(const std::string& key) const {
    if (mAllTimerManagerMap.count(key)) return true;
    for (auto& t : held_)
        if (t.key == key) return true;
    return false;
}

const MyTimer* TimerMgr::find(const std::string& key) const { return const_cast<TimerMgr*>(this)->lookUp(key); }

size_t TimerMgr::size() const { return mAllTimerManagerMap.size() + held_.size(); }

void TimerMgr::reset() {
    mAllTimerManagerMap.clear();
    held_.clear();
}

}  // namespace hl
