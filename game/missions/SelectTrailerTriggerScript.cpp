/*
 * When an object tagged "mainTruck" enters the trigger, hides the trigger's parent and has
 * PlayManager load and set the trailer.
 */
#include "game/missions/SelectTrailerTriggerScript.h"

#include "engine/physics/Collider.h"
#include "game/flow/PlayManager.h"

namespace hl {

void SelectTrailerTriggerScript::onTriggerEnter(Collider& other) { enter(other.gameObject()); }

void SelectTrailerTriggerScript::enter(GameObject& other) {
    PlayManager& pm = *PlayManager::instance;
    // Refreshed before the tag test, so whatever enters replaces the value held here.
    Number = pm.TrailerNum;
    if (!other.compareTag("mainTruck")) return;
    if (GameObject* waiting = gameObject().parent()) waiting->setActive(false);
    pm.TrailerLoad();
    pm.TrailerSet(Number);
}

void SelectTrailerTriggerScript::reflect(TypeBuilder<SelectTrailerTriggerScript>& t) {
    t.field("Number", &SelectTrailerTriggerScript::Number);
}

}  // namespace hl
