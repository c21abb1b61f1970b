#pragma once
#include "engine/core/Component.h"
#include "engine/data/Registry.h"
#include "engine/math/Color.h"
#include "engine/ui/Sprite.h"

namespace hl {

// A picture (or a flat colour when the sprite is empty) filling its object's
// rectangle. Hiding an image without hiding its object is setEnabled(false):
// the hand-brake and headlight buttons show their state that way.
class Image : public Component {
public:
    Sprite sprite;
    Color color = Color::white();
    // Whether the image catches touches (it stops them reaching what lies
    // under it). Fully transparent images never do.
    bool raycastTarget = true;

    static void reflect(TypeBuilder<Image>& t);
};

}  // namespace hl
