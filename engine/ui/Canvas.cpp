#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

namespace hl {

void Canvas::reflect(TypeBuilder<Canvas>& t) {
    t.field("referenceResolution", &Canvas::referenceResolution, rules::range(1, 1e5));
    t.field("scaleWithScreen", &Canvas::scaleWithScreen);
    t.field("matchWidthOrHeight", &Canvas::matchWidthOrHeight, rules::range(0, 1));
    t.field("scaleFactor", &Canvas::scaleFactor, rules::range(1e-3, 1e3));
    t.field("sortOrder", &Canvas::sortOrder);
    t.field("minTouchMillimetres", &Canvas::minTouchMillimetres, rules::range(0, 100));
    t.field("touchUnits", &Canvas::touchUnits, rules::range(1, 1e4));
}

float Canvas::scaleFor(float screenWidth, float screenHeight, float dpi) const {
    if (!scaleWithScreen) return scaleFactor > 0 ? scaleFactor : 1;
    // A minimised window or unset reference has no meaningful ratio; one unit
    // per pixel keeps every rectangle finite.
    if (!(screenWidth > 0) || !(screenHeight > 0) || !(referenceResolution.x > 0) || !(referenceResolution.y > 0))
        return 1;
    float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    float lw = std::log2(screenWidth / referenceResolution.x);
    float lh = std::log2(screenHeight / referenceResolution.y);
    float k = std::exp2(lw + (lh - lw) * match);
    if (minTouchMillimetres > 0 && touchUnits > 0 && dpi > 0)
        k = std::max(k, minTouchMillimetres / kMillimetresPerInch * dpi / touchUnits);
    // A screen narrower than the reference (a phone held upright, a 4:3
    // tablet) still shows the reference width: a button past the edge cannot
    // be tapped at all, which is worse than a small one.
    if (screenWidth * referenceResolution.y < screenHeight * referenceResolution.x)
        k = std::min(k, screenWidth / referenceResolution.x);
    return k;
}

UiFrame Canvas::rootFrame(float screenWidth, float screenHeight, float dpi) const {
    float k = scaleFor(screenWidth, screenHeight, dpi);
    UiFrame f;
    f.rect = {0, 0, screenWidth / k, screenHeight / k};
    f.space = {k, k, 0, 0};
    return f;
}

}  // namespace hl
