#pragma once
#include <btBulletCollisionCommon.h>
#include <cstdint>

namespace hl {

// The nearest solid hit along a ray: trigger volumes (objects without contact
// response) are looked through, so wheels and ground probes stand on real
// ground, never on a job board or a hitch point. Objects on layers outside
// the mask are skipped, and so is one object the caster names (a vehicle's
// own chassis). Works on any Bullet collision world; the physics world keeps
// an object's layer in its user index.
class SolidRayCallback : public btCollisionWorld::ClosestRayResultCallback {
public:
    SolidRayCallback(const btVector3& from, const btVector3& to, uint32_t layerMask = 0xffffffffu,
                     const btCollisionObject* ignore = nullptr);

    bool includeTriggers = false;
    // The compound child struck (the collider within a body), or -1.
    int hitChildIndex = -1;

    bool needsCollision(btBroadphaseProxy* proxy) const override;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override;

private:
    uint32_t layerMask_;
    const btCollisionObject* ignore_;
};

}  // namespace hl
