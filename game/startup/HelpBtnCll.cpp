/*
 * Schedules the pop-up in onStart() while popHelp is set, and clears that flag when the pop-up
 * opens, not when it is scheduled.
 */
#include "game/startup/HelpBtnCll.h"

namespace hl {

bool HelpBtnCll::popHelp = true;

void HelpBtnCll::onStart() {
    if (popHelp) invoke("HelpPopSetActive", kDelaySeconds);
}

void HelpBtnCll::HelpPopSetActive() {
    helpPop->setActive(true);
    popHelp = false;
}

void HelpBtnCll::reflect(TypeBuilder<HelpBtnCll>& t) {
    t.field("helpPop", &HelpBtnCll::helpPop);
    t.method("HelpPopSetActive", &HelpBtnCll::HelpPopSetActive);
}

}  // namespace hl
