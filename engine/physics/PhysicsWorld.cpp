#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsEvents.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SolidRayCallback.h"
#include "engine/physics/TerrainCollider.h"

namespace hl {
namespace {

constexpr float kGravity = -9.81f;
// Points closer than this count as touching when a pair first meets; once
// touching, a pair stays so while Bullet keeps any point for it (Bullet drops
// points a little further out), so a resting or sliding contact does not
// flicker in and out.
constexpr float kTouchDistance = 0.01f;
// Steps a touching pair may go unseen by Bullet and still be the same touch.
constexpr uint64_t kPartingSteps = 5;
// Marks the Bullet objects this world made (userIndex2), so foreign objects
// a package adds are never mistaken for ours.
constexpr int kOwnedTag = 0x484c5048;

// Scenery is many static colliders of one neighbourhood sharing one Bullet
// object, each a child of its compound shape.
enum class BodyKind { Static, Trigger, Rigid, Scenery };

// Static colliders are gathered by the square of the map they stand in, so
// a city's thousands of props are a few dozen Bullet objects: Bullet walks
// every object it holds several times a step (bounds, islands, sleep), and
// each compound finds its own parts through a tree of their bounds. Pieces
// wider than half a square (ground slabs) keep an object of their own.
constexpr float kSceneryCell = 128;
// Parts added since a compound's tree was last rebuilt before it is rebuilt
// again (at least this many, and a quarter of what it held then).
constexpr int kSceneryRegrowth = 16;

int clampLayer(int layer) { return layer < 0 || layer >= PhysicsWorld::kLayerCount ? 0 : layer; }

// Bullet damps by (1 - d)^dt each step; the game's drag slows by 1 / (1 + drag * dt).
float bulletDamping(float drag, float dt) {
    if (!(drag > 0) || !(dt > 0)) return 0;
    float d = 1.0f - std::pow(1.0f + drag * dt, -1.0f / dt);
    return std::clamp(d, 0.0f, 1.0f);
}

}  // namespace

// The settings of a Rigidbody as last handed to Bullet, so that a change of a
// plain field is noticed at the next step.
struct AppliedSettings {
    bool valid = false;
    float mass = 0, drag = 0, angularDrag = 0, sleepThreshold = 0;
    bool kinematic = false;
    int constraints = 0;
    Vec3 centerOfMass{}, gravity{};
};

// The fields of a Rigidbody exactly as the last settings pass read them. The
// body is asked for many times a step and its fields almost never change:
// comparing their bits at once is far cheaper than walking each setting.
// Equal bits mean every setting would compare equal too, so nothing is
// skipped that the full pass would have done.
struct SeenSettings {
    bool valid = false;
    uint64_t gravityVersion = 0;
    int layer = 0, constraints = 0;
    bool useGravity = false, kinematic = false;
    float mass = 0, drag = 0, angularDrag = 0, sleepThreshold = 0;
    Vec3 centerOfMass{};

