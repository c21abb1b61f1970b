/*
 * Registers the zone's speed as a field under the key "targetSpeed".
 */
#include "game/cameras/AIBrakeZone.h"

namespace hl {

void AIBrakeZone::reflect(TypeBuilder<AIBrakeZone>& t) { t.field("targetSpeed", &AIBrakeZone::targetSpeed); }

}  // namespace hl
