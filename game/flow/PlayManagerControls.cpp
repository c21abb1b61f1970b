// The game manager's driver controls: gear, hand brake, lights, indicators,
// horn and the mini map's size. The rest of PlayManager lives beside it in
// game/flow/PlayManager*.cpp and game/*/PlayManager*.cpp.
#include "game/flow/PlayManager.h"

#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/LightManager.h"
#include "game/flow/PlayManagerInternal.h"
#include "game/flow/SceneAccess.h"
#include "game/flow/SoundManager.h"
#include "services/MiniMapComponent.h"
#include "vehicle/VehicleBody.h"
#include "vehicle/VehicleController.h"

namespace hl {

using namespace playmanager;

// GFI alone decides the direction of the switch and GBI is not read, so after a press exactly one
// of the two is set to show. With both hidden, the first press shows GFI.
void PlayManager::GearChange() {
    if (scene::activeSelf(GFI)) {
        scene::show(GBI, true);
        scene::show(GFI, false);
    } else {
        scene::show(GBI, false);
        scene::show(GFI, true);
    }
}

// The icon's enabled flag is the only record of the brake: it is read, inverted and passed to
// freezePosition. Code that enables or disables this image elsewhere therefore changes what the
// next press does.
void PlayManager::HandBreackButton() {
    Image* image = scene::imageOf(HandBrake_UI);
    const bool on = !scene::imageEnabled(image);
    scene::setImageEnabled(image, on);
    freezePosition(on);
}

// The truck's physics body is a Rigidbody where the truck has one, otherwise
// the body its vehicle controller drives.
void PlayManager::holdBody(bool kinematic) {
    if (Rigidbody* rb = PlayerRB.get()) {
        rb->isKinematic = kinematic;
        return;
    }
    VehicleBody* body = PlayerControle ? PlayerControle->body() : nullptr;
    if (!body) throw ConfigError("the player's truck has no physics body");
    body->setKinematic(kinematic);
}

// Picks the body in the same order as holdBody. On a Rigidbody the whole constraint set is
// overwritten, so releasing also clears constraints set by other code.
void PlayManager::freezePosition(bool frozen) {
    if (Rigidbody* rb = PlayerRB.get()) {
        rb->constraints = frozen ? RigidbodyConstraints::FreezePosition : RigidbodyConstraints::None;
        return;
    }
    VehicleBody* body = PlayerControle ? PlayerControle->body() : nullptr;
    if (!body) throw ConfigError("the player's truck has no physics body");
    body->setPositionFrozen(frozen);
}

// The controller's flag holds the state and the icon is set from it. PlayerControle is
// dereferenced unchecked, so a truck must have been handed over first.
void PlayManager::HeadLightON() {
    VehicleController& vc = *PlayerControle;
    vc.headLightsOn = !vc.headLightsOn;
    scene::setImageEnabled(scene::imageOf(HeadLight_On_UI), vc.headLightsOn);
}

// Pressed while both sides blink, turnLeftOn goes from true to false and the others are cleared,
// so everything stops instead of the left side carrying on alone. The routine is started on
// switching off too, where it finds no side on and ends.
void PlayManager::TurnLeft() {
    indicators_.turnLeftOn = !indicators_.turnLeftOn;
    indicators_.turnRightOn = indicators_.turnBothOn = false;
    startRoutine(IndecatorOn());
}

void PlayManager::TurnRight() {
    indicators_.turnRightOn = !indicators_.turnRightOn;
    indicators_.turnLeftOn = indicators_.turnBothOn = false;
    startRoutine(IndecatorOn());
}

void PlayManager::TurnBothOn() {
    indicators_.turnBothOn = !indicators_.turnBothOn;
    indicators_.turnLeftOn = indicators_.turnRightOn = indicators_.turnBothOn;
    startRoutine(IndecatorOn());
}

// Blinks in one-second cycles, half dark and then half lit, so the lamps first light half a second
// after the start. The sides are copied once, while the flag to continue is read afresh after each
// cycle; switching off thus takes effect only once the lamps are dark again.
Routine PlayManager::IndecatorOn() {
    const bool left = indicators_.turnLeftOn, right = indicators_.turnRightOn;
    if (!left && !right) co_return;
    // The truck's lights are looked up at every change, so a truck swapped in mid-blink is the one
    // that gets lit. Without a truck or a LightManager, only the screen icon blinks.
    auto lamps = [this](bool leftSide, bool on) {
        LightManager* lights = playerIns ? componentOn<LightManager>(*playerIns) : nullptr;
        if (lights)
            for (auto& l : leftSide ? lights->LightLeft : lights->LightRight) scene::show(l, on);
        scene::setImageEnabled(scene::imageOf(leftSide ? LeftIn : RightIn), on);
    };
    // For both sides the left flag is enough, because each of the three indicator buttons clears
    // it when pressed during a both-sides blink.
    const bool* keepGoing = right && !left ? &indicators_.turnRightOn : &indicators_.turnLeftOn;
    do {
        co_await waitSeconds(0.5f);
        if (left) lamps(true, true);
        if (right) lamps(false, true);
        co_await waitSeconds(0.5f);
        if (left) lamps(true, false);
        if (right) lamps(false, false);
    } while (*keepGoing);
}

// Needs playerIns to be set, since it is dereferenced before the SoundManager check.
void PlayManager::HornPlay() {
    SoundManager* sound = componentOn<SoundManager>(*playerIns);
    if (!sound) throw ConfigError("the player's truck has no SoundManager");
    sound->PlayHorn();
}

void PlayManager::MiniMapCall() {
    auto* map = world().findFirst<MiniMapComponent>(true);
    auto* rect = MiniMap ? MiniMap->getComponent<RectTransform>() : nullptr;
    if (!rect) throw ConfigError("MiniMap has no RectTransform");
    // Full screen pins both anchors to the parent's centre; otherwise, or with no map component
    // found, they take MapMin and MapMax.
    if (map && map->fullScreen) {
        rect->anchorMin = Vec2{0.5f, 0.5f};
        rect->anchorMax = Vec2{0.5f, 0.5f};
    } else {
        rect->anchorMin = MapMin;
        rect->anchorMax = MapMax;
    }
}

void PlayManager::ShowSteeringControls() {
    VehicleController* vc = PlayerControle.get();
    if (!vc) return;
    // The controller steers by tilt before the wheel, and by the wheel before
    // the buttons; what it does not read is not on the screen.
    const bool tilt = vc->useAccelerometer;
    // Tilt wins over a chosen wheel: with useAccelerometer and SteeringGet both true, wheel is
    // false and all three controls are hidden.
    const bool wheel = !tilt && SteeringGet;
    auto place = [](Component* c, bool on) {
        // Repeated monitor steps call setActive only when the state differs, and a control the
        // truck lacks is passed over.
        if (c && c->gameObject().activeSelf() != on) c->gameObject().setActive(on);
    };
    place(vc->steerLeftButton.get(), !tilt && !wheel);
    place(vc->steerRightButton.get(), !tilt && !wheel);
    place(vc->steeringWheel.get(), wheel);
}

// The quoted strings are the registered names, so renaming a C++ member alone does not change the
// name it is found by.
void PlayManager::reflectControls(TypeBuilder<PlayManager>& t) {
    t.field("GBI", &PlayManager::GBI);
    t.field("GFI", &PlayManager::GFI);
    t.field("EffectSlider", &PlayManager::EffectSlider);
    t.field("MusicSlider", &PlayManager::MusicSlider);
    t.field("LeftIn", &PlayManager::LeftIn);
    t.field("RightIn", &PlayManager::RightIn);
    t.field("HeadLight_On_UI", &PlayManager::HeadLight_On_UI);
    t.field("MapTransform", &PlayManager::MapTransform);
    t.field("MapHight_T", &PlayManager::MapHight_T);
    t.method("GearChange", &PlayManager::GearChange);
    t.method("HandBreackButton", &PlayManager::HandBreackButton);
    t.method("HeadLightON", &PlayManager::HeadLightON);
    t.method("TurnLeft", &PlayManager::TurnLeft);
    t.method("TurnRight", &PlayManager::TurnRight);
    t.method("TurnBothOn", &PlayManager::TurnBothOn);
    t.method("HornPlay", &PlayManager::HornPlay);
    t.method("MiniMapCall", &PlayManager::MiniMapCall);
    t.method("ShowSteeringControls", &PlayManager::ShowSteeringControls);
}

}  // namespace hl
