#include "game/garage/TruckConfig.h"

#include "engine/core/ConfigError.h"
#include "game/flow/PlayManager.h"

namespace hl {
namespace {
void draw(std::vector<Ref<GameObject>>& bar, int lit, const char* name) {
    for (auto& segment : bar)
        if (GameObject* g = segment.get()) g->setActive(false);
    // A bar shorter than its level is a fault of the scene.
    for (int i = 0; i < lit; ++i) at(bar, i, name)->setActive(true);
}
}  // namespace

void TruckConfig::onStart() {
    truck = PlayManager::instance->CurrentTruck;
    CurTruck();
}

void TruckConfig::onFrame() { truck = PlayManager::instance->CurrentTruck; }

void TruckConfig::CurTruck() {
    // A truck outside the table keeps the levels last drawn.
    if (truck >= 0 && truck <= 3) {
        const Stats& s = kStats[truck];
        SpeedL = s.speed;
        PickupL = s.pickup;
        HandlingL = s.handling;
    }
    draw(speed, SpeedL, "speed");
    draw(pickup, PickupL, "pickup");
    draw(handling, HandlingL, "handling");
}

void TruckConfig::reflect(TypeBuilder<TruckConfig>& t) {
    t.field("speed", &TruckConfig::speed);
    t.field("pickup", &TruckConfig::pickup);
    t.field("handling", &TruckConfig::handling);
    t.field("SpeedL", &TruckConfig::SpeedL);
    t.field("PickupL", &TruckConfig::PickupL);
    t.field("HandlingL", &TruckConfig::HandlingL);
    t.method("CurTruck", &TruckConfig::CurTruck);
}

}  // namespace hl
