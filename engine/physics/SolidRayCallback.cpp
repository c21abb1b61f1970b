/*
 * Filters objects by their broadphase proxy before their shapes are tested, then notes the struck
 * child as Bullet reports each nearer hit, so the last one noted belongs to the closest.
 */
#include "engine/physics/SolidRayCallback.h"

namespace hl {

SolidRayCallback::SolidRayCallback(const btVector3& from, const btVector3& to, uint32_t layerMask,
                                   const btCollisionObject* ignore)
    : ClosestRayResultCallback(from, to), layerMask_(layerMask), ignore_(ignore) {}

bool SolidRayCallback::needsCollision(btBroadphaseProxy* proxy) const {
    auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!object || object == ignore_) return false;
    if (!includeTriggers && !object->hasContactResponse()) return false;
    int layer = object->getUserIndex();
    // An index outside 0..31, such as Bullet's default -1, has no mask bit and passes whatever the
    // mask; the range also keeps the shift defined.
    if (layer >= 0 && layer < 32 && !(layerMask_ & (1u << layer))) return false;
    return true;
}

btScalar SolidRayCallback::addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) {
    // Compounds report the child they were hit in as the "triangle" index.
    hitChildIndex = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
    return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
}

}  // namespace hl
