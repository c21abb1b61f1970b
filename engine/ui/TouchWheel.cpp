#include "engine/ui/TouchWheel.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"

namespace hl {

void TouchWheel::reflect(TypeBuilder<TouchWheel>& t) {
    t.field("maxAngle", &TouchWheel::maxAngle);
    t.field("returnSpeed", &TouchWheel::returnSpeed);
    t.method("ReleaseAll", &TouchWheel::releaseAll);
}

bool TouchWheel::isInteractable() const {
    const Slider* s = gameObject().getComponent<Slider>();
    return (!s || s->interactable) && CanvasGroup::interactableOf(gameObject());
}

float TouchWheel::steer() const { return maxAngle > 0 ? std::clamp(angle_ / maxAngle, -1.0f, 1.0f) : 0.0f; }

bool TouchWheel::grab(int pointerId, Vec2 point, Vec2 centre, float radius) {
    if (!isActiveAndEnabled() || !isInteractable()) return false;
    if (pointer_ >= 0 && pointer_ != pointerId) return false;
    pointer_ = pointerId;
    Vec2 d = point - centre;
    lastValid_ = d.length() >= radius * kHubFraction;
    last_ = d;
    return true;
}

void TouchWheel::drag(int pointerId, Vec2 point, Vec2 centre, float radius) {
    if (pointerId != pointer_) return;
    Vec2 d = point - centre;
    if (d.length() < radius * kHubFraction) {
        lastValid_ = false;
        return;
    }
    if (lastValid_) {
        // The angle swept from the last place, taken the short way round, so
        // a drag across the left side (where atan2 wraps) turns smoothly.
        // Screen y is up: a clockwise sweep has a negative cross product.
        const float cross = last_.x * d.y - last_.y * d.x;
        const float dot = last_.x * d.x + last_.y * d.y;
        const float swept = -std::atan2(cross, dot) * 180.0f / 3.14159265f;
        setAngle(angle_ + swept);
    }
    last_ = d;
    lastValid_ = true;
}

void TouchWheel::release(int pointerId) {
    if (pointerId == pointer_) pointer_ = -1;
}

void TouchWheel::releaseAll() { pointer_ = -1; }

void TouchWheel::setAngle(float degrees) {
    angle_ = std::clamp(degrees, -maxAngle, maxAngle);
    if (Slider* s = gameObject().getComponent<Slider>()) s->setNormalizedValue(0.5f + 0.5f * steer());
}

void TouchWheel::onFrame() {
    if (pointer_ >= 0 && !isInteractable()) pointer_ = -1;
    if (pointer_ >= 0 || angle_ == 0) return;
    const float step = returnSpeed > 0 ? returnSpeed * world().unscaledDeltaTime() : std::fabs(angle_);
    setAngle(std::fabs(angle_) <= step ? 0.0f : angle_ - std::copysign(step, angle_));
}

void TouchWheel::onDisable() {
    // Put away with a finger on it, it comes back straight: no release
    // would ever reach it.
    pointer_ = -1;
    setAngle(0);
}

}  // namespace hl
