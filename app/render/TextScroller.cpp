#include "app/render/TextScroller.h"

#include <algorithm>

namespace hl {

void TextScroller::beginFrame(uint64_t sceneSerial) {
    areas_.clear();
    if (sceneSerial != scene_) {
        scene_ = sceneSerial;
        offsets_.clear();
    }
}

float TextScroller::place(uint64_t textId, const Rect& rect, float overflow) {
    overflow = std::max(0.0f, overflow);
    areas_.push_back({textId, rect, overflow});
    auto it = offsets_.find(textId);
    if (it == offsets_.end()) return 0;
    // The text may have changed or the window shrunk since it was scrolled.
    it->second = std::clamp(it->second, 0.0f, overflow);
    return it->second;
}

bool TextScroller::scrollAt(Vec2 p, float pixels) { return scroll(textAt(p), pixels); }

uint64_t TextScroller::textAt(Vec2 p) const {
    // The topmost text under the point: the last one drawn there.
    for (auto it = areas_.rbegin(); it != areas_.rend(); ++it)
        if (it->rect.contains(p)) return it->id;
    return 0;
}

bool TextScroller::scroll(uint64_t textId, float pixels) {
    if (!textId) return false;
    for (const Area& a : areas_)
        if (a.id == textId) {
            float& o = offsets_[textId];
            o = std::clamp(o + pixels, 0.0f, a.overflow);
            return true;
        }
    return false;
}

float TextScroller::offset(uint64_t textId) const {
    auto it = offsets_.find(textId);
    return it == offsets_.end() ? 0 : it->second;
}

}  // namespace hl
