#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/WorldSystem.h"
#include "engine/math/Vec3.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RaycastHit.h"

class btBroadphaseInterface;
class btCollisionShape;
class btVector3;
class btCollisionDispatcher;
class btCollisionObject;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btRigidBody;
class btSequentialImpulseConstraintSolver;
struct btOverlapFilterCallback;

namespace hl {

class Collider;
class Rigidbody;
class World;
struct PhysicsBody;

// The physics of one World: a Bullet dynamics world that its colliders and
// rigid bodies live in. Each fixed step it takes what game code did to the
// transforms (teleports, kinematic moves), steps Bullet exactly once by the
// fixed step, writes the moving bodies back to their transforms, and then
// tells behaviours about new trigger entries and new collisions, outside of
// Bullet's callbacks so a behaviour may do anything there.
class PhysicsWorld : public WorldSystem {
public:
    static constexpr uint32_t kAllLayers = 0xffffffffu;
    static constexpr int kLayerCount = 32;

    // Contact manifolds and pair algorithms kept ready in Bullet's pools.
    static constexpr int kContactPoolSize = 512;

    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void fixedStep(float dt) override;
    void sceneUnloaded() override;

    Vec3 gravity() const;
    void setGravity(const Vec3& g);

    // The nearest hit from `from` to `to` on the layers of the mask. Trigger
    // volumes are looked through unless asked for.
    bool raycast(const Vec3& from, const Vec3& to, RaycastHit& hit, uint32_t layerMask = kAllLayers,
                 bool includeTriggers = false);

    // The layer collision matrix: objects on two ignoring layers pass through
    // each other and raise no events.
    void ignoreLayerCollision(int a, int b, bool ignore = true);
    bool layersCollide(int a, int b) const;

    // Brings Bullet up to date with the colliders and bodies that were
    // enabled, disabled or changed since the last step. Steps and queries do
    // it themselves.
    void flush();
    // What a query does first: flush, and the bodies and carried triggers
    // moved to the poses game code gave them since the last step.
    void syncForQueries();

    // For packages that work with Bullet directly (the vehicle's wheels add
    // their action and cast their rays here).
    btDiscreteDynamicsWorld& bulletWorld() { return *world_; }
    // The collider and body behind a Bullet object (and compound child, as
    // the ray callback reports it); null for objects that are not ours.
    Collider* colliderOf(const btCollisionObject* object, int childIndex = -1) const;
    Rigidbody* rigidbodyOf(const btCollisionObject* object) const;

    // Number of Bullet objects in the world (bodies, scenery, triggers).
    size_t bodyCount() const;

    // Called by the components.
    void colliderEnabled(Collider& c);
    void colliderDisabled(Collider& c);
    void colliderChanged(Collider& c);
    void rigidbodyEnabled(Rigidbody& rb);
    void rigidbodyDisabled(Rigidbody& rb);
    btRigidBody* bulletBodyOf(const Rigidbody& rb);
    // Whether the component has its Bullet body (as bulletBodyOf would
    // answer non-null), without bringing the body's settings up to date.
    bool hasBody(const Rigidbody& rb) const;
    // The nearest live Rigidbody at or above a collider.
    static Rigidbody* homeOf(const Collider& c);

private:
    struct PairKey {
        const Collider* a;
        const Collider* b;
        bool operator==(const PairKey&) const = default;
    };
    struct PairHash {
        size_t operator()(const PairKey& k) const;
    };
    struct PendingEvent {
        Ref<Collider> a, b;
        bool trigger = false;
        std::vector<ContactPoint> contacts;  // as seen from a
        Vec3 relativeVelocity;               // b's minus a's
    };
    class LayerFilter;

    PhysicsBody& makeBody(int kind);
    void destroyBody(PhysicsBody& body);
    void addToWorld(PhysicsBody& body);
    void wakeAround(PhysicsBody& body);
    void wakeWithin(const btVector3& lo, const btVector3& hi);
    // A static collider joins the scenery compound of its square of the map
    // (false: it is of a kind that keeps an object of its own).
    bool joinScenery(Collider& c, std::unique_ptr<btCollisionShape>& shape);
    void leaveScenery(Collider& c);
    void markScenery(PhysicsBody& g);
    // Bounds and trees of the scenery compounds that changed.
    void refreshScenery();
    void attach(Collider& c);
    void detach(Collider& c);
    void rebuildCompound(PhysicsBody& body);
    void updateMass(PhysicsBody& body);
    void queue(Collider& c);
    void applySettings(PhysicsBody& body, float dt);
    void setKinematic(PhysicsBody& body, bool kinematic);
    // beforeStep: the step that follows brings the bounds of awake objects
    // up to date itself.
    void syncFromTransform(PhysicsBody& body, bool beforeStep = false);
    void placeFollower(PhysicsBody& follower, bool beforeStep = false);
    void updateBounds(btCollisionObject& object, bool beforeStep);
    void writeBack(PhysicsBody& body);
    void syncAll(bool beforeStep = false);
    // Re-pairs a body whose pairing rules changed; dropUnwanted also ends
    // pairs the rules no longer allow.
    void refilter(PhysicsBody& body, bool dropUnwanted);
    void forgetPairsOf(const Collider* c);
    // Whether two colliders are still close enough for Bullet to keep a
    // contact between them.
    bool withinReach(const Collider& a, const Collider& b) const;
    void collectEvents();
    void deliverEvents();
    // Rebuilds the broadphase trees that grew by a lot since their last
    // rebuild (a scene load, a bulk spawn).
    void rebalanceTrees();
    Collider* colliderAt(const PhysicsBody& body, int childIndex) const;

    World& owner_;
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<LayerFilter> filter_;

    std::vector<std::unique_ptr<PhysicsBody>> bodies_;
    std::vector<PhysicsBody*> rigid_;                     // bodies of Rigidbody components
    std::vector<PhysicsBody*> followers_;                 // triggers carried by a body
    std::vector<Ref<Collider>> queued_;                   // colliders waiting to find their body
    std::unordered_map<uint64_t, PhysicsBody*> scenery_;  // scenery compounds by layer and square
    std::vector<PhysicsBody*> sceneryDirty_;              // changed since the last flush
    bool compoundsDirty_ = false;
    uint32_t layerMasks_[kLayerCount];
    Vec3 gravity_;
    uint64_t gravityVersion_ = 0;  // bumped by setGravity, so bodies take it up

    // Collider pairs touching after the last step, with the step they were
    // last seen in.
    std::unordered_map<PairKey, uint64_t, PairHash> touching_;
    std::unordered_map<PairKey, size_t, PairHash> fresh_;  // pairs met this step -> events_
    std::vector<PendingEvent> events_;
    uint64_t stepCount_ = 0;
    // Leaves of the broadphase's two trees (moving, scenery) at their last
    // rebuild, and how many step ends in a row each has stood well above it.
    int treeLeaves_[2] = {0, 0};
    int treeGrownFor_[2] = {0, 0};
};

}  // namespace hl