    static uint32_t bits(float v) { return std::bit_cast<uint32_t>(v); }
    bool matches(const Rigidbody& rb, int rawLayer, uint64_t gravityNow) const {
        uint32_t d = bits(rb.mass) ^ bits(mass);
        d |= bits(rb.drag) ^ bits(drag);
        d |= bits(rb.angularDrag) ^ bits(angularDrag);
        d |= bits(rb.sleepThreshold) ^ bits(sleepThreshold);
        d |= bits(rb.centerOfMass.x) ^ bits(centerOfMass.x);
        d |= bits(rb.centerOfMass.y) ^ bits(centerOfMass.y);
        d |= bits(rb.centerOfMass.z) ^ bits(centerOfMass.z);
        d |= static_cast<uint32_t>(rb.constraints ^ constraints);
        d |= static_cast<uint32_t>(rawLayer ^ layer);
        d |= static_cast<uint32_t>(rb.useGravity != useGravity) | static_cast<uint32_t>(rb.isKinematic != kinematic);
        return d == 0 && valid && gravityVersion == gravityNow;
    }
    void take(const Rigidbody& rb, int rawLayer, uint64_t gravityNow) {
        valid = true;
        gravityVersion = gravityNow;
        layer = rawLayer;
        constraints = rb.constraints;
        useGravity = rb.useGravity;
        kinematic = rb.isKinematic;
        mass = rb.mass;
        drag = rb.drag;
        angularDrag = rb.angularDrag;
        sleepThreshold = rb.sleepThreshold;
        centerOfMass = rb.centerOfMass;
    }
};

// One Bullet object: a Rigidbody with its compound of colliders, a piece of
// static scenery or a neighbourhood of them, or a trigger volume (static, or
// carried by a body).
struct PhysicsBody {
    BodyKind kind = BodyKind::Static;
    std::unique_ptr<btCollisionObject> object;
    btRigidBody* rigid = nullptr;  // object, for Rigidbody bodies
    std::unique_ptr<btCollisionShape> shape;
    std::vector<std::unique_ptr<btCollisionShape>> childShapes;
    // A compound's colliders by child (bodies, scenery); others hold one.
    std::vector<Collider*> colliders;
    // The component for bodies; the carrying body's component for triggers
    // it carries.
    Rigidbody* rigidbody = nullptr;
    PhysicsBody* leader = nullptr;
    std::vector<PhysicsBody*> followers;
    bool compoundDirty = false;
    // Scenery: its parts changed since the last flush; parts were taken
    // away (its bounds may shrink); parts at its tree's last rebuild.
    bool sceneryDirty = false;
    bool sceneryShrunk = false;
    int partsAtRebuild = 0;
    uint64_t sceneryKey = 0;
    bool terrain = false;  // the shape is a TerrainCollider's
    bool dynamic = false;
    bool inWorld = false;
    int layer = 0;
    uint64_t seenVersion = 0;
    AppliedSettings applied;
    SeenSettings seen;
    size_t index = 0;
    Vec3 preStepVelocity{};
};

namespace {
PhysicsBody* bodyOf(const btCollisionObject* o) {
    if (!o || o->getUserIndex2() != kOwnedTag) return nullptr;
    return static_cast<PhysicsBody*>(o->getUserPointer());
}

// Which pairs Bullet should look at. Scenery never meets scenery, triggers
// only notice things that move (or move themselves), parts of one body never
// meet each other, and the layer matrix has the last word.
bool wantPair(const PhysicsBody& a, const PhysicsBody& b, const uint32_t* layerMasks) {
    if (a.rigidbody && a.rigidbody == b.rigidbody) return false;
    if (!(layerMasks[a.layer] & (1u << b.layer))) return false;
    if (a.kind == BodyKind::Trigger || b.kind == BodyKind::Trigger) return a.rigidbody || b.rigidbody;
    return a.dynamic || b.dynamic;
}

// Above the rolling ground, where no triangle of it reaches, there is no
// contact to find: Bullet would still gather the triangles under every part
// of a rig and test each one, every step. A pair whose other side's bounds
// (Bullet's, with its contact reach) stand clear of the highest sample of
// the ground under them is left out, and whatever points it kept (all out
// of reach by then) dropped as Bullet would have dropped them.
bool clearOfTerrain(const btBroadphasePair& pair) {
    const btBroadphaseProxy* p0 = pair.m_pProxy0;
    const btBroadphaseProxy* p1 = pair.m_pProxy1;
    const PhysicsBody* a = bodyOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
    const PhysicsBody* b = bodyOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
    if (!a || !b || a->terrain == b->terrain) return false;
    const PhysicsBody& ground = a->terrain ? *a : *b;
    const btBroadphaseProxy& other = a->terrain ? *p1 : *p0;
    const btVector3 origin = ground.object->getWorldTransform().getOrigin();
    const btVector3 lo = other.m_aabbMin - origin, hi = other.m_aabbMax - origin;
    constexpr float kRoom = 0.05f;
    return lo.y() > TerrainCollider::highestWithin(*ground.shape, lo.x(), lo.z(), hi.x(), hi.z()) + kRoom;
}

void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    if (clearOfTerrain(pair)) {
        if (pair.m_algorithm) {
            static thread_local btManifoldArray kept;
            kept.resize(0);
            pair.m_algorithm->getAllContactManifolds(kept);
            for (int i = 0; i < kept.size(); ++i)
                if (kept[i]->getNumContacts() > 0) kept[i]->clearManifold();
        }
        return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

void zeroMotion(btRigidBody& body) {
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.setInterpolationLinearVelocity(btVector3(0, 0, 0));
    body.setInterpolationAngularVelocity(btVector3(0, 0, 0));
    body.clearForces();
}

void addBehaviours(GameObject& o, std::vector<Ref<Behaviour>>& out) {
    for (auto& c : o.components())
        if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && !b->isDestroyed()) out.emplace_back(b);
}

// Behaviours told about what happens to a collider: those on its own object
// and those on the object of its body.
std::vector<Ref<Behaviour>> receiversOf(Collider& c) {
    std::vector<Ref<Behaviour>> out;
    addBehaviours(c.gameObject(), out);
    if (Rigidbody* rb = c.attachedRigidbody(); rb && &rb->gameObject() != &c.gameObject())
        addBehaviours(rb->gameObject(), out);
    return out;
}
}  // namespace

class PhysicsWorld::LayerFilter : public btOverlapFilterCallback {
public:
    explicit LayerFilter(const uint32_t* masks) : masks_(masks) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const PhysicsBody* a = bodyOf(static_cast<btCollisionObject*>(p0->m_clientObject));
        const PhysicsBody* b = bodyOf(static_cast<btCollisionObject*>(p1->m_clientObject));
        if (!a || !b) {
            // Not ours: Bullet's own group and mask test.
            return (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) &&
                   (p1->m_collisionFilterGroup & p0->m_collisionFilterMask);
        }
        return wantPair(*a, *b, masks_);
    }

private:
    const uint32_t* masks_;
};

size_t PhysicsWorld::PairHash::operator()(const PairKey& k) const {
    auto h = std::hash<const void*>{};
    return h(k.a) * 31 + h(k.b);
}

// ---------------------------------------------------------------- set-up

PhysicsWorld::PhysicsWorld(World& world) : owner_(world) {
    std::fill(std::begin(layerMasks_), std::end(layerMasks_), kAllLayers);
    // Bullet's default pools hold 4096 contact manifolds and as many pair
    // algorithms, all written through when made: 4 MB resident for a game
    // whose worst scene keeps a few hundred pairs touching. Past the pools
    // Bullet takes each one from the heap instead, so nothing changes but
    // the memory held.
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = kContactPoolSize;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = kContactPoolSize;
    config_ = std::make_unique<btDefaultCollisionConfiguration>(pools);
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    dispatcher_->setNearCallback(nearCallback);
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       config_.get());
    world_->setGravity(btVector3(0, kGravity, 0));
    gravity_ = {0, kGravity, 0};
    // Scenery never moves, so its bounds are never recomputed: a city of
    // static boxes costs nothing per step.
    world_->setForceUpdateAllAabbs(false);
    filter_ = std::make_unique<LayerFilter>(layerMasks_);
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
}

PhysicsWorld::~PhysicsWorld() {
    for (auto& b : bodies_) {
        for (Collider* c : b->colliders)
            if (c) c->body_ = nullptr;
        if (b->kind == BodyKind::Rigid && b->rigidbody) b->rigidbody->body_ = nullptr;
        if (b->inWorld) {
            if (b->rigid)
                world_->removeRigidBody(b->rigid);
            else
                world_->removeCollisionObject(b->object.get());
        }
    }
    bodies_.clear();
    world_.reset();
}

Vec3 PhysicsWorld::gravity() const { return gravity_; }

void PhysicsWorld::setGravity(const Vec3& g) {
    gravity_ = g;
    ++gravityVersion_;
    world_->setGravity(toBullet(g));
    // Bodies take it at their next settings pass.
}

size_t PhysicsWorld::bodyCount() const { return static_cast<size_t>(world_->getNumCollisionObjects()); }

// ---------------------------------------------------------------- layers

void PhysicsWorld::ignoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount)
        throw ConfigError("layer " + std::to_string(a < 0 || a >= kLayerCount ? a : b) + " is outside 0-31");
    if (ignore) {
        layerMasks_[a] &= ~(1u << b);
        layerMasks_[b] &= ~(1u << a);
    } else {
        layerMasks_[a] |= 1u << b;
        layerMasks_[b] |= 1u << a;
    }
    // Pairs already found were found under the old matrix.
    for (auto& body : bodies_)
        if (body->kind != BodyKind::Static && body->kind != BodyKind::Scenery) refilter(*body, true);
}

