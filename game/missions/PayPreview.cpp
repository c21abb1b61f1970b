/*
 * Works out and shows what a job would pay if the autopilot drove it now. ShowRow writes the load
 * first, then asks autopilotSeconds for the driving time over two legs, and passes that through
 * expectedTotal to the caption. A negative time means no estimate and leaves the caption blank.
 */
#include "game/missions/PayPreview.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "game/flow/GameText.h"
#include "game/flow/NewUIManager.h"
#include "game/flow/PlayManager.h"
#include "game/flow/SceneAccess.h"
#include "game/missions/NewGameManager.h"
#include "game/missions/RouteService.h"
#include "game/missions/SelectTrailerTriggerScript.h"

namespace hl {

Ref<PayPreview> PayPreview::instance;

namespace {
Vec2 ground(const Vec3& p) { return {p.x, p.z}; }
}  // namespace

void PayPreview::onCreate() { instance = this; }

// Pay 2000, limit 120.9, 100 seconds driven and a distance bonus of 200: the clock is 120, 20
// seconds are left, the time bonus is 500 and the total 2700.
float PayPreview::expectedTotal(float pay, float limitSeconds, float seconds, float distanceBonus) {
    // The clock is loaded with the limit's whole seconds and the bonus pays
    // 25 a whole second left, never below nothing nor above the limit's worth.
    const double clock = std::floor(static_cast<double>(limitSeconds));
    const double left = GameText::roundHalfEven(clock - static_cast<double>(seconds));
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires.
    const double bonus = 25.0 * std::clamp(left, 0.0, std::max(0.0, static_cast<double>(limitSeconds)));
    return pay + distanceBonus + static_cast<float>(bonus);
}

// Halves round away from zero: 8450 kg gives 84.5, then 85, so 8.5.
std::string PayPreview::massCaption(float kg) {
    // Tonnes to one decimal: 8000 reads "8 吨 t", 8500 "8.5 吨 t".
    const float tonnes = static_cast<float>(std::round(static_cast<double>(kg) / 100.0) / 10.0);
    return GameText::general(tonnes) + " 吨 t";
}

std::string PayPreview::previewCaption(float total) { return "约$" + GameText::whole(total); }

float PayPreview::autopilotSeconds(int city, int index) {
    RouteService* service = RouteService::current();
    PlayManager* pm = PlayManager::instance.get();
    GameObject* truck = world().findWithTag("Player");
    if (!service || !pm || !truck) return -1;
    Missions& m = NewGameManager::get().rowJob(city, index);
    // The city is tested against PlayerTrailer here; rowJob has already thrown if it lies outside
    // the catalogue.
    if (!m._dropPoint || city < 0 || static_cast<size_t>(city) >= pm->PlayerTrailer.size()) return -1;
    GameObject* waiting = pm->PlayerTrailer[static_cast<size_t>(city)].get();
    auto* hitch = waiting ? waiting->getComponentInChildren<SelectTrailerTriggerScript>(true) : nullptr;
    if (!hitch) return -1;
    const Vec3 f = truck->transform().forward();
    // The first leg runs without a load to the hitch of the city's waiting trailer, the second
    // tows the cargo mass to the drop.
    RouteService::Leg legs[2];
    legs[0].to = ground(hitch->transform().position());
    legs[1].to = ground(m._dropPoint->transform().position());
    legs[1].towing = true;
    legs[1].cargoKg = m._cargoMass;
    return service->driveSeconds(world(), ground(truck->transform().position()), {f.x, f.z}, legs, 2);
}

void PayPreview::ShowRow(int i, int city) {
    // Must come before the cast, which would turn -1 into a huge row number.
    if (i < 0) return;
    const size_t row = static_cast<size_t>(i);
    Missions& m = NewGameManager::get().rowJob(city, i);
    if (row < MassText.size()) scene::setText(MassText[row], massCaption(m._cargoMass));
    // The two text lists may differ in length, so a row can show its load and have no preview.
    if (row >= PreviewText.size()) return;
    const float seconds = autopilotSeconds(city, i);
    if (seconds < 0) {
        // Clears the figure left from an earlier fill, which may belong to another city's job.
        scene::setText(PreviewText[row], "");
        return;
    }
    NewUIManager* ui = NewUIManager::instance.get();
    const float distanceBonus = ui ? ui->TDistanceBonus() : 200.0f;
    scene::setText(PreviewText[row], previewCaption(expectedTotal(m._cashPoints, m._timers, seconds, distanceBonus)));
}

void PayPreview::reflect(TypeBuilder<PayPreview>& t) {
    t.field("PreviewText", &PayPreview::PreviewText).field("MassText", &PayPreview::MassText);
}

}  // namespace hl
