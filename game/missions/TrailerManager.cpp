/*
 * Chooses which trailer variant is shown and matches the hitched trailer's physics to it.
 * CurrentTrailer drives it all: GetTrailer changes it and TrailerActive applies it, while
 * TrailerOn and TrailerOff only show or hide the Trailer object.
 */
#include "game/missions/TrailerManager.h"

#include "engine/core/ConfigError.h"
#include "game/flow/PlayManager.h"
#include "game/flow/SceneAccess.h"
#include "game/missions/NewGameManager.h"
#include "vehicle/TrailerPhysics.h"

namespace hl {

void TrailerManager::TrailerActive() {
    // All variants are hidden first so that the last line leaves just the current one on; a
    // configuration error thrown in between leaves them hidden.
    for (auto& v : PlayerTrailer) scene::show(v, false);
    if (gameObject().compareTag("Player")) {
        // Only the truck's own holder steers the physics of the hitched trailer.
        if (!Trailer) throw ConfigError("TrailerManager.Trailer is not set");
        auto* physics = Trailer->getComponent<TrailerPhysics>();
        if (!physics) throw ConfigError("the hitched trailer has no TrailerPhysics");
        physics->centerOfMass = at(Com, CurrentTrailer != 0 ? 1 : 0, "Com");
        // A job's trailer weighs what its cargo does; free drive keeps the
        // trailer's own load.
        PlayManager* pm = PlayManager::instance.get();
        NewGameManager* gm = NewGameManager::instance.get();
        // With no active mission, or either manager absent, cargoMass keeps its present value.
        if (pm && gm && pm->MissionActive) physics->cargoMass = gm->currentJob()._cargoMass;
    }
    // Index 0 is the long kind and any other index counts as small, the same split that picks the
    // centre of mass above.
    const bool small = CurrentTrailer != 0;
    for (auto& p : LongTrailer) scene::show(p, !small);
    for (auto& p : SmallTrailer) scene::show(p, small);
    scene::show(at(PlayerTrailer, CurrentTrailer, "PlayerTrailer"), true);
}

// Variant and physics are set before hiding, so a later TrailerOn() shows a trailer already
// configured.
void TrailerManager::GameStart() {
    TrailerActive();
    TrailerOff();
}

void TrailerManager::TrailerOn() { scene::show(Trailer, true); }
void TrailerManager::TrailerOff() { scene::show(Trailer, false); }

void TrailerManager::GetTrailer(int num) {
    CurrentTrailer = num;
    TrailerActive();
}

void TrailerManager::reflect(TypeBuilder<TrailerManager>& t) {
    t.field("Trailer", &TrailerManager::Trailer);
    t.field("PlayerTrailer", &TrailerManager::PlayerTrailer, rules::nonEmpty());
    t.field("SmallTrailer", &TrailerManager::SmallTrailer);
    t.field("LongTrailer", &TrailerManager::LongTrailer);
    // Two entries, because TrailerActive reads index 0 for the long kind and 1 for the small.
    t.field("Com", &TrailerManager::Com, rules::count(2));
    t.field("CurrentTrailer", &TrailerManager::CurrentTrailer,
            rules::indexInto(&TrailerManager::PlayerTrailer, "PlayerTrailer"));
    t.method("GameStart", &TrailerManager::GameStart);
    t.method("TrailerOn", &TrailerManager::TrailerOn);
    t.method("TrailerOff", &TrailerManager::TrailerOff);
    t.method("GetTrailer", &TrailerManager::GetTrailer);
}

}  // namespace hl
