/*
 * Turns a set of held pointers into a value between 0 and 1. press and release edit the set, and
 * onFrame moves the value up or down depending on whether the set is empty.
 */
#include "engine/ui/HoldButton.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"

namespace hl {

void HoldButton::reflect(TypeBuilder<HoldButton>& t) {
    t.foundByName();
    t.field("interactable", &HoldButton::interactable);
    t.field("sensitivity", &HoldButton::sensitivity, rules::range(0, 1e4));
    t.field("gravity", &HoldButton::gravity, rules::range(0, 1e4));
    t.method("Press", ArgKind::Int, [](HoldButton& b, const Arg& a) { b.press(std::get<int>(a)); });
    t.method("Release", ArgKind::Int, [](HoldButton& b, const Arg& a) { b.release(std::get<int>(a)); });
    t.method("ReleaseAll", &HoldButton::releaseAll);
}

bool HoldButton::isInteractable() const { return interactable && CanvasGroup::interactableOf(gameObject()); }

bool HoldButton::press(int pointerId) {
    if (!isActiveAndEnabled() || !isInteractable()) return false;
    if (std::find(pointers_.begin(), pointers_.end(), pointerId) == pointers_.end()) pointers_.push_back(pointerId);
    // Set here as well as in onFrame, so value() reads 1 before the next frame.
    if (sensitivity <= 0) value_ = 1;
    return true;
}

void HoldButton::release(int pointerId) {
    std::erase(pointers_, pointerId);
    if (pointers_.empty() && gravity <= 0) value_ = 0;
}

void HoldButton::releaseAll() {
    pointers_.clear();
    if (gravity <= 0) value_ = 0;
}

void HoldButton::onFrame() {
    // A button that becomes unusable while held drops its pointers, so the value falls at the
    // gravity rate.
    if (!pointers_.empty() && !isInteractable()) pointers_.clear();
    float dt = world().unscaledDeltaTime();
    if (!pointers_.empty())
        value_ = sensitivity <= 0 ? 1 : std::min(1.0f, value_ + sensitivity * dt);
    else
        value_ = gravity <= 0 ? 0 : std::max(0.0f, value_ - gravity * dt);
}

// Clears the value at once, without the gravity ramp.
void HoldButton::onDisable() {
    pointers_.clear();
    value_ = 0;
}

}  // namespace hl
