#pragma once
#include "engine/core/Component.h"
#include "engine/data/Registry.h"
#include "engine/math/Vec2.h"
#include "engine/ui/Rect.h"

namespace hl {

class GameObject;

// Maps layout units of a UI subtree to screen pixels: a scale and an offset
// per axis (UI objects are not rotated).
struct UiSpace {
    float sx = 1, sy = 1, ox = 0, oy = 0;
    Vec2 apply(Vec2 p) const { return {ox + sx * p.x, oy + sy * p.y}; }
    Rect apply(const Rect& r) const { return Rect::fromCorners(apply({r.x, r.y}), apply({r.xMax(), r.yMax()})); }
};

// Where a UI object sits: its rectangle in layout units (the units of its
// canvas, unscaled by its own or its parents' scale) and the mapping of those
// units to the screen, which carries the canvas scale and every local scale
// on the way down.
struct UiFrame {
    Rect rect;
    UiSpace space;
    Rect screenRect() const { return space.apply(rect); }
};

// The layout of a UI object inside its parent's rectangle. Anchors are
// fractions of the parent's rectangle ((0,0) its bottom-left corner, (1,1)
// its top-right); equal anchors pin the object to a point, different anchors
// stretch it with the parent. anchoredPosition is the offset of the pivot
// from the anchor point, sizeDelta what the object adds to the anchored span
// (its plain size when the anchors are equal). The object's local scale,
// from its Transform, scales it and its children about the pivot; the
// Transform's position and rotation play no part in UI layout.
class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{};
    Vec2 sizeDelta{100, 100};

    // The on-screen rectangle in pixels for a screen of that size, through
    // the parents up to the root canvas (or the bare screen without one).
    Rect rectOn(float screenWidth, float screenHeight) const;
    // The rectangle in layout units inside a parent rectangle, before scale.
    Rect rectIn(const Rect& parent) const;

    // The frame of any object of a UI tree. Objects without a RectTransform
    // fill their parent; a root Canvas fills the screen.
    static UiFrame frameOf(const GameObject& object, float screenWidth, float screenHeight);
    // The frame of a child from its parent's frame.
    static UiFrame childFrame(const UiFrame& parent, const GameObject& child);

    static void reflect(TypeBuilder<RectTransform>& t);
};

}  // namespace hl