bool PhysicsWorld::layersCollide(int a, int b) const {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
    return (layerMasks_[a] & (1u << b)) != 0;
}

void PhysicsWorld::refilter(PhysicsBody& body, bool dropUnwanted) {
    btBroadphaseProxy* proxy = body.object->getBroadphaseHandle();
    if (!proxy) return;
    btOverlappingPairCache* cache = world_->getPairCache();
    if (dropUnwanted) {
        struct Dropper : btOverlapCallback {
            btBroadphaseProxy* proxy;
            const LayerFilter* filter;
            bool processOverlap(btBroadphasePair& pair) override {
                if (pair.m_pProxy0 != proxy && pair.m_pProxy1 != proxy) return false;
                if (filter->needBroadphaseCollision(pair.m_pProxy0, pair.m_pProxy1)) return false;
                // Whatever rested on the other side must notice it is gone.
                static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject)->activate();
                static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject)->activate();
                return true;
            }
        } dropper;
        dropper.proxy = proxy;
        dropper.filter = filter_.get();
        cache->processAllOverlappingPairs(&dropper, dispatcher_.get());
    }
    // The broadphase only pairs proxies as they move; one that stands still
    // while its rules change is paired here.
    struct Adder : btBroadphaseAabbCallback {
        btBroadphaseProxy* proxy;
        btOverlappingPairCache* cache;
        bool process(const btBroadphaseProxy* other) override {
            if (other != proxy) cache->addOverlappingPair(proxy, const_cast<btBroadphaseProxy*>(other));
            return true;
        }
    } adder;
    adder.proxy = proxy;
    adder.cache = cache;
    btVector3 lo, hi;
    broadphase_->getAabb(proxy, lo, hi);
    broadphase_->aabbTest(lo, hi, adder);
}

// ---------------------------------------------------------------- bodies

PhysicsBody& PhysicsWorld::makeBody(int kind) {
    auto b = std::make_unique<PhysicsBody>();
    b->kind = static_cast<BodyKind>(kind);
    b->index = bodies_.size();
    PhysicsBody& ref = *b;
    bodies_.push_back(std::move(b));
    return ref;
}

void PhysicsWorld::addToWorld(PhysicsBody& body) {
    body.object->setUserPointer(&body);
    body.object->setUserIndex(body.layer);
    body.object->setUserIndex2(kOwnedTag);
    if (body.rigid)
        world_->addRigidBody(body.rigid);
    else
        world_->addCollisionObject(body.object.get());
    body.inWorld = true;
    if (body.kind == BodyKind::Static || body.kind == BodyKind::Scenery ||
        (body.kind == BodyKind::Trigger && !body.leader)) {
        // Scenery sleeps for good: Bullet then leaves its bounds alone, and
        // touching it never wakes it (activate() ignores static objects).
        body.object->forceActivationState(ISLAND_SLEEPING);
        wakeAround(body);
    }
}

void PhysicsWorld::wakeAround(PhysicsBody& body) {
    // Sleeping bodies only look again when something wakes them: scenery
    // appearing around them (a trigger switched on) or vanishing from under
    // them (a road taken away) must.
    btBroadphaseProxy* proxy = body.object->getBroadphaseHandle();
    if (!proxy) return;
    btVector3 lo, hi;
    broadphase_->getAabb(proxy, lo, hi);
    wakeWithin(lo, hi);
}

void PhysicsWorld::wakeWithin(const btVector3& lo, const btVector3& hi) {
    struct Waker : btBroadphaseAabbCallback {
        bool process(const btBroadphaseProxy* other) override {
            static_cast<btCollisionObject*>(other->m_clientObject)->activate();
            return true;
        }
    } waker;
    broadphase_->aabbTest(lo, hi, waker);
}

void PhysicsWorld::destroyBody(PhysicsBody& body) {
    if (body.inWorld && !body.rigid) wakeAround(body);
    if (body.rigid) {
        // Joints a package hung on this body (a trailer's hitch) leave the
        // world with it: Bullet would otherwise step them, and later unhook
        // them, through a freed body.
        while (body.rigid->getNumConstraintRefs() > 0) world_->removeConstraint(body.rigid->getConstraintRef(0));
    }
    if (body.inWorld) {
        if (body.rigid)
            world_->removeRigidBody(body.rigid);
        else
            world_->removeCollisionObject(body.object.get());
        body.inWorld = false;
    }
    if (body.leader) {
        std::erase(body.leader->followers, &body);
        std::erase(followers_, &body);
    }
    if (body.kind == BodyKind::Rigid) std::erase(rigid_, &body);
    if (body.kind == BodyKind::Scenery) {
        scenery_.erase(body.sceneryKey);
        std::erase(sceneryDirty_, &body);
    }
    size_t i = body.index;
    if (i + 1 != bodies_.size()) {
        std::swap(bodies_[i], bodies_.back());
        bodies_[i]->index = i;
    }
    bodies_.pop_back();
}

