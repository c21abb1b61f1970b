#include "engine/ui/GuiSystem.h"

#include "engine/core/Log.h"

namespace hl {

void GuiSystem::queuePress(const std::string& label) {
    Press p;
    p.label = label;
    p.description = "\"" + label + "\"";
    queued_.push_back(std::move(p));
}

void GuiSystem::queuePressAt(Vec2 point) {
    Press p;
    p.point = point;
    p.byPoint = true;
    p.description = "at (" + std::to_string(point.x) + ", " + std::to_string(point.y) + ")";
    queued_.push_back(std::move(p));
}

void GuiSystem::beginPass() {
    if (inPass_) return;
    inPass_ = true;
    current_.clear();
    unmatched_.clear();
    pending_ = std::move(queued_);
    queued_.clear();
    for (Press& p : pending_) {
        if (!p.byPoint) continue;
        // Resolve against what was on the screen when the player touched it.
        int hit = -1;
        for (int i = static_cast<int>(drawn_.size()) - 1; i >= 0; --i)
            if (drawn_[static_cast<size_t>(i)].rect.contains(p.point)) {
                hit = i;
                break;
            }
        if (hit < 0) {
            p.consumed = true;
            unmatched_.push_back(p.description);
            continue;
        }
        p.label = drawn_[static_cast<size_t>(hit)].label;
        for (int i = 0; i < hit; ++i)
            if (drawn_[static_cast<size_t>(i)].label == p.label) ++p.occurrence;
    }
}

bool GuiSystem::drawButton(const Rect& r, const std::string& label) {
    const bool enabled = enabled_;
    // The first button of a pass may come before beforeGui reached a system
    // that the button itself brought into being.
    if (!inPass_) beginPass();
    int occurrence = 0;
    for (auto& b : current_)
        if (b.label == label) ++occurrence;
    bool hit = false;
    for (Press& p : pending_) {
        if (p.consumed || p.label != label || p.occurrence != occurrence) continue;
        // One frame is one press: presses queued twice in a frame land once.
        p.consumed = true;
        hit = true;
    }
    bool pressed = hit && enabled;
    current_.push_back({r, label, enabled, pressed});
    return pressed;
}

void GuiSystem::endPass() {
    if (!inPass_) beginPass();
    for (Press& p : pending_)
        if (!p.consumed) unmatched_.push_back(p.description);
    for (auto& d : unmatched_) Log::write("GUI press " + d + " reached no button");
    pending_.clear();
    drawn_ = std::move(current_);
    current_.clear();
    inPass_ = false;
}

void GuiSystem::sceneUnloaded() {
    // Buttons of the old scene are gone; a point press must not land on
    // whatever the new scene draws in the same place.
    drawn_.clear();
}

}  // namespace hl
