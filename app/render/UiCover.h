#pragma once
#include <vector>

#include "app/render/PixelRect.h"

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
    // A flat rectangle of the UI, in screen pixels, drawn at that opacity,
    // its corners rounded by `radius` pixels.
    void add(const Rect& r, float opacity, float radius = 0);
    // The share of the world's light that reaches the screen through the
    // panels, averaged over a `width` x `height` screen: 1 with no UI, 0
    // under a fully opaque panel over everything.
    float seeThrough(float width, float height) const;
    // The whole pixels of a `width` x `height` screen that opaque panels
    // paint over completely, so that nothing of the world shows there: each
    // opaque panel less its soft edge and its rounded corners (as two
    // overlapping rectangles), panels smaller than kSmallestHidden left out.
    std::vector<PixelRect> hiddenPixels(int width, int height) const;
    static constexpr float kOpaque = 1.0f - 0.5f / 255.0f;
    static constexpr float kSmallestHidden = 24;

private:
    struct Panel {
        Rect rect;
        float opacity;
        float radius;
    };
    std::vector<Panel> panels_;
};

}  // namespace hl
