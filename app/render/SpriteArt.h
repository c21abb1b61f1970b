#pragma once
#include <set>
#include <string>
#include <vector>

#include "engine/math/Color.h"

struct ImDrawList;
struct ImFont;
struct ImVec2;

namespace hl {

// The game's pictures, drawn rather than loaded: each sprite name the
// content uses has a small vector drawing made of a handful of draw-list
// primitives (padlocks, the coin, trailer side views, gear letters, the
// engine's power mark, map pins, the steering choices, the splash and the
// promo cards). No picture files ship, nothing is loaded, and the software
// renderer pays a few triangles per picture.
//
// A drawing either fills its whole rectangle (a plate, like a button face)
// or keeps its own proportions centred inside it (a padlock stays round in
// a wide box), and often both: a plate with a figure on it.
class SpriteArt {
public:
    struct Paint {
        // Multiplies every colour of the drawing, as a tint multiplies a
        // picture's pixels: white shows the drawing as it is.
        Color tint = Color::white();
        // A disabled control: the drawing's own colours go grey first.
        bool grey = false;
        // Corner rounding of plates, in pixels.
        float radius = 0;
        // For the letters some drawings carry; null leaves them out.
        ImFont* font = nullptr;
    };

    // Paints the named picture into the rectangle from `min` (top left) to
    // `max` (bottom right), in draw-list pixels. A name with no drawing
    // paints nothing and returns false, and is logged the first time this
    // painter meets it, so the screen can fall back to a placeholder
    // without a line per frame.
    bool draw(ImDrawList& list, const std::string& name, const ImVec2& min, const ImVec2& max, const Paint& paint);

    static bool has(const std::string& name);
    // Every name there is a drawing for, sorted.
    static std::vector<std::string> names();

private:
    std::set<std::string> reported_;
};

}  // namespace hl
