#pragma once
// The touch-input layer, one per world: turns the touches the app feeds into
// Input each frame into gestures (taps and drags) for the frame's behaviours.
// A touch that begins over a UI widget belongs to the widget unless the
// UI-compatibility setting is on. The app installs the widget hit test:
//
//   touch.setWidgetHitTest([&](hl::Vec2 p) { return ui.hit(p); });
//   for (auto& g : hl::TouchInput::current().gestures()) ...
#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/core/WorldSystem.h"
#include "engine/math/Vec2.h"

namespace hl {

class World;

struct Gesture {
    enum class Kind { Tap, Drag, DragEnd } kind = Kind::Tap;
    int touchId = 0;
    Vec2 position;  // screen pixels, origin bottom left
    Vec2 delta;     // Drag: movement since the last frame
};

class TouchInput : public WorldSystem {
public:
    static constexpr float kTapSlop = 12.0f;     // pixels a tap may wander
    static constexpr double kTapSeconds = 0.35;  // longest tap, real time

    explicit TouchInput(World& world) : world_(world) {}
    static TouchInput& current();

    void setUiCompatibility(bool on) { uiCompatibility_ = on; }
    bool uiCompatibility() const { return uiCompatibility_; }
    void setWidgetHitTest(std::function<bool(Vec2)> hit) { hit_ = std::move(hit); }

    // This frame's gestures.
    const std::vector<Gesture>& gestures() const { return gestures_; }

    void beginFrame() override;

private:
    struct Track {
        Vec2 start, last;
        double startTime = 0;
        bool dragging = false;
        bool owned = true;  // false: a widget has it
    };
    World& world_;
    bool uiCompatibility_ = false;
    std::function<bool(Vec2)> hit_;
    std::unordered_map<int, Track> tracks_;
    std::vector<Gesture> gestures_;
};

}  // namespace hl
