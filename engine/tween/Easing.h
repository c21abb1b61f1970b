#pragma once
#include <string>

namespace hl {

// Easing curves for tweens: each maps the share of time gone (0..1) to the
// share of the way travelled; 0 maps to 0 and 1 to 1. The "back" curves
// overshoot (a panel that slides in a little past its place and settles).
enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InBack,
    OutBack,
    InOutBack,
    OutBounce,
};

class Easing {
public:
    static float apply(Ease e, float t);
    // Names as scene files write them: "Linear", "InQuad", ... "OutBounce".
    static const char* name(Ease e);
    // Throws FieldError naming the accepted names.
    static Ease parse(const std::string& name);
};

}  // namespace hl
