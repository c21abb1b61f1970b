#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "engine/math/Vec2.h"
#include "engine/ui/Rect.h"

namespace hl {

// Texts longer than their rectangle (the privacy text of the start-up
// agreement is the one the content has) are shown from their first line and
// scrolled by the player with the wheel or a drag, never drawn beyond their
// rectangle. Shrinking such a text to fit would make it unreadable on a
// phone, so it scrolls instead.
//
// The offsets are the view's own state, kept here beside the renderer: the
// game never sees them. The renderer tells it each frame where the
// scrollable texts are and how far each reaches past its rectangle; the
// input router asks it to scroll the one under a pointer. A new scene starts
// every text at its top again.
class TextScroller {
public:
    // Screen pixels one wheel notch moves a text.
    static constexpr float kWheelStep = 40;

    // At the start of each drawn frame: forgets the last frame's areas, and
    // every offset when the scene changed.
    void beginFrame(uint64_t sceneSerial);
    // A text (by its object's instance id) drawn in `rect` that reaches
    // `overflow` pixels below it. Returns how far down it is scrolled,
    // within [0, overflow].
    float place(uint64_t textId, const Rect& rect, float overflow);

    // Scrolls the text under `p` (screen pixels, origin bottom left) by
    // `pixels` further down its lines (negative: back up). False when no
    // scrollable text is there.
    bool scrollAt(Vec2 p, float pixels);
    // The scrollable text under `p` (its object's instance id), 0 for none.
    uint64_t textAt(Vec2 p) const;
    // Scrolls that text, wherever the pointer dragging it has got to; false
    // when it is no longer drawn scrollable.
    bool scroll(uint64_t textId, float pixels);
    float offset(uint64_t textId) const;

private:
    struct Area {
        uint64_t id;
        Rect rect;
        float overflow;
    };
    uint64_t scene_ = 0;
    std::vector<Area> areas_;
    std::map<uint64_t, float> offsets_;
};

}  // namespace hl
