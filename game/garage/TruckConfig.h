#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/data/Registry.h"

namespace hl {

// The garage's three stat bars (speed, pick-up, handling) for the truck
// shown. CurTruck() redraws them; the shown truck is followed every frame
// but only drawn when a control asks.
class TruckConfig : public Behaviour {
public:
    struct Stats {
        int speed, pickup, handling;
    };
    // Indexed by truck number.
    static constexpr Stats kStats[4] = {{2, 5, 3}, {3, 4, 3}, {4, 3, 4}, {5, 4, 5}};

    std::vector<Ref<GameObject>> speed;
    std::vector<Ref<GameObject>> pickup;
    std::vector<Ref<GameObject>> handling;
    int SpeedL = 0;
    int PickupL = 0;
    int HandlingL = 0;

    void CurTruck();
    int shownTruck() const { return truck; }

    static void reflect(TypeBuilder<TruckConfig>& t);

protected:
    void onStart() override;
    void onFrame() override;

private:
    int truck = 0;
};

}  // namespace hl
