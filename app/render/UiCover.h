#pragma once
#include <vector>

#include "engine/ui/Rect.h"

namespace hl {

// How much of the 3D picture still reaches the eye through the UI laid over
// it: each flat panel lets through (1 - its opacity) of what is behind it,
// panels over panels multiply. A screen whose panels let through only a
// little (the city map's shade, the job board's card) need not have its
// world drawn afresh every frame behind them.
class UiCover {
public:
    // Panels smaller than this share of the screen are not counted.
    static constexpr float kSmallest = 0.005f;

    void clear() { panels_.clear(); }
    // A flat rectangle of the UI, in screen pixels, drawn at that opacity.
    void add(const Rect& r, float opacity);
    // The share of the world's light that reaches the screen through the
    // panels, averaged over a `width` x `height` screen: 1 with no UI, 0
    // under a fully opaque panel over everything.
    float seeThrough(float width, float height) const;

private:
    struct Panel {
        Rect rect;
        float opacity;
    };
    std::vector<Panel> panels_;
};

}  // namespace hl
