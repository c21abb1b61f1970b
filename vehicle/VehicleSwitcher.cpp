/*
 * Switches one listed vehicle between parked and player-driven. Select flips the selecting flag
 * and acts on the state it leaves. It reads activeVehicle afresh on each call, so the index must
 * still name the driven vehicle when that one is to be taken back.
 */
#include "vehicle/VehicleSwitcher.h"

#include "engine/core/World.h"
#include "vehicle/ChaseCamera.h"
#include "vehicle/OrbitCamera.h"
#include "vehicle/VehicleController.h"

namespace hl {

VehicleSwitcher* VehicleSwitcher::instance = nullptr;

void VehicleSwitcher::onCreate() { instance = this; }

void VehicleSwitcher::onDestroy() {
    // A newer switcher may have taken over the pointer; it must survive this one's end.
    if (instance == this) instance = nullptr;
}

VehicleController* VehicleSwitcher::active() const {
    // With 3 vehicles, -1 and 3 both give null.
    if (activeVehicle < 0 || static_cast<size_t>(activeVehicle) >= vehicles.size()) return nullptr;
    return vehicles[static_cast<size_t>(activeVehicle)].get();
}

void VehicleSwitcher::Select() {
    // Check first: a bad list must not leave the switcher half toggled.
    VehicleController& v = *at(vehicles, activeVehicle, "vehicles");
    if (auto* orbit = gameObject().getComponent<OrbitCamera>()) orbit->setEnabled(false);
    if (selecting) {
        selecting = false;
        v.canControl = true;
        v.StartEngine();
        ChaseCamera* chase = gameObject().getComponent<ChaseCamera>();
        // The rig's own chase camera comes first; with none found at all, the handover still
        // completes.
        if (!chase) chase = world().findFirst<ChaseCamera>(true);
        if (chase) chase->playerCar = &v.gameObject();
        if (onDrive) onDrive(v);
    } else {
        selecting = true;
        v.canControl = false;
        v.StopEngine();
    }
}

void VehicleSwitcher::reflect(TypeBuilder<VehicleSwitcher>& t) {
    t.field("vehicles", &VehicleSwitcher::vehicles)
        .field("activeVehicle", &VehicleSwitcher::activeVehicle)
        .field("selecting", &VehicleSwitcher::selecting);
    t.method("Select", &VehicleSwitcher::Select);
}

}  // namespace hl
