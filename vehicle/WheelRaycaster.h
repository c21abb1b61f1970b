#pragma once
#include <BulletDynamics/Vehicle/btVehicleRaycaster.h>

#include <vector>

class btCollisionObject;
class btDynamicsWorld;

namespace hl {

// Wheel rays that only find ground: they pass through trigger volumes, the
// vehicle's own body and the bodies coupled to it (truck and trailer overlap
// at the fifth wheel).
class WheelRaycaster : public btVehicleRaycaster {
public:
    explicit WheelRaycaster(btDynamicsWorld& world) : world_(world) {}

    void ignore(const btCollisionObject* o);
    void unignore(const btCollisionObject* o);
    bool ignores(const btCollisionObject* o) const;

    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override;

private:
    btDynamicsWorld& world_;
    std::vector<const btCollisionObject*> ignored_;
};

}  // namespace hl
