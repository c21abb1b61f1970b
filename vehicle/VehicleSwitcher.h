#pragma once
#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/data/Registry.h"

namespace hl {

class VehicleController;

// Hands a vehicle to the player and takes it back. It sits on the camera rig
// and toggles between choosing (no vehicle driven) and driving the active
// vehicle of its list.
class VehicleSwitcher : public Behaviour {
public:
    static VehicleSwitcher* instance;  // the newest switcher of the scene

    std::vector<Ref<VehicleController>> vehicles;
    int activeVehicle = 0;
    bool selecting = true;  // choosing; false while the active vehicle is driven
    // Runs when a vehicle is handed over, after it has control and its
    // engine runs and the chase camera follows it: the camera rig takes the
    // view from here.
    std::function<void(VehicleController&)> onDrive;

    // Choosing -> driving: the active vehicle gets control, its engine
    // starts, the chase camera follows it, onDrive runs. Driving -> choosing:
    // the vehicle loses control and its engine is off. Either way the orbit
    // camera is switched off.
    void Select();
    VehicleController* active() const;

    static void reflect(TypeBuilder<VehicleSwitcher>& t);

protected:
    void onCreate() override;
    void onDestroy() override;
};

}  // namespace hl
