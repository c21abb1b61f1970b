/*
 * Registers the image's picture, colour and touch flag for reflection.
 */
#include "engine/ui/Image.h"

namespace hl {

void Image::reflect(TypeBuilder<Image>& t) {
    t.field("sprite", &Image::sprite);
    t.field("color", &Image::color);
    t.field("raycastTarget", &Image::raycastTarget);
}

}  // namespace hl
