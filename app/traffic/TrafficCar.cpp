#include "app/traffic/TrafficCar.h"

#include "app/traffic/Traffic.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"

namespace hl {

void TrafficCar::onCollisionEnter(const Collision& collision) {
    // Two traffic bodies never collide (both kinematic); the scenery does
    // not move. What is left is the truck and what it pulls.
    if (owner && collision.rigidbody && !collision.rigidbody->isKinematic) owner->vehicleHit(collision.rigidbody);
}

void TrafficCar::reflect(TypeBuilder<TrafficCar>&) {}

}  // namespace hl
