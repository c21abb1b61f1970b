/*
 * Turns numbers into display text and keeps no state; the floating-point rounding mode is put back
 * after use. Seconds, metres and kilometres share one half-to-even rounding step, on which the
 * distance and clock lines are built.
 */
#include "game/flow/GameText.h"

#include <cfenv>
#include <charconv>
#include <cmath>

namespace hl {

std::string GameText::general(float value) {
    if (value == 0.0f) return "0";
    if (!std::isfinite(value)) return std::isnan(value) ? "NaN" : (value > 0 ? "Infinity" : "-Infinity");
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    return std::string(buf, r.ptr);
}

double GameText::roundHalfEven(double value) {
    // nearbyint follows the rounding mode; the game always wants to-nearest-even.
    const int mode = std::fegetround();
    if (mode != FE_TONEAREST) std::fesetround(FE_TONEAREST);
    double r = std::nearbyint(value);
    if (mode != FE_TONEAREST) std::fesetround(mode);
    // Turns minus zero, which -0.3 rounds to, into plain zero so that no sign is printed.
    return r == 0.0 ? 0.0 : r;
}

std::string GameText::whole(double value) {
    double r = roundHalfEven(value);
    if (!std::isfinite(r)) return "0";
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, r, std::chars_format::fixed, 0);
    return std::string(buf, res.ptr);
}

std::string GameText::distance(float units) {
    const double n = std::trunc(static_cast<double>(units));
    // The raw value picks the unit, the truncated one is printed: 249.9 gives 249 * 4 = 996 m, and
    // 375.9 gives 375 / 250 = 1.5, rounded to 2 km.
    if (units >= 250.0f) return whole(static_cast<float>(n) / 250.0f) + " km";
    return whole(n * 4.0) + " m";
}

std::string GameText::clock(float minutes, float seconds) {
    const std::string m = general(minutes);
    const std::string s = whole(seconds);
    if (minutes < 10 && seconds > 9) return "0" + m + " : " + s;
    if (minutes > 9 && seconds < 10) return m + " : 0" + s;
    if (minutes < 10 && seconds < 10) return "0" + m + " : 0" + s;
    return m + " : " + s;
}

}  // namespace hl
