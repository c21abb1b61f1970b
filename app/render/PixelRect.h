#pragma once

namespace hl {

// A rectangle of whole pixels on the screen, from the bottom left, as the
// GL counts them.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PixelRect&) const = default;
};

}  // namespace hl
