#include "app/render/UiCover.h"

#include <algorithm>
#include <cmath>

namespace hl {

void UiCover::add(const Rect& r, float opacity, float radius) {
    if (!(opacity > 0.01f) || r.empty() || !std::isfinite(r.width) || !std::isfinite(r.height)) return;
    panels_.push_back({r, std::min(opacity, 1.0f), std::isfinite(radius) ? std::max(radius, 0.0f) : 0.0f});
}

std::vector<PixelRect> UiCover::hiddenPixels(int width, int height) const {
    std::vector<PixelRect> out;
    // The anti-aliased edge of a filled shape reaches half a pixel either
    // side of it: a pixel is hidden only a whole pixel in.
    constexpr float kEdge = 1;
    auto push = [&](float x0, float y0, float x1, float y1) {
        const int a = std::max(0, static_cast<int>(std::ceil(x0))), b = std::max(0, static_cast<int>(std::ceil(y0)));
        const int c = std::min(width, static_cast<int>(std::floor(x1)));
        const int d = std::min(height, static_cast<int>(std::floor(y1)));
        if (c > a && d > b) out.push_back({a, b, c - a, d - b});
    };
    for (const Panel& p : panels_) {
        if (p.opacity < kOpaque || p.rect.width < kSmallestHidden || p.rect.height < kSmallestHidden) continue;
        const Rect& r = p.rect;
        const float round = std::min(p.radius, 0.5f * std::min(r.width, r.height));
        push(r.x + round + kEdge, r.y + kEdge, r.xMax() - round - kEdge, r.yMax() - kEdge);
        if (round > 0) push(r.x + kEdge, r.y + round + kEdge, r.xMax() - kEdge, r.yMax() - round - kEdge);
    }
    return out;
}

float UiCover::seeThrough(float width, float height) const {
    if (!(width > 0) || !(height > 0)) return 1;
    // The panels' edges cut the screen into cells, each under the same
    // panels all over: the average is exact, whatever the panels' sizes.
    // Small pieces (buttons, badges) change the average by little; leaving
    // them out only ever counts more of the world as seen.
    std::vector<const Panel*> big;
    for (const Panel& p : panels_)
        if (p.rect.width * p.rect.height >= kSmallest * width * height) big.push_back(&p);
    std::vector<float> xs{0, width}, ys{0, height};
    for (const Panel* q : big) {
        const Panel& p = *q;
        xs.push_back(std::clamp(p.rect.x, 0.0f, width));
        xs.push_back(std::clamp(p.rect.xMax(), 0.0f, width));
        ys.push_back(std::clamp(p.rect.y, 0.0f, height));
        ys.push_back(std::clamp(p.rect.yMax(), 0.0f, height));
    }
    for (auto* v : {&xs, &ys}) {
        std::sort(v->begin(), v->end());
        v->erase(std::unique(v->begin(), v->end()), v->end());
    }
    double through = 0;
    for (size_t j = 0; j + 1 < ys.size(); ++j) {
        const float cy = (ys[j] + ys[j + 1]) * 0.5f;
        for (size_t i = 0; i + 1 < xs.size(); ++i) {
            const float cx = (xs[i] + xs[i + 1]) * 0.5f;
            double t = 1;
            for (const Panel* p : big)
                if (cx >= p->rect.x && cx < p->rect.xMax() && cy >= p->rect.y && cy < p->rect.yMax())
                    t *= 1 - p->opacity;
            through += t * (xs[i + 1] - xs[i]) * (ys[j + 1] - ys[j]);
        }
    }
    return static_cast<float>(through / (static_cast<double>(width) * height));
}

}  // namespace hl
