/*
 * Registers no fields, since the marker's pose comes from its object's transform.
 */
#include "game/cameras/CockpitCamera.h"

namespace hl {

void CockpitCamera::reflect(TypeBuilder<CockpitCamera>&) {}

}  // namespace hl
