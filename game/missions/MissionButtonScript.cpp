/*
 * Keeps one job button in step with the save data and the job catalogue. Enabling it schedules
 * LockUnlockMission, which writes the texts and sets the lock state. MissionClick later relies on
 * that state to decide whether the job may be chosen.
 */
#include "game/missions/MissionButtonScript.h"

#include "engine/prefs/Prefs.h"
#include "game/flow/GameText.h"
#include "game/flow/SaveKeys.h"
#include "game/flow/SceneAccess.h"
#include "game/missions/NewGameManager.h"

namespace hl {

Ref<MissionButtonScript> MissionButtonScript::instance;

void MissionButtonScript::onCreate() { instance = this; }

// Looked up by its registered name, so the string must match the one in reflect. Until the delay
// of 0.5 has passed, the button keeps its previous state.
void MissionButtonScript::onEnable() { invoke("LockUnlockMission", 0.5f); }

void MissionButtonScript::writeTexts() {
    Missions& r = NewGameManager::get().rowJob(_currentCity, _missionIndex);
    scene::setText(_shipmentTitles, r._shipMentTitle);
    scene::setText(_costs, GameText::general(r._cashPoints));
}

void MissionButtonScript::LockUnlockMission() {
    writeTexts();
    // The numeric key is turned into text by the same formatter as the pay, so the stored key must
    // have exactly that form.
    const bool unlocked = SaveKeys::has(GameText::general(missionkey));
    // Found by position: the overlay must remain the fourth child, as indices start at 0.
    GameObject* overlay = &gameObject().transform().child(3)->gameObject();  // the lock overlay
    Button* button = gameObject().getComponent<Button>();
    if (unlocked) {
        // This flag, the overlay, the button and the picture change together in both branches;
        // MissionClick looks only at the flag.
        clickableTrue = true;
        overlay->setActive(false);
        if (button) button->interactable = true;
        writeTexts();
        scene::setSprite(LockImage, UnLock);
        scene::setImageEnabled(LockImage, false);
    } else {
        overlay->setActive(true);
        clickableTrue = false;
        if (button) button->interactable = false;
        writeTexts();
        scene::setSprite(LockImage, Lock);
        scene::setImageEnabled(LockImage, true);
    }
}

void MissionButtonScript::MissionClick() {
    const bool clickable = clickableTrue;
    NewGameManager& gm = NewGameManager::get();
    // The current city is adopted even by a locked button, so its texts follow the city. Only an
    // unlocked one passes its index on as the current mission.
    _currentCity = gm._currentCityNo;
    if (clickable) gm._currMissionIndex = _missionIndex;
    writeTexts();
}

void MissionButtonScript::reflect(TypeBuilder<MissionButtonScript>& t) {
    t.field("_shipmentTitles", &MissionButtonScript::_shipmentTitles);
    t.field("_costs", &MissionButtonScript::_costs);
    t.field("_destination", &MissionButtonScript::_destination);
    t.field("_product", &MissionButtonScript::_product);
    t.field("_distance", &MissionButtonScript::_distance);
    t.field("_timetext", &MissionButtonScript::_timetext);
    t.field("LockImage", &MissionButtonScript::LockImage);
    t.field("Lock", &MissionButtonScript::Lock);
    t.field("UnLock", &MissionButtonScript::UnLock);
    t.field("clickableTrue", &MissionButtonScript::clickableTrue);
    t.field("missionkey", &MissionButtonScript::missionkey);
    t.field("missionNumber", &MissionButtonScript::missionNumber, rules::range(0, 19));
    t.field("_thisbutton", &MissionButtonScript::_thisbutton);
    t.field("_currentCity", &MissionButtonScript::_currentCity, rules::range(0, 3));
    t.field("_currentMission", &MissionButtonScript::_currentMission, rules::range(0, 4));
    t.field("_missionIndex", &MissionButtonScript::_missionIndex, rules::range(0, 4));
    t.method("LockUnlockMission", &MissionButtonScript::LockUnlockMission);
    t.method("MissionClick", &MissionButtonScript::MissionClick);
}

}  // namespace hl
