/*
 * Turns a share of time into a share of the way by closed formulas, and converts curves to and
 * from their text names. Nothing is stored between calls, so equal inputs give equal results. The
 * back curves leave 0..1 on purpose: InBack at 0.5 gives about -0.09.
 */
#include "engine/tween/Easing.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/data/Registry.h"

namespace hl {
namespace {
// Indexed by the value of Ease, so the order must match the enum; name() and parse() both rely on
// it.
constexpr std::array<const char*, 14> kNames = {"Linear",   "InQuad",     "OutQuad",   "InOutQuad", "InCubic",
                                                "OutCubic", "InOutCubic", "InSine",    "OutSine",   "InOutSine",
                                                "InBack",   "OutBack",    "InOutBack", "OutBounce"};
constexpr float kPi = 3.14159265358979f;
constexpr float kBack = 1.70158f;  // about a 10% overshoot

// Four parabolas of the same steepness, each shifted so that it meets its neighbour at 1. The
// first lands at t = 1 / 2.75, about 0.36; the later ones dip to 0.75, 0.9375 and 0.984375. At t =
// 0.5 the second gives about 0.766.
float outBounce(float t) {
    const float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}
}  // namespace

float Easing::apply(Ease e, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // The ends are exact whatever rounding the curves carry.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (e) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1 - (1 - t) * (1 - t) * (1 - t);
        case Ease::InOutCubic:
            return t < 0.5f ? 4 * t * t * t : 1 - 4 * (1 - t) * (1 - t) * (1 - t);
        case Ease::InSine:
            return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine:
            return std::sin(t * kPi / 2);
        case Ease::InOutSine:
            return (1 - std::cos(t * kPi)) / 2;
        case Ease::InBack:
            return t * t * ((kBack + 1) * t - kBack);
        case Ease::OutBack: {
            float u = t - 1;
            return 1 + u * u * ((kBack + 1) * u + kBack);
        }
        case Ease::InOutBack: {
            // Each half is drawn at half height, which would halve the overshoot; the larger
            // constant brings it back to about 10% of the whole way. Both halves give 0.5 at t =
            // 0.5.
            const float c = kBack * 1.525f;
            return t < 0.5f ? (2 * t) * (2 * t) * ((c + 1) * 2 * t - c) / 2
                            : ((2 * t - 2) * (2 * t - 2) * ((c + 1) * (2 * t - 2) + c) + 2) / 2;
        }
        case Ease::OutBounce:
            return outBounce(t);
    }
    return t;
}

const char* Easing::name(Ease e) { return kNames.at(static_cast<size_t>(e)); }

// The match is exact, case included, and the index found becomes the enum value.
Ease Easing::parse(const std::string& name) {
    for (size_t i = 0; i < kNames.size(); ++i)
        if (name == kNames[i]) return static_cast<Ease>(i);
    std::string all;
    for (auto* n : kNames) all += std::string(all.empty() ? "" : ", ") + n;
    throw FieldError("unknown easing \"" + name + "\" (one of " + all + ")");
}

}  // namespace hl
