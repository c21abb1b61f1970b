// Wheel rays looked up a vehicle at a time must strike exactly what each ray
// strikes looked up alone: the same object, at the same fraction, with the
// same normal, down to the bit.
#include <gtest/gtest.h>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CylinderCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/TerrainCollider.h"
#include "vehicle/WheelRaycaster.h"

namespace hl {
namespace {

// One ray's answer, held so that it can be compared whole. The defaults stand for a miss, so two
// misses compare equal.
struct Cast {
    void* hit = nullptr;
    btVector3 point{0, 0, 0}, normal{0, 0, 0};
    btScalar fraction = -1;
    // memcmp compares bits, so a difference in the last place fails, and so does 0 against -0. It
    // also takes in the fourth component that a btVector3 carries, which must therefore match as
    // well.
    bool operator==(const Cast& o) const {
        return hit == o.hit && std::memcmp(&point, &o.point, sizeof point) == 0 &&
               std::memcmp(&normal, &o.normal, sizeof normal) == 0 &&
               std::memcmp(&fraction, &o.fraction, sizeof fraction) == 0;
    }
};

Cast cast(WheelRaycaster& r, const btVector3& from, const btVector3& to) {
    btVehicleRaycaster::btVehicleRaycasterResult result;
    Cast c;
    c.hit = r.castRay(from, to, result);
    // After a miss the result's vectors may never have been written. Keeping the defaults then
    // stops leftover memory from deciding the comparison.
    if (c.hit) {
        c.point = result.m_hitPointInWorld;
        c.normal = result.m_hitNormalInWorld;
        c.fraction = result.m_distFraction;
    }
    return c;
}

// Rolling ground, a field of kerbs and posts (scenery compounds), a turned
// slab, round shapes Bullet's own ray test meets, a trigger and a body.
struct RayField : ::testing::Test {
    World world;
    PhysicsWorld* physics = nullptr;
    GameObject* body = nullptr;

    void SetUp() override {
        world.makeCurrent();
        GameObject& land = world.createObject("Land");
        land.transform().setPosition({-20, -1, -20});
        auto& t = land.addComponent<TerrainCollider>();
        // Nine points 5 apart span 40, so from its corner at -20 the ground reaches 20 on x and z.
        // The two waves add up to at most 0.7 either way around the land's height of -1.
        t.columns = 9;
        t.rows = 9;
        t.cellSize = 5;
        for (int j = 0; j < t.rows; ++j)
            for (int i = 0; i < t.columns; ++i)
                t.heights.push_back(0.4f * std::sin(i * 1.3f) + 0.3f * std::cos(j * 0.7f));
        // 144 kerbs stand 2 apart, from -11 to 11 on both axes. Turn and height vary with the
        // indices (heights 0.3, 0.35 and 0.4), so the rays meet differing faces.
        for (int i = 0; i < 12; ++i)
            for (int j = 0; j < 12; ++j) {
                GameObject& kerb = world.createObject("Kerb");
                kerb.transform().setPositionAndRotation({-11.0f + 2 * i, 0.1f, -11.0f + 2 * j},
                                                        Quat::euler(0, 7.0f * (i + j), 0));
                kerb.addComponent<BoxCollider>().size = {1.2f, 0.3f + 0.05f * (i % 3), 0.5f};
            }
        GameObject& slab = world.createObject("Slab");
        slab.transform().setPositionAndRotation({4, 0.2f, -3}, Quat::euler(8, 30, 5));
        slab.addComponent<BoxCollider>().size = {6, 0.4f, 3};
        world.createObject("Ball").addComponent<SphereCollider>().radius = 0.8f;
        world.findByName("Ball")->transform().setPosition({-3, 0.5f, 2});
        GameObject& drum = world.createObject("Drum");
        drum.transform().setPosition({2, 0.4f, 6});
        drum.addComponent<CylinderCollider>();
        GameObject& board = world.createObject("Board");
        board.transform().setPosition({0, 0.5f, 0});
        // Centred at height 0.5 and 2 tall, the trigger lies in the way of rays cast around the
        // origin; lone and batched rays must treat it alike.
        auto& trigger = board.addComponent<BoxCollider>();
        trigger.size = {8, 2, 8};
        trigger.isTrigger = true;
        // The one object here with a Rigidbody; the pointer is kept so that the ignore test can
        // find its Bullet body.
        body = &world.createObject("Crate");
        body->transform().setPosition({-6, 0.6f, -6});
        body->addComponent<BoxCollider>().size = {1.5f, 1.2f, 1.5f};
        body->addComponent<Rigidbody>();
        physics = &world.system<PhysicsWorld>();
        // The tick and the sync come last, once everything stands, so that the tests query the
        // finished field.
        world.tick(World::kFixedStep);
        physics->syncForQueries();
    }

