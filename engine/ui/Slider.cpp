/*
 * Keeps a slider's number within its bounds and reports changes. Reflected properties store raw
 * numbers that are clamped when read, while the setters store the clamped result. A setter
 * compares the clamped value before and after, and only a difference reaches notify, which runs
 * the bindings first and the listeners added by code second.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"

namespace hl {

void Slider::reflect(TypeBuilder<Slider>& t) {
    // Raw stores, see the class comment: the file's field order must not matter.
    t.property<float>(
        "minValue", [](const Slider& s) { return s.minValue_; }, [](Slider& s, float v) { s.minValue_ = v; },
        rules::range(-1e9, 1e9));
    t.property<float>(
        "maxValue", [](const Slider& s) { return s.maxValue_; }, [](Slider& s, float v) { s.maxValue_ = v; },
        rules::range(-1e9, 1e9));
    t.property<bool>(
        "wholeNumbers", [](const Slider& s) { return s.wholeNumbers_; },
        [](Slider& s, bool v) { s.wholeNumbers_ = v; });
    t.property<float>(
        "value", [](const Slider& s) { return s.value(); }, [](Slider& s, float v) { s.value_ = v; },
        rules::range(-1e9, 1e9));
    t.foundByName();
    t.field("interactable", &Slider::interactable);
    t.field("onValueChanged", &Slider::onValueChanged);
    // Unlike the properties above, these operations go through the setters, so they clamp and
    // notify.
    t.method("SetValue", ArgKind::Float, [](Slider& s, const Arg& a) { s.setValue(std::get<float>(a)); });
    t.method("SetMinValue", ArgKind::Float, [](Slider& s, const Arg& a) { s.setMinValue(std::get<float>(a)); });
    t.method("SetMaxValue", ArgKind::Float, [](Slider& s, const Arg& a) { s.setMaxValue(std::get<float>(a)); });
}

bool Slider::isInteractable() const { return interactable && CanvasGroup::interactableOf(gameObject()); }

float Slider::clampToRange(float v) const {
    float lo = std::min(minValue_, maxValue_);
    float hi = std::max(minValue_, maxValue_);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers_) {
        v = std::round(v);
        // Rounding may step outside a range whose bounds are not whole.
        if (v > hi) v = std::floor(hi);
        if (v < lo) v = std::ceil(lo);
        if (v > hi) v = lo;  // no whole number inside: stay on a bound
    }
    return v;
}

float Slider::value() const { return clampToRange(value_); }

float Slider::normalizedValue() const {
    float lo = std::min(minValue_, maxValue_);
    float hi = std::max(minValue_, maxValue_);
    // Equal bounds would divide by zero.
    if (hi - lo <= 0) return 0;
    return (value() - lo) / (hi - lo);
}

void Slider::apply(float v, bool tell) {
    // Taken through value(), so a raw 15 in a range of 0 to 10 counts as 10, and setting 12
    // reports no change.
    float before = value();
    value_ = clampToRange(v);
    if (tell && value_ != before) notify();
}

void Slider::setValue(float v) {
    if (std::isnan(v)) {
        Log::write("slider " + gameObject().name + ": refused a value that is not a number");
        return;
    }
    apply(v, true);
}

void Slider::setValueWithoutNotify(float v) {
    if (std::isnan(v)) {
        Log::write("slider " + gameObject().name + ": refused a value that is not a number");
        return;
    }
    apply(v, false);
}

void Slider::setMinValue(float v) {
    if (std::isnan(v)) {
        Log::write("slider " + gameObject().name + ": refused a minimum that is not a number");
        return;
    }
    float before = value();
    value_ = before;  // from here on the clamped value is the stored one
    minValue_ = v;
    apply(value_, false);
    // Compared with the value from before the bound moved, since apply would measure under the new
    // one. Raising the minimum to 5 with the value at 3 stores 5 and notifies; lowering it again
    // leaves 5.
    if (value_ != before) notify();
}

void Slider::setMaxValue(float v) {
    if (std::isnan(v)) {
        Log::write("slider " + gameObject().name + ": refused a maximum that is not a number");
        return;
    }
    float before = value();
    value_ = before;
    maxValue_ = v;
    apply(value_, false);
    if (value_ != before) notify();
}

void Slider::setWholeNumbers(bool on) {
    float before = value();
    value_ = before;
    wholeNumbers_ = on;
    apply(value_, false);
    if (value_ != before) notify();
}

void Slider::setNormalizedValue(float t) {
    // Passed on so that setValue logs and refuses it.
    if (std::isnan(t)) return setValue(t);
    float lo = std::min(minValue_, maxValue_);
    float hi = std::max(minValue_, maxValue_);
    // With whole numbers the result is still rounded: 0.5 in a range of 0 to 3 gives 1.5, stored
    // as 2.
    setValue(lo + (hi - lo) * std::clamp(t, 0.0f, 1.0f));
}

void Slider::notify() {
    // Outside a running world (a scene being built) there is nobody to tell.
    if (!gameObject().world()) return;
    // Copied first, so every callback gets the same number even if one of them moves the slider.
    float v = value_;
    ButtonBinding::runAll(onValueChanged, *this, "slider", Arg{v});
    // Iterates over a copy, so a callback that changes the list does not disturb this loop.
    auto listeners = listeners_;
    for (auto& f : listeners) world().guarded(this, "slider", [&] { f(v); });
}

}  // namespace hl
