#pragma once
#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"

namespace hl {

// Input as the app layer (window, headless runner, tests) feeds it. Keys are
// named: letters "a".."z", digits, "up", "down", "left", "right", "space",
// "return", "shift", and "back" for the back key (Esc on desktops).
class Input {
public:
    struct Touch {
        int id = 0;
        Vec2 position;  // screen pixels, origin at the bottom left
        enum class Phase { Began, Held, Ended } phase = Phase::Began;
    };

    // Asked for a handful of keys every step while usually none is held:
    // an empty set answers without hashing the name.
    bool key(const std::string& name) const { return !held_.empty() && held_.count(name) > 0; }
    bool keyDown(const std::string& name) const { return !down_.empty() && down_.count(name) > 0; }
    bool keyUp(const std::string& name) const { return !up_.empty() && up_.count(name) > 0; }
    bool anyKeyDown() const { return !down_.empty(); }

    // Driving axes from keyboard or gamepad: "throttle", "brake" (0..1),
    // "steer" (-1..1), "handbrake" (0/1). An axis never set reads 0.
    float axis(const std::string& name) const {
        auto it = axisSlots_.find(name);
        return it == axisSlots_.end() ? 0.0f : axisValues_[it->second];
    }

    // An axis named once and then read by its slot: the vehicle reads its
    // axes every physics step, and hashing the names each time costs more
    // than the answer. A slot stays good for the life of this Input, also
    // across clearAxes(); it belongs to the Input that handed it out.
    class AxisSlot {
    public:
        AxisSlot() = default;

    private:
        friend class Input;
        explicit AxisSlot(size_t i) : index_(i) {}
        size_t index_ = static_cast<size_t>(-1);
    };
    AxisSlot axisSlot(const std::string& name) const { return AxisSlot(slotOf(name)); }
    float axis(AxisSlot s) const { return s.index_ < axisValues_.size() ? axisValues_[s.index_] : 0.0f; }

    const std::vector<Touch>& touches() const { return touches_; }
    Vec2 pointer() const { return pointer_; }
    bool pointerHeld() const { return pointerHeld_; }
    Vec3 acceleration() const { return acceleration_; }  // device tilt, in g

    // ---- feeding (app layer)
    void pressKey(const std::string& name) {
        if (held_.insert(name).second) down_.insert(name);
    }
    void releaseKey(const std::string& name) {
        if (held_.erase(name)) up_.insert(name);
    }
    void tapKey(const std::string& name) {  // down for one frame
        pressKey(name);
        tapped_.push_back(name);
    }
    void setAxis(const std::string& name, float v) { axisValues_[slotOf(name)] = v; }
    void clearAxes() { std::fill(axisValues_.begin(), axisValues_.end(), 0.0f); }
    void setPointer(Vec2 p, bool held) {
        pointer_ = p;
        pointerHeld_ = held;
    }
    void setTouches(std::vector<Touch> t) { touches_ = std::move(t); }
    void setAcceleration(Vec3 a) { acceleration_ = a; }

    // Called by the world at the end of a frame: "newly pressed" lasts one frame.
    // Clearing a hash set wipes all its buckets, so empty ones are left be.
    void endFrame() {
        if (!down_.empty()) down_.clear();
        for (auto& k : tapped_) releaseKey(k);
        tapped_.clear();
        if (!up_.empty()) up_.clear();
    }

private:
    // Names get their slot when first set or asked for by slot; the list of
    // names only grows, so slots handed out never move.
    size_t slotOf(const std::string& name) const {
        auto [it, added] = axisSlots_.try_emplace(name, axisValues_.size());
        if (added) axisValues_.push_back(0.0f);
        return it->second;
    }

    std::unordered_set<std::string> held_, down_, up_;
    std::vector<std::string> tapped_;
    mutable std::unordered_map<std::string, size_t> axisSlots_;
    mutable std::vector<float> axisValues_;
    std::vector<Touch> touches_;
    Vec2 pointer_;
    bool pointerHeld_ = false;
    Vec3 acceleration_;
};

}  // namespace hl
