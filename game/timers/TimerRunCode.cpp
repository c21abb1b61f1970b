/*
 * Passes each frame callback on to the shared timer manager's parameterless update.
 */
#include "game/timers/TimerRunCode.h"

#include "game/timers/TimerMgr.h"

namespace hl {

void TimerRunCode::onFrame() { TimerMgr::Instance().Update(); }

void TimerRunCode::reflect(TypeBuilder<TimerRunCode>&) {}

}  // namespace hl
