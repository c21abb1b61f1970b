#include "vehicle/WheelRaycaster.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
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

// The bounds a ray is looked for in: its own, with room for rounding, so
// that they never fail a box the ray reaches.
void rayBounds(const btVector3& from, const btVector3& to, btVector3& lo, btVector3& hi) {
    constexpr btScalar kSlack = 0.01f;
    const btVector3 slack(kSlack, kSlack, kSlack);
    // Plain comparisons: the ends are finite, and the bounds are only ever
    // compared with.
    lo = from;
    lo.setMin(to);
    hi = from;
    hi.setMax(to);
    lo -= slack;
    hi += slack;
}

bool overlaps(const btDbvtNode& node, const btVector3& lo, const btVector3& hi) {
    const btVector3& mi = node.volume.Mins();
    const btVector3& mx = node.volume.Maxs();
    return !(mx.x() < lo.x() || mi.x() > hi.x() || mx.y() < lo.y() || mi.y() > hi.y() || mx.z() < lo.z() ||
             mi.z() > hi.z());
}

// The leaves of a tree whose bounds overlap lo..hi, in the broadphase's own
// order (depth first, the second child first). A node's box holds its
// children's, so a leaf overlapping a box inside lo..hi is found by a walk
// of lo..hi too, and in the same order among the others.
template <class Leaf>
void walkBox(const btDbvt& tree, const btVector3& lo, const btVector3& hi, std::vector<const btDbvtNode*>& stack,
             Leaf&& leaf) {
    if (!tree.m_root) return;
    if (stack.size() < 64) stack.resize(64);
    size_t depth = 0;
    stack[depth++] = tree.m_root;
    do {
        const btDbvtNode* node = stack[--depth];
        if (!overlaps(*node, lo, hi)) continue;
        if (node->isinternal()) {
            if (depth + 2 > stack.size()) stack.resize(stack.size() * 2);
            stack[depth++] = node->childs[0];
            stack[depth++] = node->childs[1];
            continue;
        }
        leaf(node);
    } while (depth > 0);
}

// Whether the ray passes through a leaf's box, as the broadphase tests it.
bool rayThrough(const btDbvtNode& node, const btVector3& from, const btBroadphaseRayCallback& ray) {
    const btVector3 bounds[2] = {node.volume.Mins(), node.volume.Maxs()};
    btScalar tmin = 1;
    return btRayAabb2(from, ray.m_rayDirectionInverse, ray.m_signs, bounds, tmin, 0, ray.m_lambda_max);
}

// The nodes of a tree whose bounds the ray from `from` to `to` passes
// through, leaves handed to `leaf` in the broadphase's own order. A node's
// box holds its children's, and the ray test can only fail a box inside one
// it failed (its figures only narrow), so a leaf the broadphase hands on is
// one that passes the ray test itself: the walk down needs no ray test, only
// a bounds test that never fails a box the ray reaches (the ray's bounds
// with room for rounding), and the ray test is made at the leaves. The same
// leaves come in the same order, so every answer is the one the broadphase
// gave.
template <class Leaf>
void walkTree(const btDbvt& tree, const btVector3& from, const btVector3& to, const btBroadphaseRayCallback& ray,
              std::vector<const btDbvtNode*>& stack, Leaf&& leaf) {
    btVector3 lo, hi;
    rayBounds(from, to, lo, hi);
    walkBox(tree, lo, hi, stack, [&](const btDbvtNode* node) {
        if (rayThrough(*node, from, ray)) leaf(node);
    });
}

// A ray's figures for the bounds tests, as the broadphase works them out.
struct Ray : btBroadphaseRayCallback {
    Ray(const btVector3& from, const btVector3& to) {
        btVector3 dir = (to - from).normalized();
        for (int i = 0; i < 3; ++i) m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
        m_signs[0] = m_rayDirectionInverse[0] < 0;
        m_signs[1] = m_rayDirectionInverse[1] < 0;
        m_signs[2] = m_rayDirectionInverse[2] < 0;
        m_lambda_max = dir.dot(to - from);
    }
    bool process(const btBroadphaseProxy*) override { return true; }
};

struct Candidates : Ray {
    Candidates(const btVector3& from, const btVector3& to, const WheelRaycaster& owner, uint32_t layerMask,
               std::vector<const btDbvtNode*>& partStack)
        : Ray(from, to), from_(from), to_(to), owner_(owner), solid_(from, to, layerMask), partStack_(partStack) {}

    bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // The physics world's rule for what a solid ray may strike.
        if (!solid_.needsCollision(const_cast<btBroadphaseProxy*>(proxy)) || owner_.ignores(o)) return true;
        const btCollisionShape* shape = o->getCollisionShape();
        if (o->isStaticObject() && shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
            // A neighbourhood of scenery: its parts, each as if on its own.
            const auto* compound = static_cast<const btCompoundShape*>(shape);
            const btTransform& xf = o->getWorldTransform();
            if (const btDbvt* tree = compound->getDynamicAabbTree()) {
                // The physics world lays its scenery out in world terms (the
                // compound unmoved): the ray needs no carrying into it.
                if (xf == btTransform::getIdentity()) {
                    walkTree(*tree, from_, to_, *this, partStack_, [&](const btDbvtNode* leaf) {
                        const int i = leaf->dataAsInt;
                        part(o, compound->getChildShape(i), compound->getChildTransform(i));
                    });
                    return true;
                }
                const btTransform inv = xf.inverse();
                const btVector3 a = inv(from_), b = inv(to_);
                walkTree(*tree, a, b, Ray(a, b), partStack_, [&](const btDbvtNode* leaf) {
                    const int i = leaf->dataAsInt;
                    part(o, compound->getChildShape(i), xf * compound->getChildTransform(i));
                });
            } else {
                for (int i = 0; i < compound->getNumChildShapes(); ++i)
                    part(o, compound->getChildShape(i), xf * compound->getChildTransform(i));
            }
            return true;
        }
        part(o, shape, o->getWorldTransform());
        return true;
    }

    void part(const btCollisionObject* o, const btCollisionShape* shape, const btTransform& xf) {
        if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            btScalar f;
            btVector3 n;
            if (rayBox(from_, to_, *static_cast<const btBoxShape*>(shape), xf, f, n) && f < fraction) {
                fraction = f;
                normal = n;
                hit = o;
            }
            return;
        }
        if (shape->getShapeType() == TERRAIN_SHAPE_PROXYTYPE) {
            btScalar f;
            btVector3 n;
            if (groundTest(shape, xf, f, n) && f < fraction) {
                fraction = f;
                normal = n;
                hit = o;
            }
            return;
        }
        // Bodies are compounds of their colliders; Bullet's test walks them.
        btCollisionWorld::ClosestRayResultCallback single(from_, to_);
        single.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
        btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from_),
                                        btTransform(btQuaternion::getIdentity(), to_),
                                        const_cast<btCollisionObject*>(o), shape, xf, single);
        if (single.hasHit() && single.m_closestHitFraction < fraction) {
            fraction = single.m_closestHitFraction;
            normal = single.m_hitNormalWorld;
            hit = o;
        }
    }

    // The rolling ground, under nearly every wheel: Bullet's own ray test of
    // a heightfield, asked straight rather than through the world's test
    // of a single object, which comes to this same call, with the same
    // figures, after working out which kind of shape it has.
    bool groundTest(const btCollisionShape* shape, const btTransform& xf, btScalar& f, btVector3& n) const {
        struct Ground : btTriangleRaycastCallback {
            Ground(const btVector3& a, const btVector3& b, const btMatrix3x3& basis)
                : btTriangleRaycastCallback(a, b, kF_UseGjkConvexCastRaytest), toWorld(basis) {}
            btScalar reportHit(const btVector3& normalLocal, btScalar hitFraction, int, int) override {
                normal = toWorld * normalLocal;
                found = true;
                return hitFraction;
            }
            btMatrix3x3 toWorld;
            btVector3 normal{0, 0, 0};
            bool found = false;
        };
        const btTransform toLocal = xf.inverse();
        const btVector3 a = toLocal * from_, b = toLocal * to_;
        Ground g(a, b, xf.getBasis());
        static_cast<const btHeightfieldTerrainShape*>(shape)->performRaycast(&g, a, b);
        if (!g.found) return false;
        f = g.m_hitFraction;
        n = g.normal;
        return true;
    }

    btVector3 from_, to_;
    const WheelRaycaster& owner_;
    SolidRayCallback solid_;
    std::vector<const btDbvtNode*>& partStack_;
    const btCollisionObject* hit = nullptr;
    btScalar fraction = 1;
    btVector3 normal{0, 1, 0};
};

}  // namespace

WheelRaycaster::WheelRaycaster(btCollisionWorld& world, uint32_t layerMask)
    : world_(world), layerMask_(layerMask), trees_(dynamic_cast<btDbvtBroadphase*>(world.getBroadphase())) {}

