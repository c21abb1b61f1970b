/*
 * Registers both settings under the names that data uses.
 */
#include "vehicle/CameraConfig.h"

namespace hl {

void CameraConfig::reflect(TypeBuilder<CameraConfig>& t) {
    t.field("distance", &CameraConfig::distance).field("height", &CameraConfig::height);
}

}  // namespace hl
