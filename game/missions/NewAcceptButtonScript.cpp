/*
 * Turns ThisButton off each time the component is enabled and passes a click on to
 * PlayManager::AcceptMission, which does the accepting. Nothing here turns the button on again;
 * PlayManager's row code decides that.
 */
#include "game/missions/NewAcceptButtonScript.h"

#include "engine/ui/Button.h"
#include "game/flow/PlayManager.h"

namespace hl {

Ref<NewAcceptButtonScript> NewAcceptButtonScript::instance;

void NewAcceptButtonScript::onCreate() { instance = this; }

void NewAcceptButtonScript::onEnable() {
    if (Button* b = ThisButton.get()) b->interactable = false;
}

void NewAcceptButtonScript::AcceptClickButton() { PlayManager::instance->AcceptMission(); }

void NewAcceptButtonScript::reflect(TypeBuilder<NewAcceptButtonScript>& t) {
    t.field("ThisButton", &NewAcceptButtonScript::ThisButton);
    t.method("AcceptClickButton", &NewAcceptButtonScript::AcceptClickButton);
}

}  // namespace hl