WheelRaycaster::~WheelRaycaster() = default;

void WheelRaycaster::beginBatch(const btVector3& lo, const btVector3& hi) {
    batched_ = false;
    candidates_.clear();
    parts_.clear();
    if (!trees_) return;
    batchLo_ = lo;
    batchHi_ = hi;
    const SolidRayCallback solid(lo, hi, layerMask_);
    auto leaf = [&](const btDbvtNode* node) {
        auto* proxy = static_cast<btBroadphaseProxy*>(node->data);
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // What no ray of the vehicle may strike is left out at once: the
        // test does not depend on the ray.
        if (!solid.needsCollision(proxy) || ignores(o)) return;
        Candidate c{node, Candidate::Kind::Whole, 0, 0};
        const btCollisionShape* shape = o->getCollisionShape();
        if (o->isStaticObject() && shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
            const auto* compound = static_cast<const btCompoundShape*>(shape);
            const btDbvt* tree = compound->getDynamicAabbTree();
            if (tree && o->getWorldTransform() == btTransform::getIdentity()) {
                c.kind = Candidate::Kind::Parts;
                c.partsBegin = static_cast<uint32_t>(parts_.size());
                walkBox(*tree, lo, hi, partStack_, [&](const btDbvtNode* part) { parts_.push_back(part); });
                c.partsEnd = static_cast<uint32_t>(parts_.size());
            } else {
                c.kind = Candidate::Kind::General;
            }
        }
        candidates_.push_back(c);
    };
    // Moving tree first, then the scenery's, as the broadphase walks them.
    walkBox(trees_->m_sets[0], lo, hi, stack_, leaf);
    walkBox(trees_->m_sets[1], lo, hi, stack_, leaf);
    batched_ = true;
}

void WheelRaycaster::endBatch() {
    batched_ = false;
    candidates_.clear();
    parts_.clear();
}

void* WheelRaycaster::castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) {
    Candidates c(from, to, *this, layerMask_, partStack_);
    btVector3 lo, hi;
    rayBounds(from, to, lo, hi);
    const bool inBatch = batched_ && lo.x() >= batchLo_.x() && lo.y() >= batchLo_.y() && lo.z() >= batchLo_.z() &&
                         hi.x() <= batchHi_.x() && hi.y() <= batchHi_.y() && hi.z() <= batchHi_.z();
    if (inBatch) {
        // The leaves this ray's walk would reach are among the batch's, in
        // the same order: the same tests on them give the same answer.
        for (const Candidate& k : candidates_) {
            if (!overlaps(*k.leaf, lo, hi) || !rayThrough(*k.leaf, from, c)) continue;
            auto* proxy = static_cast<const btBroadphaseProxy*>(k.leaf->data);
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            switch (k.kind) {
                case Candidate::Kind::Whole:
                    c.part(o, o->getCollisionShape(), o->getWorldTransform());
                    break;
                case Candidate::Kind::Parts: {
                    const auto* compound = static_cast<const btCompoundShape*>(o->getCollisionShape());
                    for (uint32_t p = k.partsBegin; p < k.partsEnd; ++p) {
                        const btDbvtNode& part = *parts_[p];
                        if (!overlaps(part, lo, hi) || !rayThrough(part, from, c)) continue;
                        const int i = part.dataAsInt;
                        c.part(o, compound->getChildShape(i), compound->getChildTransform(i));
                    }
                    break;
                }
                case Candidate::Kind::General:
                    c.process(proxy);
                    break;
            }
        }
    } else if (trees_) {
        // Moving tree first, then the scenery's, as the broadphase walks them.
        auto leaf = [&](const btDbvtNode* node) { c.process(static_cast<const btBroadphaseProxy*>(node->data)); };
        walkTree(trees_->m_sets[0], from, to, c, stack_, leaf);
        walkTree(trees_->m_sets[1], from, to, c, stack_, leaf);
    } else {
        world_.getBroadphase()->rayTest(from, to, c);
    }
    if (!c.hit) return nullptr;
    result.m_hitPointInWorld = from.lerp(to, c.fraction);
    result.m_hitNormalInWorld = c.normal.normalized();
    result.m_distFraction = c.fraction;
    // Scenery is a plain collision object, not a body. The vehicle only
    // tests the answer for null and drives on a fixed ground of its own.
    return const_cast<btCollisionObject*>(c.hit);
}

}  // namespace hl
