#pragma once
#include <BulletDynamics/Vehicle/btVehicleRaycaster.h>

#include <cstdint>
#include <vector>

class btCollisionObject;
class btCollisionWorld;

namespace hl {

// Wheel rays that only find ground: they look through trigger volumes (job
// boards, hitch and drop points), the vehicle's own body and the bodies
// coupled to it (truck and trailer overlap at the fifth wheel), and skip
// layers outside the mask, as every solid ray of the physics world does.
class WheelRaycaster : public btVehicleRaycaster {
public:
    explicit WheelRaycaster(btCollisionWorld& world, uint32_t layerMask = 0xffffffffu)
        : world_(world), layerMask_(layerMask) {}

    void ignore(const btCollisionObject* o);
    void unignore(const btCollisionObject* o);
    bool ignores(const btCollisionObject* o) const;
    void clearIgnored() { ignored_.clear(); }

    // Returns the object struck (static scenery too), or null.
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override;

private:
    btCollisionWorld& world_;
    uint32_t layerMask_;
    std::vector<const btCollisionObject*> ignored_;
};

}  // namespace hl
