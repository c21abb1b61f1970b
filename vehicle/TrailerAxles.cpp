/*
 * Registers the wheel list of a trailer look by name.
 */
#include "vehicle/TrailerAxles.h"

namespace hl {

void TrailerAxles::reflect(TypeBuilder<TrailerAxles>& t) { t.field("wheels", &TrailerAxles::wheels); }

}  // namespace hl
