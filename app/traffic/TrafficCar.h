#pragma once
#include "engine/core/Behaviour.h"
#include "engine/data/Registry.h"

namespace hl {

class Traffic;

// On each traffic vehicle's body: tells the traffic when something that moves
// (the truck, its trailer) ran into it. The truck hears of the same
// collision through its own body, as of any other.
class TrafficCar : public Behaviour {
public:
    Traffic* owner = nullptr;

    static void reflect(TypeBuilder<TrafficCar>& t);

protected:
    void onCollisionEnter(const Collision& collision) override;
};

}  // namespace hl