Rigidbody* PhysicsWorld::homeOf(const Collider& c) {
    for (const Transform* t = &c.transform(); t; t = t->parent())
        if (auto* rb = t->gameObject().getComponent<Rigidbody>(); rb && rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

void PhysicsWorld::queue(Collider& c) {
    if (c.queued_) return;
    c.queued_ = true;
    queued_.emplace_back(&c);
}

void PhysicsWorld::colliderEnabled(Collider& c) { queue(c); }

void PhysicsWorld::colliderDisabled(Collider& c) { detach(c); }

void PhysicsWorld::colliderChanged(Collider& c) {
    detach(c);
    queue(c);
}

void PhysicsWorld::attach(Collider& c) {
    Rigidbody* home = homeOf(c);
    PhysicsBody* carrier = home ? home->body_ : nullptr;
    if (carrier && !c.isTrigger) {
        c.body_ = carrier;
        c.childIndex_ = static_cast<int>(carrier->colliders.size());
        carrier->colliders.push_back(&c);
        carrier->compoundDirty = true;
        compoundsDirty_ = true;
        return;
    }
    Transform& t = c.transform();
    auto shape = c.makeShape(t.lossyScale(), carrier != nullptr);
    if (!shape) return;  // the collider said why
    if (!carrier && !c.isTrigger && joinScenery(c, shape)) return;
    PhysicsBody& b = makeBody(static_cast<int>(c.isTrigger ? BodyKind::Trigger : BodyKind::Static));
    b.colliders = {&c};
    b.terrain = dynamic_cast<TerrainCollider*>(&c) != nullptr;
    b.shape = std::move(shape);
    b.layer = clampLayer(c.gameObject().layer);
    b.object = std::make_unique<btCollisionObject>();
    b.object->setCollisionShape(b.shape.get());
    int flags = b.object->getCollisionFlags();
    if (c.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (carrier) {
        b.leader = carrier;
        b.rigidbody = home;
        carrier->followers.push_back(&b);
        followers_.push_back(&b);
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        b.object->setActivationState(DISABLE_DEACTIVATION);
    } else {
        flags |= btCollisionObject::CF_STATIC_OBJECT;
    }
    b.object->setCollisionFlags(flags);
    b.object->setWorldTransform(toBullet(t.transformPoint(c.localCenter()), t.rotation()));
    b.object->setInterpolationWorldTransform(b.object->getWorldTransform());
    c.body_ = &b;
    c.childIndex_ = -1;
    addToWorld(b);
}

bool PhysicsWorld::joinScenery(Collider& c, std::unique_ptr<btCollisionShape>& shape) {
    // Only solid primitives: a mesh or heightfield inside a compound would
    // name its triangles where the compound names its part.
    if (!shape->isConvex()) return false;
    Transform& t = c.transform();
    const btTransform xf = toBullet(t.transformPoint(c.localCenter()), t.rotation());
    btVector3 lo, hi;
    shape->getAabb(xf, lo, hi);
    const btVector3 extent = hi - lo;
    if (!(extent.x() <= kSceneryCell / 2) || !(extent.z() <= kSceneryCell / 2)) return false;
    const btVector3 mid = (lo + hi) * btScalar(0.5);
    const int layer = clampLayer(c.gameObject().layer);
    const auto cellX = static_cast<int32_t>(std::floor(mid.x() / kSceneryCell));
    const auto cellZ = static_cast<int32_t>(std::floor(mid.z() / kSceneryCell));
    const uint64_t key = (static_cast<uint64_t>(layer) << 48) ^
                         (static_cast<uint64_t>(static_cast<uint32_t>(cellX) & 0xffffffu) << 24) ^
                         (static_cast<uint64_t>(static_cast<uint32_t>(cellZ) & 0xffffffu));
    PhysicsBody* g;
    if (auto it = scenery_.find(key); it != scenery_.end()) {
        g = it->second;
    } else {
        g = &makeBody(static_cast<int>(BodyKind::Scenery));
        g->sceneryKey = key;
        g->layer = layer;
        g->shape = std::make_unique<btCompoundShape>();
        g->object = std::make_unique<btCollisionObject>();
        g->object->setCollisionShape(g->shape.get());
        g->object->setCollisionFlags(g->object->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
        scenery_.emplace(key, g);
    }
    auto* compound = static_cast<btCompoundShape*>(g->shape.get());
    compound->addChildShape(xf, shape.get());
    c.body_ = g;
    c.childIndex_ = static_cast<int>(g->colliders.size());
    g->colliders.push_back(&c);
    g->childShapes.push_back(std::move(shape));
    if (!g->inWorld) {
        addToWorld(*g);
        g->partsAtRebuild = 0;
    } else {
        markScenery(*g);
    }
    wakeWithin(lo, hi);
    return true;
}

void PhysicsWorld::markScenery(PhysicsBody& g) {
    if (g.sceneryDirty) return;
    g.sceneryDirty = true;
    sceneryDirty_.push_back(&g);
}

void PhysicsWorld::leaveScenery(Collider& c) {
    PhysicsBody& g = *c.body_;
    auto* compound = static_cast<btCompoundShape*>(g.shape.get());
    const int i = c.childIndex_;
    if (i < 0 || i >= compound->getNumChildShapes() || static_cast<size_t>(i) >= g.colliders.size()) return;
    btVector3 lo, hi;
    compound->getChildShape(i)->getAabb(g.object->getWorldTransform() * compound->getChildTransform(i), lo, hi);
    // Bullet moves the last part into the gap; so do we.
    compound->removeChildShapeByIndex(i);
    const size_t last = g.colliders.size() - 1;
    std::swap(g.colliders[static_cast<size_t>(i)], g.colliders[last]);
    std::swap(g.childShapes[static_cast<size_t>(i)], g.childShapes[last]);
    g.colliders.pop_back();
    g.childShapes.pop_back();
    if (static_cast<size_t>(i) < g.colliders.size()) g.colliders[static_cast<size_t>(i)]->childIndex_ = i;
    if (g.colliders.empty()) {
        destroyBody(g);
    } else {
        g.sceneryShrunk = true;
        markScenery(g);
    }
    wakeWithin(lo, hi);
}

void PhysicsWorld::refreshScenery() {
    for (PhysicsBody* g : sceneryDirty_) {
        g->sceneryDirty = false;
        auto* compound = static_cast<btCompoundShape*>(g->shape.get());
        if (g->sceneryShrunk) {
            g->sceneryShrunk = false;
            compound->recalculateLocalAabb();
        }
        // Its tree grew a part at a time: rebuilt top-down once the parts
        // have all come, as the broadphase's own trees are.
        const int parts = compound->getNumChildShapes();
        if (parts < g->partsAtRebuild) g->partsAtRebuild = parts;
        if (parts - g->partsAtRebuild >= std::max(kSceneryRegrowth, g->partsAtRebuild / 4)) {
            if (btDbvt* tree = compound->getDynamicAabbTree()) tree->optimizeTopDown();
            g->partsAtRebuild = parts;
        }
        if (g->inWorld) world_->updateSingleAabb(g->object.get());
    }
    sceneryDirty_.clear();
}

void PhysicsWorld::detach(Collider& c) {
    PhysicsBody* b = c.body_;
    if (!b) return;
    forgetPairsOf(&c);
    if (b->kind == BodyKind::Scenery) {
        leaveScenery(c);
    } else if (b->kind == BodyKind::Rigid) {
        if (c.childIndex_ >= 0 && static_cast<size_t>(c.childIndex_) < b->colliders.size())
            b->colliders[static_cast<size_t>(c.childIndex_)] = nullptr;
        b->compoundDirty = true;
        compoundsDirty_ = true;
    } else {
        destroyBody(*b);
    }
    c.body_ = nullptr;
    c.childIndex_ = -1;
}

void PhysicsWorld::rigidbodyEnabled(Rigidbody& rb) {
    if (rb.body_) return;
    PhysicsBody& b = makeBody(static_cast<int>(BodyKind::Rigid));
    b.rigidbody = &rb;
    b.dynamic = !rb.isKinematic;
    b.layer = clampLayer(rb.gameObject().layer);
    b.shape = std::make_unique<btCompoundShape>();
    Transform& t = rb.transform();
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, b.shape.get(), btVector3(1, 1, 1));
    info.m_startWorldTransform = toBullet(t.transformPoint(rb.centerOfMass), t.rotation());
    auto body = std::make_unique<btRigidBody>(info);
    body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b.rigid = body.get();
    b.object = std::move(body);
    rb.body_ = &b;
    rigid_.push_back(&b);
    applySettings(b, World::kFixedStep);
    addToWorld(b);
    b.seenVersion = t.version();
    if (b.dynamic) {
        b.rigid->setLinearVelocity(toBullet(rb.pendingVelocity_) * b.rigid->getLinearFactor());
        b.rigid->setAngularVelocity(toBullet(rb.pendingAngular_) * b.rigid->getAngularFactor());
    }
    rb.pendingVelocity_ = rb.pendingAngular_ = {};
    // Colliders already live below it now belong to it.
    for (Collider* c : rb.gameObject().getComponentsInChildren<Collider>())
        if (c->isActiveAndEnabled() && homeOf(*c) == &rb) {
            detach(*c);
            queue(*c);
        }
}

void PhysicsWorld::rigidbodyDisabled(Rigidbody& rb) {
    PhysicsBody* b = rb.body_;
    if (!b) return;
    // Its colliders go to whatever is above them now (another body, or none).
    std::vector<Collider*> mine;
    for (Collider* c : b->colliders)
        if (c) mine.push_back(c);
    for (PhysicsBody* f : b->followers) mine.push_back(f->colliders.front());
    for (Collider* c : mine) {
        detach(*c);
        if (c->isActiveAndEnabled()) queue(*c);
    }
    destroyBody(*b);
    rb.body_ = nullptr;
}

btRigidBody* PhysicsWorld::bulletBodyOf(const Rigidbody& rb) {
    if (!queued_.empty() || compoundsDirty_) flush();
    if (!rb.body_) return nullptr;
    // Fields changed since the last step count from now on: freezing and then
    // pushing in the same breath must push a frozen body.
    applySettings(*rb.body_, World::kFixedStep);
    return rb.body_->rigid;
}

bool PhysicsWorld::hasBody(const Rigidbody& rb) const { return rb.body_ != nullptr; }

void PhysicsWorld::flush() {
    if (!queued_.empty()) {
        // Attaching may queue more (a body taking over colliders): walk by index.
        for (size_t i = 0; i < queued_.size(); ++i) {
            Collider* c = queued_[i].get();
            if (!c) continue;
            c->queued_ = false;
            if (c->isActiveAndEnabled() && !c->body_) attach(*c);
        }
        queued_.clear();
    }
    if (!sceneryDirty_.empty()) refreshScenery();
    if (compoundsDirty_) {
        compoundsDirty_ = false;
        for (PhysicsBody* b : rigid_)
            if (b->compoundDirty) rebuildCompound(*b);
    }
}

void PhysicsWorld::rebuildCompound(PhysicsBody& b) {
    b.compoundDirty = false;
    auto* compound = static_cast<btCompoundShape*>(b.shape.get());
    while (compound->getNumChildShapes() > 0) compound->removeChildShapeByIndex(compound->getNumChildShapes() - 1);
    b.childShapes.clear();
    Rigidbody& rb = *b.rigidbody;
    Transform& bt = rb.transform();
    Quat toBody = bt.rotation().inverse();
    Vec3 origin = bt.transformPoint(rb.centerOfMass);
    std::vector<Collider*> kept;
    for (Collider* c : b.colliders) {
        if (!c) continue;
        Transform& ct = c->transform();
        auto shape = c->makeShape(ct.lossyScale(), true);
        if (!shape) {
            c->body_ = nullptr;
            c->childIndex_ = -1;
            continue;
        }
        Vec3 centre = ct.transformPoint(c->localCenter());
        btTransform local(toBullet(toBody * ct.rotation()), toBullet(toBody * (centre - origin)));
        compound->addChildShape(local, shape.get());
        b.childShapes.push_back(std::move(shape));
        c->childIndex_ = static_cast<int>(kept.size());
        kept.push_back(c);
    }
    if (kept.empty()) {
        // A body with no colliders still falls; an empty compound would give
        // Bullet inside-out bounds, so it carries a shape that touches nothing.
        auto empty = std::make_unique<btEmptyShape>();
        compound->addChildShape(btTransform::getIdentity(), empty.get());
        b.childShapes.push_back(std::move(empty));
    }
    b.colliders = std::move(kept);
    updateMass(b);
    if (b.inWorld) {
        world_->updateSingleAabb(b.rigid);
        if (b.dynamic) b.rigid->activate(true);
    }
}

void PhysicsWorld::updateMass(PhysicsBody& b) {
    btRigidBody& body = *b.rigid;
    if (!b.dynamic) {
        body.setMassProps(0, btVector3(0, 0, 0));
        // Bullet marks massless bodies static; a kinematic body must stay
        // among the moving ones so it carries its triggers and pushes.
        body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT);
        body.updateInertiaTensor();
        return;
    }
    float mass = b.rigidbody->mass;
    if (!(mass > 1e-7f) || !std::isfinite(mass)) mass = 1e-7f;
    auto* compound = static_cast<btCompoundShape*>(b.shape.get());
    int children = compound->getNumChildShapes();
    std::vector<float> volumes(static_cast<size_t>(children), 0.0f);
    float total = 0;
    for (int i = 0; i < children; ++i) {
        Collider* c = static_cast<size_t>(i) < b.colliders.size() ? b.colliders[static_cast<size_t>(i)] : nullptr;
        if (!c) continue;
        volumes[static_cast<size_t>(i)] = std::max(c->volume(c->transform().lossyScale()), 0.0f);
        total += volumes[static_cast<size_t>(i)];
    }
    btVector3 inertia(0, 0, 0);
    if (total > 0) {
        // Each part's share of the mass by volume, moved to the centre of
        // mass (parallel axes); the diagonal is all Bullet keeps.
        for (int i = 0; i < children; ++i) {
            float m = mass * volumes[static_cast<size_t>(i)] / total;
            if (m <= 0) continue;
            btVector3 own;
            compound->getChildShape(i)->calculateLocalInertia(m, own);
            const btTransform& xf = compound->getChildTransform(i);
            const btMatrix3x3& r = xf.getBasis();
            btVector3 d = xf.getOrigin();
            for (int a = 0; a < 3; ++a) {
                btScalar rotated = 0;
                for (int k = 0; k < 3; ++k) rotated += r[a][k] * r[a][k] * own[k];
                inertia[a] += rotated + m * (d.length2() - d[a] * d[a]);
            }
        }
    } else {
        compound->calculateLocalInertia(mass, inertia);
    }
    body.setMassProps(mass, inertia);
    body.updateInertiaTensor();
}

void PhysicsWorld::setKinematic(PhysicsBody& b, bool kinematic) {
    btRigidBody& body = *b.rigid;
    zeroMotion(body);
    body.setInterpolationWorldTransform(body.getWorldTransform());
    int flags = body.getCollisionFlags();
    if (kinematic) {
        body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        b.dynamic = false;
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        body.setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        b.dynamic = true;
        body.forceActivationState(ACTIVE_TAG);
        body.activate(true);
    }
}

void PhysicsWorld::applySettings(PhysicsBody& b, float dt) {
    Rigidbody& rb = *b.rigidbody;
    const int rawLayer = rb.gameObject().layer;
    if (b.seen.matches(rb, rawLayer, gravityVersion_)) return;
    b.seen.take(rb, rawLayer, gravityVersion_);
    btRigidBody& body = *b.rigid;
    AppliedSettings& ap = b.applied;
    bool first = !ap.valid;

    int layer = clampLayer(rawLayer);
    bool layerChanged = layer != b.layer;
    if (layerChanged) {
        b.layer = layer;
        body.setUserIndex(layer);
    }
    bool kinematicChanged = first || rb.isKinematic != ap.kinematic;
    if (kinematicChanged) {
        setKinematic(b, rb.isKinematic);
        ap.kinematic = rb.isKinematic;
    }
    if (first || rb.centerOfMass != ap.centerOfMass) {
        // The body's origin is its centre of mass: moving it moves the body
        // under the object, and every part relative to it.
        ap.centerOfMass = rb.centerOfMass;
        Transform& t = rb.transform();
        btTransform xf = toBullet(t.transformPoint(rb.centerOfMass), t.rotation());
        body.setWorldTransform(xf);
        body.setInterpolationWorldTransform(xf);
        rebuildCompound(b);  // sets the mass too
        ap.mass = rb.mass;
    } else if (kinematicChanged || rb.mass != ap.mass) {
        ap.mass = rb.mass;
        updateMass(b);
    }
    Vec3 g = rb.useGravity ? gravity_ : Vec3{};
    if (first || g != ap.gravity) {
        ap.gravity = g;
        body.setGravity(toBullet(g));
    }
    if (first || rb.drag != ap.drag || rb.angularDrag != ap.angularDrag) {
        ap.drag = rb.drag;
        ap.angularDrag = rb.angularDrag;
        body.setDamping(bulletDamping(rb.drag, dt), bulletDamping(rb.angularDrag, dt));
    }
    if (first || rb.constraints != ap.constraints) {
        ap.constraints = rb.constraints;
        int c = rb.constraints;
        btVector3 lin(c & RigidbodyConstraints::FreezePositionX ? 0 : 1,
                      c & RigidbodyConstraints::FreezePositionY ? 0 : 1,
                      c & RigidbodyConstraints::FreezePositionZ ? 0 : 1);
        btVector3 ang(c & RigidbodyConstraints::FreezeRotationX ? 0 : 1,
                      c & RigidbodyConstraints::FreezeRotationY ? 0 : 1,
                      c & RigidbodyConstraints::FreezeRotationZ ? 0 : 1);
        body.setLinearFactor(lin);
        body.setAngularFactor(ang);
        // Bullet scales new pushes by the factors but carries on with the
        // velocity it has: a frozen axis must also stop at once.
        body.setLinearVelocity(body.getLinearVelocity() * lin);
        body.setAngularVelocity(body.getAngularVelocity() * ang);
        // Pushes already gathered for this step were scaled by the old ones.
        btVector3 force = body.getTotalForce(), torque = body.getTotalTorque();
        body.clearForces();
        body.applyCentralForce(force);
        body.applyTorque(torque);
        if (b.dynamic && c != RigidbodyConstraints::FreezeAll) body.activate(true);
    }
    if (kinematicChanged || rb.sleepThreshold != ap.sleepThreshold) {
        ap.sleepThreshold = rb.sleepThreshold;
        if (b.dynamic) {
            if (rb.sleepThreshold > 0) {
                if (body.getActivationState() == DISABLE_DEACTIVATION) body.forceActivationState(ACTIVE_TAG);
                // Energy per unit mass to a speed: e = v^2 / 2.
                btScalar v = std::sqrt(2 * rb.sleepThreshold);
                body.setSleepingThresholds(v, v);
            } else {
                body.forceActivationState(DISABLE_DEACTIVATION);
            }
        }
    }
    ap.valid = true;
    if (b.inWorld && (layerChanged || kinematicChanged)) refilter(b, layerChanged);
}

void PhysicsWorld::syncFromTransform(PhysicsBody& b, bool beforeStep) {
    Rigidbody& rb = *b.rigidbody;
    Transform& t = rb.transform();
    uint64_t v = t.version();
    if (v == b.seenVersion) return;
    b.seenVersion = v;
    // Game code moved the object: the body goes there at once (a teleport,
    // keeping a dynamic body's velocity, giving a kinematic one none).
    b.rigid->setCenterOfMassTransform(toBullet(t.transformPoint(rb.centerOfMass), t.rotation()));
    if (b.dynamic) b.rigid->activate(true);
    if (b.inWorld) updateBounds(*b.rigid, beforeStep);
}

void PhysicsWorld::updateBounds(btCollisionObject& o, bool beforeStep) {
    // The step's first act is to bring the bounds of every awake object up
    // to date: doing it here as well only pays twice. Queries between steps
    // must find the object where it is now.
    if (beforeStep && o.isActive()) return;
    world_->updateSingleAabb(&o);
}

void PhysicsWorld::placeFollower(PhysicsBody& f, bool beforeStep) {
    Collider& c = *f.colliders.front();
    Transform& t = c.transform();
    // Placed where it stands already, its bounds with it: queries come
    // many times a step.
    const uint64_t version = t.version();
    if (version != f.seenVersion) {
        f.seenVersion = version;
        btTransform xf = toBullet(t.transformPoint(c.localCenter()), t.rotation());
        f.object->setWorldTransform(xf);
        f.object->setInterpolationWorldTransform(xf);
        if (f.inWorld) updateBounds(*f.object, beforeStep);
    }
    int layer = clampLayer(c.gameObject().layer);
    if (layer != f.layer) {
        f.layer = layer;
        f.object->setUserIndex(layer);
        // Re-pairing looks for what the bounds overlap where it is now.
        if (f.inWorld && beforeStep) updateBounds(*f.object, false);
        refilter(f, true);
    }
}

void PhysicsWorld::writeBack(PhysicsBody& b) {
    if (!b.dynamic || !b.rigid->isActive()) return;
    Rigidbody& rb = *b.rigidbody;
    Transform& t = rb.transform();
    const btTransform& xf = b.rigid->getWorldTransform();
    Quat r = fromBullet(xf.getRotation()).normalized();
    Vec3 com = r * rb.centerOfMass.scaled(t.lossyScale());
    t.setPositionAndRotation(fromBullet(xf.getOrigin()) - com, r);
}

void PhysicsWorld::syncAll(bool beforeStep) {
    for (PhysicsBody* b : rigid_) syncFromTransform(*b, beforeStep);
    for (PhysicsBody* f : followers_) placeFollower(*f, beforeStep);
}

// ---------------------------------------------------------------- the step

void PhysicsWorld::fixedStep(float dt) {
    flush();
    for (PhysicsBody* b : rigid_) applySettings(*b, dt);
    syncAll(true);
    for (PhysicsBody* b : rigid_) b->preStepVelocity = fromBullet(b->rigid->getLinearVelocity());

    // Exactly one Bullet step of dt: no sub-steps, no interpolation.
    world_->stepSimulation(dt, 0, dt);

    for (PhysicsBody* b : rigid_) writeBack(*b);
    // A parent written back moves its children too; what we wrote is not a
    // teleport.
    for (PhysicsBody* b : rigid_) b->seenVersion = b->rigidbody->transform().version();
    for (PhysicsBody* f : followers_) placeFollower(*f);
    rebalanceTrees();

    collectEvents();
    deliverEvents();
}

void PhysicsWorld::rebalanceTrees() {
    // Bullet builds its trees one insert at a time, so a city loaded at
    // once is a deep, lopsided tree that every wheel ray and pair search
    // pays for; its own tidying of the scenery tree after a load takes the
    // leaves out and puts them back one by one again, which undoes a
    // rebuild. New objects sit in the moving tree (0) and those that stay
    // put pass on to the scenery tree (1) two steps later. A tree that has
    // grown by a quarter since its last rebuild is rebuilt top-down (the
    // moving tree only once it has stood so for two step ends, so a load's
    // scenery merely passing through is not rebuilt there); Bullet's own
    // tidying of the scenery tree is switched off.
    constexpr int kMinGrowth = 32;
    auto& bp = static_cast<btDbvtBroadphase&>(*broadphase_);
    for (int s = 0; s < 2; ++s) {
        btDbvt& tree = bp.m_sets[s];
        const int leaves = tree.m_leaves;
        if (leaves < treeLeaves_[s]) treeLeaves_[s] = leaves;
        const bool grown = leaves - treeLeaves_[s] >= std::max(kMinGrowth, treeLeaves_[s] / 4);
        treeGrownFor_[s] = grown ? treeGrownFor_[s] + 1 : 0;
        if (treeGrownFor_[s] < (s == 0 ? 2 : 1)) continue;
        tree.optimizeTopDown();
        treeLeaves_[s] = leaves;
        treeGrownFor_[s] = 0;
    }
    bp.m_fixedleft = 0;
}

void PhysicsWorld::sceneUnloaded() {
    // The scene's colliders left one by one as their objects went; only the
    // bookkeeping of what they were touching may remain.
    std::erase_if(queued_, [](const Ref<Collider>& r) { return !r; });
    events_.clear();
}

// ---------------------------------------------------------------- events

Collider* PhysicsWorld::colliderAt(const PhysicsBody& body, int childIndex) const {
    if (body.kind != BodyKind::Rigid && body.kind != BodyKind::Scenery)
        return body.colliders.empty() ? nullptr : body.colliders.front();
    if (childIndex < 0 || static_cast<size_t>(childIndex) >= body.colliders.size()) return nullptr;
    return body.colliders[static_cast<size_t>(childIndex)];
}

Collider* PhysicsWorld::colliderOf(const btCollisionObject* object, int childIndex) const {
    const PhysicsBody* b = bodyOf(object);
    return b ? colliderAt(*b, childIndex) : nullptr;
}

Rigidbody* PhysicsWorld::rigidbodyOf(const btCollisionObject* object) const {
    const PhysicsBody* b = bodyOf(object);
    return b ? b->rigidbody : nullptr;
}

void PhysicsWorld::forgetPairsOf(const Collider* c) {
    std::erase_if(touching_, [c](const auto& e) { return e.first.a == c || e.first.b == c; });
}

void PhysicsWorld::collectEvents() {
    ++stepCount_;
    events_.clear();
    fresh_.clear();
    auto velocityOf = [](const Collider* c) {
        const PhysicsBody* b = c->body_;
        if (b && b->leader) b = b->leader;
        return b && b->kind == BodyKind::Rigid ? b->preStepVelocity : Vec3{};
    };
    int manifolds = dispatcher_->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        int points = m->getNumContacts();
        if (points == 0) continue;
        const PhysicsBody* A = bodyOf(m->getBody0());
        const PhysicsBody* B = bodyOf(m->getBody1());
        if (!A || !B) continue;
        bool trigger = A->kind == BodyKind::Trigger || B->kind == BodyKind::Trigger;
        for (int j = 0; j < points; ++j) {
            const btManifoldPoint& p = m->getContactPoint(j);
            // Compounds name the part each point is on.
            Collider* ca = colliderAt(*A, p.m_index0);
            Collider* cb = colliderAt(*B, p.m_index1);
            if (!ca || !cb || ca == cb) continue;
            PairKey key = ca < cb ? PairKey{ca, cb} : PairKey{cb, ca};
            auto fresh = fresh_.find(key);
            if (fresh == fresh_.end()) {
                auto it = touching_.find(key);
                if (it != touching_.end()) {
                    it->second = stepCount_;  // still touching: no news
                    continue;
                }
                if (p.getDistance() > kTouchDistance) continue;
                touching_.emplace(key, stepCount_);
                PendingEvent e;
                e.a = ca;
                e.b = cb;
                e.trigger = trigger;
                e.relativeVelocity = velocityOf(cb) - velocityOf(ca);
                fresh = fresh_.emplace(key, events_.size()).first;
                events_.push_back(std::move(e));
            }
            if (trigger || p.getDistance() > kTouchDistance) continue;
            PendingEvent& e = events_[fresh->second];
            // Bullet's normal points from B to A; contacts are written as a sees them.
            bool asA = e.a.get() == ca;
            Vec3 n = fromBullet(p.m_normalWorldOnB) * (asA ? 1.0f : -1.0f);
            ContactPoint cp;
            cp.point = fromBullet((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * btScalar(0.5));
            cp.normal = n;
            cp.impulse = n * static_cast<float>(p.getAppliedImpulse());
            cp.separation = static_cast<float>(p.getDistance());
            cp.thisCollider = asA ? ca : cb;
            cp.otherCollider = asA ? cb : ca;
            e.contacts.push_back(cp);
        }
    }
    // Pairs not seen this step have parted; they may enter again. But Bullet
    // drops the contact of a body's part (a compound child) as soon as its
    // bounds stop overlapping the other shape's, so a truck pressed against
    // a wall loses it whenever it rocks back a millimetre: a pair that went
    // unseen only a few steps and is still within touching range holds on.
    std::erase_if(touching_, [this](auto& e) {
        if (e.second == stepCount_) return false;
        return stepCount_ - e.second > kPartingSteps || !withinReach(*e.first.a, *e.first.b);
    });
}

bool PhysicsWorld::withinReach(const Collider& a, const Collider& b) const {
    auto bounds = [](const Collider& c, btVector3& lo, btVector3& hi) {
        const PhysicsBody* body = c.body_;
        if (!body || !body->inWorld) return false;
        const btTransform& xf = body->object->getWorldTransform();
        if (body->kind != BodyKind::Rigid && body->kind != BodyKind::Scenery) {
            body->shape->getAabb(xf, lo, hi);
            return true;
        }
        auto* compound = static_cast<const btCompoundShape*>(body->shape.get());
        if (c.childIndex_ < 0 || c.childIndex_ >= compound->getNumChildShapes()) return false;
        compound->getChildShape(c.childIndex_)->getAabb(xf * compound->getChildTransform(c.childIndex_), lo, hi);
        return true;
    };
    btVector3 aLo, aHi, bLo, bHi;
    if (!bounds(a, aLo, aHi) || !bounds(b, bLo, bHi)) return false;
    // Bullet's own reach: how far apart it still keeps a contact point.
    const btVector3 slack(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    return TestAabbAgainstAabb2(aLo - slack, aHi + slack, bLo, bHi);
}

void PhysicsWorld::deliverEvents() {
    if (events_.empty()) return;
    // A behaviour may disable, destroy or spawn colliders, or step queries,
    // while we deliver: work from our own copy and check before every call.
    std::vector<PendingEvent> events = std::move(events_);
    events_.clear();
    auto live = [](const Ref<Collider>& c) { return c && c->isActiveAndEnabled(); };
    for (PendingEvent& e : events) {
        for (int side = 0; side < 2; ++side) {
            Ref<Collider>& self = side == 0 ? e.a : e.b;
            Ref<Collider>& other = side == 0 ? e.b : e.a;
            if (!live(self) || !live(other)) break;
            Collision collision;
            if (!e.trigger) {
                collision.collider = other.get();
                collision.rigidbody = other->attachedRigidbody();
                collision.gameObject = &other->gameObject();
                collision.relativeVelocity = side == 0 ? e.relativeVelocity : -e.relativeVelocity;
                collision.contacts = e.contacts;
                if (side == 1)
                    for (ContactPoint& cp : collision.contacts) {
                        cp.normal = -cp.normal;
                        cp.impulse = -cp.impulse;
                        std::swap(cp.thisCollider, cp.otherCollider);
                    }
            }
            for (Ref<Behaviour>& r : receiversOf(*self)) {
                Behaviour* b = r.get();
                if (!b || !b->isActiveAndEnabled()) continue;
                if (!live(other)) break;
                if (e.trigger)
                    owner_.guarded(b, "trigger entry", [&] { PhysicsEvents::triggerEnter(*b, *other); });
                else
                    owner_.guarded(b, "collision entry", [&] { PhysicsEvents::collisionEnter(*b, collision); });
            }
        }
    }
}

// ---------------------------------------------------------------- queries

void PhysicsWorld::syncForQueries() {
    flush();
    syncAll();
}

bool PhysicsWorld::raycast(const Vec3& from, const Vec3& to, RaycastHit& hit, uint32_t layerMask,
                           bool includeTriggers) {
    syncForQueries();
    SolidRayCallback cb(toBullet(from), toBullet(to), layerMask);
    cb.includeTriggers = includeTriggers;
    world_->rayTest(cb.m_rayFromWorld, cb.m_rayToWorld, cb);
    if (!cb.hasHit()) return false;
    hit.point = fromBullet(cb.m_hitPointWorld);
    hit.normal = fromBullet(cb.m_hitNormalWorld).normalized();
    hit.distance = Vec3::distance(from, hit.point);
    hit.collider = colliderOf(cb.m_collisionObject, cb.hitChildIndex);
    hit.rigidbody = rigidbodyOf(cb.m_collisionObject);
    return true;
}

}  // namespace hl