    // Rays down from a grid over the field, some leaning.
    std::vector<std::pair<btVector3, btVector3>> rays(const btVector3& at, float spread) const {
        std::vector<std::pair<btVector3, btVector3>> out;
        for (int i = 0; i < 7; ++i)
            for (int j = 0; j < 7; ++j) {
                // Indices 0 to 6 become offsets from -spread to +spread: with 2.5, i = 0 gives
                // -2.5 and i = 3 gives 0. Multiplying by the float first matters, as (i - 3) / 3
                // alone would be an integer division and put most rays on the middle lines.
                const btVector3 from = at + btVector3(spread * (i - 3) / 3, 1.5f, spread * (j - 3) / 3);
                // The lean reaches 0.6 on x and 0.42 on z. Starting 1.5 up and dropping 3.5, a ray
                // ends at -2 when `at` is at height 0, below the lowest possible ground at -1.7.
                const btVector3 lean(0.1f * (i - j), -3.5f, 0.07f * (i + j - 6));
                out.emplace_back(from, from + lean);
            }
        return out;
    }
};

TEST_F(RayField, RaysInABatchStrikeWhatEachStrikesAlone) {
    // `alone` never opens a batch, so it gives the reference answer.
    WheelRaycaster alone(physics->bulletWorld()), batched(physics->bulletWorld());
    // Six places with 49 rays make 294, so the floor of 250 below allows at most 43 misses.
    // `shapes` adds up the places, so a thing struck from two of them counts twice.
    int hits = 0, shapes = 0;
    // Over the kerbs, the slab, the ball and drum, the crate and bare ground.
    for (const btVector3 at : {btVector3(-6, 0, -6), btVector3(4, 0, -3), btVector3(-3, 0, 2), btVector3(2, 0, 6),
                               btVector3(0, 0, 0), btVector3(15, 0, 15)}) {
        const auto batch = rays(at, 2.5f);
        // The box starts inside out, so the first ray end sets both corners. Both ends of a ray go
        // in, since a leaning ray can leave the area its start covers.
        btVector3 lo(1e9f, 1e9f, 1e9f), hi = -lo;
        for (const auto& [from, to] : batch) {
            lo.setMin(from);
            lo.setMin(to);
            hi.setMax(from);
            hi.setMax(to);
        }
        // The outermost ray ends lie exactly on the box's faces; this margin brings them inside.
        const btVector3 room(0.05f, 0.05f, 0.05f);
        batched.beginBatch(lo - room, hi + room);
        std::vector<void*> struck;
        for (const auto& [from, to] : batch) {
            const Cast a = cast(alone, from, to), b = cast(batched, from, to);
            EXPECT_TRUE(a == b) << "ray from (" << from.x() << ", " << from.y() << ", " << from.z() << ")";
            hits += a.hit != nullptr;
            if (a.hit && std::find(struck.begin(), struck.end(), a.hit) == struck.end()) struck.push_back(a.hit);
        }
        // A ray reaching out of the batch's room is still answered right.
        const btVector3 far = hi + btVector3(3, 0, 3);
        // This ray falls straight down 3 units beyond the box's corner, wholly outside it, and is
        // cast while the batch is still open.
        EXPECT_TRUE(cast(alone, far, far - btVector3(0, 4, 0)) == cast(batched, far, far - btVector3(0, 4, 0)));
        batched.endBatch();
        shapes += static_cast<int>(struck.size());
    }
    // The field was met, not missed: most rays strike, and many things.
    EXPECT_GT(hits, 250);
    EXPECT_GE(shapes, 10);
}

TEST_F(RayField, ABatchLooksThroughWhatTheVehicleIgnores) {
    WheelRaycaster alone(physics->bulletWorld()), batched(physics->bulletWorld());
    const btCollisionObject* crate = physics->bulletBodyOf(*body->getComponent<Rigidbody>());
    // Checked before use: with a null crate, nothing would be ignored and the check against the
    // crate below would prove nothing.
    ASSERT_NE(crate, nullptr);
    alone.ignore(crate);
    batched.ignore(crate);
    // Straight down through the place where the crate was set, at height 0.6, and on past the
    // ground.
    const btVector3 from(-6, 3, -6), to(-6, -3, -6);
    batched.beginBatch(btVector3(-7, -4, -7), btVector3(-5, 4, -5));
    const Cast a = cast(alone, from, to), b = cast(batched, from, to);
    batched.endBatch();
    EXPECT_TRUE(a == b);
    // Equal answers would also come from both rays striking the crate or both missing, so these
    // two checks rule that out.
    EXPECT_NE(a.hit, crate);
    EXPECT_NE(a.hit, nullptr);  // the ground under it
}

TEST_F(RayField, TheGroundIsStruckWhereBulletsOwnRayTestStrikesIt) {
    WheelRaycaster wheels(physics->bulletWorld());
    btCollisionObject* land = nullptr;
    btCollisionObjectArray& all = physics->bulletWorld().getCollisionObjectArray();
    // The field has a single terrain, so its shape type is enough to pick it out of the world's
    // objects.
    for (int i = 0; i < all.size(); ++i)
        if (all[i]->getCollisionShape()->getShapeType() == TERRAIN_SHAPE_PROXYTYPE) land = all[i];
    ASSERT_NE(land, nullptr);
    int hits = 0;
    // Over open ground, where nothing else stands, leaning every way.
    for (const auto& [from, to] : rays(btVector3(16, 0, 16), 3)) {
        btCollisionWorld::ClosestRayResultCallback bullet(from, to);
        bullet.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
        // Tests this one object without searching the world, so the reference answer is the land's
        // alone.
        btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                        btTransform(btQuaternion::getIdentity(), to), land, land->getCollisionShape(),
                                        land->getWorldTransform(), bullet);
        const Cast ours = cast(wheels, from, to);
        // Where Bullet strikes the land, the wheel ray must name the land too, not merely strike
        // something.
        ASSERT_EQ(bullet.hasHit(), ours.hit == land);
        if (!bullet.hasHit()) continue;
        ++hits;
        Cast expected;
        expected.hit = land;
        expected.fraction = bullet.m_closestHitFraction;
        // The point is rebuilt from the fraction instead of read from m_hitPointWorld: the
        // comparison is to the bit, and another formula for the same point could round
        // differently.
        expected.point = from.lerp(to, bullet.m_closestHitFraction);
        expected.normal = bullet.m_hitNormalWorld.normalized();
        EXPECT_TRUE(ours == expected) << "ray from (" << from.x() << ", " << from.y() << ", " << from.z() << ")";
    }
    // Rays that miss the land are skipped above, so without this floor of 41 hits out of 49 the
    // test could pass having compared nothing.
    EXPECT_GT(hits, 40);
}

}  // namespace
}  // namespace hl
