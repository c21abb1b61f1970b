/*
 * Helps the driver back up a truck with a hitched trailer. After each frame it decides whether the
 * rig is reversing, shows or hides its panel and button to match, and while shown predicts the
 * path and refreshes the angle text. Steering takes a second path: route() hangs a callback on the
 * truck that replaces the steer value while the button is held. Showing links the two, as the
 * callback does nothing while the aid is hidden. The callback captures this object, so it has to
 * be unhooked before the object goes away.
 */
#include "game/flow/ReversingAid.h"

#include <cmath>
#include <string>

#include "engine/core/World.h"
#include "engine/math/Quat.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/ui/HoldButton.h"
#include "engine/ui/Text.h"
#include "game/flow/PlayManager.h"
#include "game/flow/SceneAccess.h"
#include "game/missions/NewDropPoint.h"
#include "vehicle/TrailerPhysics.h"
#include "vehicle/VehicleController.h"

namespace hl {

Ref<ReversingAid> ReversingAid::instance;

namespace {
const Color kAngleColour{1, 1, 1, 1};
const Color kFoldColour{1, 0.3f, 0.25f, 1};
}  // namespace

void ReversingAid::reflect(TypeBuilder<ReversingAid>& t) {
    t.field("AnglePanel", &ReversingAid::AnglePanel)
        .field("AngleText", &ReversingAid::AngleText)
        .field("AssistButton", &ReversingAid::AssistButton)
        .field("Truck", &ReversingAid::Truck)
        .field("PathLength", &ReversingAid::PathLength)
        .field("TargetRange", &ReversingAid::TargetRange)
        .field("Articulation", &ReversingAid::Articulation)
        .field("SuggestedSteer", &ReversingAid::SuggestedSteer)
        .field("Showing", &ReversingAid::Showing);
}

std::string ReversingAid::angleText(float degrees, bool pastSaving) {
    // Rounded first, so the arrow agrees with the figure: -0.4 gives 0° with no arrow, 12.6 gives
    // 13° < and -12.6 gives 13° >.
    const long whole = std::lround(std::fabs(degrees));
    // Which way the tail swings, as the driver sees it in the mirrors.
    const char* side = whole == 0 ? "" : degrees > 0 ? " <" : " >";
    std::string s = "挂车 Trailer " + std::to_string(whole) + "°" + side;
    if (pastSaving) s += "  折叠! Jackknife";
    return s;
}

void ReversingAid::onCreate() {
    instance = this;
    show(false);
}

VehicleController* ReversingAid::truck() const {
    if (VehicleController* t = Truck.get()) return t;
    PlayManager* pm = PlayManager::instance.get();
    return pm ? pm->PlayerControle.get() : nullptr;
}

// Looks at the first trailer only, and returns null unless it is attached and has a wheel system.
TrailerPhysics* ReversingAid::hitched() const {
    VehicleController* t = truck();
    if (!t || t->trailers().empty()) return nullptr;
    TrailerPhysics* tr = t->trailers().front();
    return tr && tr->attached() && tr->wheelSystem() ? tr : nullptr;
}

bool ReversingAid::assisting() const {
    const HoldButton* b = AssistButton.get();
    return Showing && b && b->pressed();
}

// The point may be written even when the answer is false, so callers must go by the return value.
bool ReversingAid::target(Vec3& at) const {
    NewDropPoint* drop = NewDropPoint::instance.get();
    TrailerPhysics* tr = hitched();
    if (!drop || !tr || !drop->gameObject().activeInHierarchy()) return false;
    at = drop->transform().position();
    // Only a point behind the trailer is backed onto; one ahead is driven to.
    const Vec3 tail = tr->transform().position();
    const Vec3 back = -tr->transform().forward();
    const Vec3 to{at.x - tail.x, 0, at.z - tail.z};
    const float dist = to.length();
    // Distance is measured flat, without height. On level ground the 0.3 is a cosine, so the point
    // may lie up to about 72° to either side of straight back: at 10 units away it must be more
    // than 3 behind.
    return dist < TargetRange && to.dot(Vec3{back.x, 0, back.z}) > 0.3f * dist;
}

void ReversingAid::route(VehicleController* t) {
    // routedRef_ tells whether the truck behind the raw pointer still exists. A destroyed truck is
    // never written to, and a new one at the same address still gets its callback.
    if (t == routed_ && routedRef_) return;
    if (routed_ && routedRef_) routed_->steerRouting = nullptr;
    routed_ = t;
    routedRef_ = t;
    if (!t) return;
    // Asked every step the truck reads its controls: the suggestion is
    // made from the rig as it is at that step, never a frame old.
    t->steerRouting = [this](float& steer) {
        if (!assisting()) return;
        VehicleController* own = truck();
        TrailerPhysics* tr = hitched();
        if (!own || !tr) return;
        Vec3 at;
        const bool aim = target(at);
        SuggestedSteer = RigPrediction::suggestSteer(*own, *tr, aim ? &at : nullptr);
        steer = SuggestedSteer;
    };
}

void ReversingAid::show(bool on) {
    if (GameObject* p = AnglePanel.get(); p && p->activeSelf() != on) p->setActive(on);
    if (HoldButton* b = AssistButton.get(); b && b->gameObject().activeSelf() != on) b->gameObject().setActive(on);
    if (on != Showing) ++pathVersion_;
    Showing = on;
}

void ReversingAid::onAfterFrame() {
    VehicleController* t = truck();
    route(t);
    TrailerPhysics* tr = hitched();
    // Reversing: the truck's direction, unless the HUD's gear is back in
    // drive and the truck stands (the direction changes with the pedal).
    PlayManager* pm = PlayManager::instance.get();
    // With GFI active, rolling back at -1 hides the aid, while at -2 it stays up.
    const bool driveGear = pm && scene::activeSelf(pm->GFI) && t && t->signedSpeed > -1.5f;
    const bool on = t && tr && t->canControl && t->reversing() && !driveGear;
    show(on);
    if (!on) return;

    prediction_.predict(*t, *tr, PathLength);
    // The search is made once even if it finds nothing, so a world without terrain is not searched
    // again every frame.
    if (!landLooked_) {
        landLooked_ = true;
        land_ = Ref<TerrainCollider>(world().findFirst<TerrainCollider>(true));
    }
    if (const TerrainCollider* land = land_.get()) prediction_.followGround(*land);
    ++pathVersion_;
    Articulation = tr->articulation();
    // While assisting, the steering callback sets SuggestedSteer itself; here it is only kept
    // current for when the button is up.
    if (!assisting()) {
        Vec3 at;
        const bool aim = target(at);
        SuggestedSteer = RigPrediction::suggestSteer(*t, *tr, aim ? &at : nullptr);
    }
    // Articulation is in degrees and the jackknife limit in radians, hence the conversion.
    const bool past = std::fabs(Articulation) * Quat::kDegToRad > prediction_.jackknife;
    const int degrees = static_cast<int>(std::lround(Articulation));
    // Going from 12.6 to 13.2 still reads 13, so the text is left alone unless the warning
    // changes.
    if (degrees == shownDegrees_ && past == pastSaving_) return;
    shownDegrees_ = degrees;
    pastSaving_ = past;
    if (Text* text = AngleText.get()) {
        text->text = angleText(Articulation, past);
        text->color = past ? kFoldColour : kAngleColour;
    }
}

void ReversingAid::onDisable() {
    show(false);
    route(nullptr);
}

void ReversingAid::onDestroy() {
    route(nullptr);
    // Cleared only if it still points here, so another aid that has since taken the slot keeps it.
    if (instance.get() == this) instance.reset();
}

}  // namespace hl
