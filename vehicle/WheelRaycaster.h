#pragma once
#include <BulletDynamics/Vehicle/btVehicleRaycaster.h>
#include <LinearMath/btVector3.h>

#include <cstdint>
#include <vector>

class btCollisionObject;
class btCollisionWorld;
struct btDbvtBroadphase;
struct btDbvtNode;

namespace hl {

// Wheel rays that only find ground: they look through trigger volumes (job
// boards, hitch and drop points), the vehicle's own body and the bodies
// coupled to it (truck and trailer overlap at the fifth wheel), and skip
// layers outside the mask, as every solid ray of the physics world does.
class WheelRaycaster : public btVehicleRaycaster {
public:
    explicit WheelRaycaster(btCollisionWorld& world, uint32_t layerMask = 0xffffffffu);
    ~WheelRaycaster() override;
    WheelRaycaster(const WheelRaycaster&) = delete;
    WheelRaycaster& operator=(const WheelRaycaster&) = delete;

    void ignore(const btCollisionObject* o);
    void unignore(const btCollisionObject* o);
    bool ignores(const btCollisionObject* o) const;
    void clearIgnored() { ignored_.clear(); }

    // Returns the object struck (static scenery too), or null.
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override;

    // The rays cast until endBatch (one vehicle's wheels in one step, the
    // world standing still meanwhile) mostly lie within lo..hi: what they
    // may strike is looked up once for them all. A ray reaching outside is
    // cast on its own.
    void beginBatch(const btVector3& lo, const btVector3& hi);
    void endBatch();

private:
    struct Candidate {
        enum class Kind : uint8_t { Whole, Parts, General };
        const btDbvtNode* leaf;  // the broadphase's
        Kind kind;
        uint32_t partsBegin, partsEnd;  // a scenery compound's parts in parts_
    };

    btCollisionWorld& world_;
    uint32_t layerMask_;
    btDbvtBroadphase* trees_;  // the world's broadphase when it is the tree one, else null
    std::vector<const btCollisionObject*> ignored_;
    std::vector<const btDbvtNode*> stack_;      // kept for the next ray
    std::vector<const btDbvtNode*> partStack_;  // the same within a compound of scenery
    std::vector<Candidate> candidates_;
    std::vector<const btDbvtNode*> parts_;
    btVector3 batchLo_, batchHi_;
    bool batched_ = false;
};

}  // namespace hl
