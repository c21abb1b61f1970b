/*
 * Computes where UI objects lie, in layout units and in pixels. frameOf collects the chain of
 * parents, takes the starting frame from the outermost canvas or the bare screen, and applies
 * childFrame at each step down; rectIn resolves the anchors within one parent.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/RenderRegistry.h"
#include "engine/ui/Canvas.h"

namespace hl {

void RectTransform::reflect(TypeBuilder<RectTransform>& t) {
    t.field("anchorMin", &RectTransform::anchorMin, rules::range(0, 1));
    t.field("anchorMax", &RectTransform::anchorMax, rules::range(0, 1));
    t.field("pivot", &RectTransform::pivot, rules::range(-10, 10));
    t.field("anchoredPosition", &RectTransform::anchoredPosition, rules::range(-1e5, 1e5));
    t.field("sizeDelta", &RectTransform::sizeDelta, rules::range(-1e5, 1e5));
}

// With a parent 1280 wide, anchors 0 and 1, sizeDelta -40 and a centred pivot, the width is 1240
// and x is 640 - 620 = 20: a margin of 20 on both sides.
Rect RectTransform::rectIn(const Rect& parent) const {
    float ax0 = parent.x + anchorMin.x * parent.width;
    float ax1 = parent.x + anchorMax.x * parent.width;
    float ay0 = parent.y + anchorMin.y * parent.height;
    float ay1 = parent.y + anchorMax.y * parent.height;
    float w = (ax1 - ax0) + sizeDelta.x;
    float h = (ay1 - ay0) + sizeDelta.y;
    float px = ax0 + (ax1 - ax0) * pivot.x + anchoredPosition.x;
    float py = ay0 + (ay1 - ay0) * pivot.y + anchoredPosition.y;
    return {px - w * pivot.x, py - h * pivot.y, w, h};
}

UiFrame RectTransform::childFrame(const UiFrame& parent, const GameObject& child) {
    const auto* rt = child.getComponent<RectTransform>();
    if (!rt) return parent;
    UiFrame f;
    f.rect = rt->rectIn(parent.rect);
    // Scale about the pivot: a point p of the child's units lands at
    // P + s (p - P) in the parent's units, then through the parent's mapping.
    Vec3 s = child.transform().localScale();
    float px = f.rect.x + f.rect.width * rt->pivot.x;
    float py = f.rect.y + f.rect.height * rt->pivot.y;
    const UiSpace& m = parent.space;
    f.space.sx = m.sx * s.x;
    f.space.sy = m.sy * s.y;
    // The offset keeps the pivot in place. With a parent scale of 2, offset 0, pivot at 100 and
    // local scale 0.5, the offset is 100 and the scale 1, so the pivot still lands on pixel 200.
    f.space.ox = m.ox + m.sx * px * (1 - s.x);
    f.space.oy = m.oy + m.sy * py * (1 - s.y);
    return f;
}

UiFrame RectTransform::frameOf(const GameObject& object, float screenWidth, float screenHeight) {
    // The chain from the root canvas (the outermost one) down to the object.
    std::vector<const GameObject*> chain;
    size_t rootIndex = std::string::npos;
    for (const GameObject* o = &object; o; o = o->parent()) {
        chain.push_back(o);
        // Later hits overwrite earlier ones, so a nested canvas is laid out like any other object.
        if (o->getComponent<Canvas>()) rootIndex = chain.size() - 1;
    }
    UiFrame frame;
    size_t start;
    if (rootIndex != std::string::npos) {
        const GameObject& root = *chain[rootIndex];
        // Stays 0 without a world or a RenderRegistry, which switches off the canvas's touch-size
        // floor.
        float dpi = 0;
        if (World* w = root.world())
            if (auto* screen = w->findSystem<RenderRegistry>()) dpi = screen->screenDpi();
        frame = root.getComponent<Canvas>()->rootFrame(screenWidth, screenHeight, dpi);
        start = rootIndex;  // the root canvas fills the screen; its own layout is ignored
    } else {
        frame.rect = {0, 0, screenWidth, screenHeight};
        start = chain.size();
    }
    // The chain runs from the object upwards, so counting down visits parents before children.
    for (size_t i = start; i-- > 0;) frame = childFrame(frame, *chain[i]);
    return frame;
}

Rect RectTransform::rectOn(float screenWidth, float screenHeight) const {
    return frameOf(gameObject(), screenWidth, screenHeight).screenRect();
}

}  // namespace hl
