#pragma once
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/data/Registry.h"
#include "engine/ui/Button.h"

namespace hl {

// A bar with a value inside a range: the fuel and goods-quality gauges and
// the volume controls. The value never leaves the range: setting a bound
// past the value moves the value with it, and wholeNumbers rounds it. A range
// given the wrong way round (maximum below minimum) is taken as the span
// between the two bounds, so the value is still between them.
//
// Scene files may set the fields in any order: what they write is kept as
// written and read clamped, so {"value": 50, "maxValue": 100} means 50 even
// though the default maximum is 1. Code goes through the setters, which clamp
// for good: lowering the maximum to 40 and raising it again leaves 40.
class Slider : public Component {
public:
    bool interactable = true;
    // Run each time the value changes through a setter; a binding without an
    // argument on an operation that takes a number receives the new value.
    std::vector<ButtonBinding> onValueChanged;

    float value() const;
    float minValue() const { return minValue_; }
    float maxValue() const { return maxValue_; }
    bool wholeNumbers() const { return wholeNumbers_; }
    // 0 at the low end of the range, 1 at the high end.
    float normalizedValue() const;

    // Each clamps, and tells the listeners when the value moved. A value that
    // is not a number is refused with a log line; the slider keeps its value.
    void setValue(float v);
    void setValueWithoutNotify(float v);
    void setMinValue(float v);
    void setMaxValue(float v);
    void setWholeNumbers(bool on);
    void setNormalizedValue(float t);

    // Usable: interactable, and no canvas group above it says otherwise.
    bool isInteractable() const;

    void addListener(std::function<void(float)> f) { listeners_.push_back(std::move(f)); }

    static void reflect(TypeBuilder<Slider>& t);

private:
    float clampToRange(float v) const;
    void apply(float v, bool notify);
    void notify();

    float minValue_ = 0;
    float maxValue_ = 1;
    float value_ = 0;
    bool wholeNumbers_ = false;
    std::vector<std::function<void(float)>> listeners_;
};

}  // namespace hl
