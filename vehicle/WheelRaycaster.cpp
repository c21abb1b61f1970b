#include "vehicle/WheelRaycaster.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/SolidRayCallback.h"

namespace hl {

void WheelRaycaster::ignore(const btCollisionObject* o) {
    if (o && !ignores(o)) ignored_.push_back(o);
}

void WheelRaycaster::unignore(const btCollisionObject* o) { std::erase(ignored_, o); }

bool WheelRaycaster::ignores(const btCollisionObject* o) const {
    return std::find(ignored_.begin(), ignored_.end(), o) != ignored_.end();
}

namespace {

// Exact ray against a box, in the box's frame: Bullet's general convex ray
// test loses centimetres on large boxes (a road slab, a city block), which a
// wheel feels as losing the ground every few steps.
bool rayBox(const btVector3& from, const btVector3& to, const btBoxShape& box, const btTransform& t, btScalar& fraction,
            btVector3& normal) {
    const btTransform inv = t.inverse();
    const btVector3 a = inv(from), d = inv(to) - a;
    const btVector3 h = box.getHalfExtentsWithMargin();
    btScalar tmin = 0, tmax = 1;
    int axis = -1;
    btScalar sign = 0;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < btScalar(1e-9)) {
            if (a[i] < -h[i] || a[i] > h[i]) return false;
            continue;
        }
        btScalar t1 = (-h[i] - a[i]) / d[i], t2 = (h[i] - a[i]) / d[i];
        btScalar s = -1;
        if (t1 > t2) {
            std::swap(t1, t2);
            s = 1;
        }
        if (t1 > tmin) {
            tmin = t1;
            axis = i;
            sign = s;
        }
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return false;
    }
    if (axis < 0) return false;  // starts inside: not ground under the wheel
    btVector3 n(0, 0, 0);
    n[axis] = sign;
    fraction = tmin;
    normal = t.getBasis() * n;
    return true;
}

struct Candidates : btBroadphaseRayCallback {
    Candidates(const btVector3& from, const btVector3& to, const WheelRaycaster& owner, uint32_t layerMask)
        : from_(from), to_(to), owner_(owner), solid_(from, to, layerMask) {
        btVector3 dir = (to - from).normalized();
        for (int i = 0; i < 3; ++i) m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
        m_signs[0] = m_rayDirectionInverse[0] < 0;
        m_signs[1] = m_rayDirectionInverse[1] < 0;
        m_signs[2] = m_rayDirectionInverse[2] < 0;
        m_lambda_max = dir.dot(to - from);
    }

    bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // The physics world's rule for what a solid ray may strike.
        if (!solid_.needsCollision(const_cast<btBroadphaseProxy*>(proxy)) || owner_.ignores(o)) return true;
        const btCollisionShape* shape = o->getCollisionShape();
        if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            btScalar f;
            btVector3 n;
            if (rayBox(from_, to_, *static_cast<const btBoxShape*>(shape), o->getWorldTransform(), f, n) &&
                f < fraction) {
                fraction = f;
                normal = n;
                hit = o;
            }
            return true;
        }
        // Bodies are compounds of their colliders; Bullet's test walks them.
        btCollisionWorld::ClosestRayResultCallback single(from_, to_);
        single.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
        btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from_),
                                        btTransform(btQuaternion::getIdentity(), to_),
                                        const_cast<btCollisionObject*>(o), shape, o->getWorldTransform(), single);
        if (single.hasHit() && single.m_closestHitFraction < fraction) {
            fraction = single.m_closestHitFraction;
            normal = single.m_hitNormalWorld;
            hit = o;
        }
        return true;
    }

    btVector3 from_, to_;
    const WheelRaycaster& owner_;
    SolidRayCallback solid_;
    const btCollisionObject* hit = nullptr;
    btScalar fraction = 1;
    btVector3 normal{0, 1, 0};
};

}  // namespace

void* WheelRaycaster::castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) {
    Candidates c(from, to, *this, layerMask_);
    world_.getBroadphase()->rayTest(from, to, c);
    if (!c.hit) return nullptr;
    result.m_hitPointInWorld = from.lerp(to, c.fraction);
    result.m_hitNormalInWorld = c.normal.normalized();
    result.m_distFraction = c.fraction;
    // Scenery is a plain collision object, not a body. The vehicle only
    // tests the answer for null and drives on a fixed ground of its own.
    return const_cast<btCollisionObject*>(c.hit);
}

}  // namespace hl
