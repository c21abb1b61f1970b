/*
 * Turns the frame's touches into taps, drags and drag ends by carrying one track per touch id from
 * frame to frame. Who owns a touch is settled when its track is made. The gesture list is rebuilt
 * each frame, so read it before the next beginFrame.
 */
#include "services/TouchInput.h"

#include "engine/core/ConfigError.h"
#include "engine/core/World.h"

namespace hl {

TouchInput& TouchInput::current() {
    World* w = World::current();
    if (!w) throw ConfigError("the touch layer needs a running world");
    return w->system<TouchInput>();
}

void TouchInput::beginFrame() {
    gestures_.clear();
    const double now = world_.unscaledTime();
    std::unordered_map<int, Track> seen;
    for (const Input::Touch& t : world_.input().touches()) {
        auto it = tracks_.find(t.id);
        // Began replaces a track left under a reused id; a touch first met in a later phase gets
        // its track here and is handled below.
        if (it == tracks_.end() || t.phase == Input::Touch::Phase::Began) {
            // The widget under a new touch keeps it, unless touches over
            // widgets are gestures too.
            Track tr;
            tr.start = tr.last = t.position;
            tr.startTime = now;
            tr.owned = uiCompatibility_ || !hit_ || !hit_(t.position);
            it = tracks_.insert_or_assign(t.id, tr).first;
            if (t.phase == Input::Touch::Phase::Began) {
                seen.emplace(t.id, it->second);
                continue;
            }
        }
        Track& tr = it->second;
        if (tr.owned) {
            Vec2 moved = t.position - tr.start;
            if (!tr.dragging && moved.length() > kTapSlop) tr.dragging = true;
            // The delta runs from the last position, not the start: start 0, last 10, now 15 gives
            // 5.
            if (tr.dragging && !(t.position == tr.last))
                gestures_.push_back({Gesture::Kind::Drag, t.id, t.position, t.position - tr.last});
            if (t.phase == Input::Touch::Phase::Ended) {
                // A touch held still past kTapSeconds ends with no gesture.
                if (tr.dragging)
                    gestures_.push_back({Gesture::Kind::DragEnd, t.id, t.position, {}});
                else if (now - tr.startTime <= kTapSeconds)
                    gestures_.push_back({Gesture::Kind::Tap, t.id, t.position, {}});
            }
        }
        tr.last = t.position;
        if (t.phase != Input::Touch::Phase::Ended) seen.emplace(t.id, tr);
    }
    // A touch that vanished without an end (the app lost focus) is dropped.
    tracks_ = std::move(seen);
}

}  // namespace hl
