#pragma once
#include "engine/core/Component.h"
#include "engine/data/Registry.h"
#include "engine/math/Vec2.h"
#include "engine/ui/RectTransform.h"

namespace hl {

// The root of a UI tree. It fills the screen and decides how layout units
// become pixels. Content is authored at the reference resolution (1280x720,
// 16:9 landscape); with scaleWithScreen the canvas scales to the window by
// blending the width and height ratios (logarithmically, so a screen twice
// as wide and half as tall keeps the reference size at 0.5). The default
// matches the height: the phones the game targets are wider than 16:9
// (19.5:9 and the like), so every layout keeps its vertical spacing and wide
// screens get more room at the sides instead of smaller buttons. Without
// scaleWithScreen one layout unit is scaleFactor pixels.
//
// Fingers do not shrink with pixels: with minTouchMillimetres set and the
// screen's density known, the scale never drops below the one that makes
// touchUnits layout units (the layout's smallest touch target) that many
// millimetres tall. Only small, dense screens reach that floor; their layout
// is then a little shorter than the reference, which layouts anchored to the
// screen's edges absorb.
//
// A screen narrower than the reference's shape (a phone held upright) always
// gets the whole reference width, floor or not: nothing lies off its edges.
class Canvas : public Component {
public:
    Vec2 referenceResolution{1280, 720};
    bool scaleWithScreen = true;
    float matchWidthOrHeight = 1;  // 0 = match width, 1 = match height
    float scaleFactor = 1;         // used without scaleWithScreen
    // Canvases with a higher order draw over (and take touches before) lower ones.
    int sortOrder = 0;
    float minTouchMillimetres = 0;  // 0: no physical floor
    float touchUnits = 96;

    static constexpr float kMillimetresPerInch = 25.4f;

    // Pixels per layout unit for a screen of that size and density (pixels
    // per inch, 0 when unknown).
    float scaleFor(float screenWidth, float screenHeight, float dpi = 0) const;
    // The canvas rectangle in layout units and its mapping to the screen.
    UiFrame rootFrame(float screenWidth, float screenHeight, float dpi = 0) const;

    static void reflect(TypeBuilder<Canvas>& t);
};

}  // namespace hl
