#include "vehicle/WheelRaycaster.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

namespace hl {

void WheelRaycaster::ignore(const btCollisionObject* o) {
    if (o && !ignores(o)) ignored_.push_back(o);
}

void WheelRaycaster::unignore(const btCollisionObject* o) { std::erase(ignored_, o); }

bool WheelRaycaster::ignores(const btCollisionObject* o) const {
    return std::find(ignored_.begin(), ignored_.end(), o) != ignored_.end();
}

namespace {
struct GroundRay : btCollisionWorld::ClosestRayResultCallback {
    GroundRay(const btVector3& from, const btVector3& to, const WheelRaycaster& owner)
        : ClosestRayResultCallback(from, to), owner_(owner) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!o || !o->hasContactResponse() || owner_.ignores(o)) return false;
        return ClosestRayResultCallback::needsCollision(proxy);
    }
    const WheelRaycaster& owner_;
};
}  // namespace

void* WheelRaycaster::castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) {
    GroundRay ray(from, to, *this);
    world_.rayTest(from, to, ray);
    if (!ray.hasHit()) return nullptr;
    const btRigidBody* body = btRigidBody::upcast(ray.m_collisionObject);
    if (!body) return nullptr;
    result.m_hitPointInWorld = ray.m_hitPointWorld;
    result.m_hitNormalInWorld = ray.m_hitNormalWorld.normalized();
    result.m_distFraction = ray.m_closestHitFraction;
    return const_cast<btRigidBody*>(body);
}

}  // namespace hl
