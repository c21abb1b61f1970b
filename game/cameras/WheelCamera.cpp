/*
 * Registers no fields, since the marker's pose comes from its object's transform.
 */
#include "game/cameras/WheelCamera.h"

namespace hl {

void WheelCamera::reflect(TypeBuilder<WheelCamera>&) {}

}  // namespace hl
