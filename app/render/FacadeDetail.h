#pragma once
#include "app/render/StaticBatcher.h"
#include "engine/math/Color.h"
#include "engine/math/Mat4.h"

namespace hl {

// The fronts of buildings, made when the static world is merged: windows,
// doors, shop fronts, a plinth and a cornice as flat quads standing a few
// centimetres proud of a box's front and ends (the back, turned to the
// inside of its block, stays plain). They are plain coloured geometry in
// the box's chunk, so a whole street of fronts costs no draw call of its
// own and nothing per frame; the layout follows the box's size in metres,
// so a tall block gets more floors and a wide one more windows.
class FacadeDetail {
public:
    // Appends the front of kind `kind` (a FacadeKind) for the unit box
    // placed by `model`, whose walls are `wall`. Returns the quads added.
    static int append(int kind, const Mat4& model, const Color& wall, BatchChunk& chunk);
};

}  // namespace hl
