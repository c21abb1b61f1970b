/*
 * Checks what rays hit in a scene of ground, a trigger volume and a body made of two parts. Two
 * tests go through PhysicsWorld::raycast, which must pick the nearest collider on the wanted
 * layers and notice changes made since the last step. The third hands SolidRayCallback to the
 * Bullet world directly and turns the result back into a collider with colliderOf. No test here
 * steps the world.
 */
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/BulletMath.h"
#include "engine/physics/SolidRayCallback.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace hl::test {
namespace {

// Ground on layer 3; a trigger volume above it (y 2 to 4); a body of two
// parts standing at x = 5.
struct RaycastTest : PhysicsFixture {
    void SetUp() override {
        PhysicsFixture::SetUp();
        ground().layer = 3;
        trigger("pickpoint", {0, 3, 0}, {4, 2, 4});
        GameObject& cart = world.createObject("cart");
        cart.transform().setPosition({5, 1, 0});
        auto& rb = cart.addComponent<Rigidbody>();
        rb.isKinematic = true;
        // The colliders are on the parts and the body on the parent, so a hit names the part as
        // collider and the cart as rigidbody. The unit boxes are centred at y = 1, which puts
        // their tops at 1.5.
        for (float z : {-1.0f, 1.0f}) {
            GameObject& part = world.createObject(z < 0 ? "rear" : "front", &cart);
            part.transform().setLocalPosition({0, 0, z});
            part.addComponent<BoxCollider>();
        }
    }
};

// The ground-only mask is tried at x = 5, straight through the front part, so an answer of
// "ground" shows that the cart was masked out. The short ray ends at y = 5, one above the
// trigger's top, with triggers on, so its length alone explains the miss.
TEST_F(RaycastTest, RaysFindTheNearestSolidThingOnTheirLayers) {
    struct Case {
        const char* name;
        Vec3 from, to;
        uint32_t mask;
        bool triggers;
        const char* hits;  // null: nothing
        float y;
    } cases[] = {
        {"straight down looks through the trigger",
         {0, 10, 0},
         {0, -10, 0},
         PhysicsWorld::kAllLayers,
         false,
         "ground",
         0},
        {"unless triggers are asked for", {0, 10, 0}, {0, -10, 0}, PhysicsWorld::kAllLayers, true, "pickpoint", 4},
        {"the ground's layer masked out", {0, 10, 0}, {0, -10, 0}, ~(1u << 3), false, nullptr, 0},
        {"only the ground's layer", {5, 10, 1}, {5, -10, 1}, 1u << 3, false, "ground", 0},
        {"the front part of a body", {5, 10, 1}, {5, -10, 1}, PhysicsWorld::kAllLayers, false, "front", 1.5f},
        {"the rear part of a body", {5, 10, -1}, {5, -10, -1}, PhysicsWorld::kAllLayers, false, "rear", 1.5f},
        {"too short to reach", {0, 10, 0}, {0, 5, 0}, PhysicsWorld::kAllLayers, true, nullptr, 0},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        bool got = physics().raycast(c.from, c.to, hit, c.mask, c.triggers);
        ASSERT_EQ(got, c.hits != nullptr) << c.name;
        if (!got) continue;
        ASSERT_NE(hit.collider, nullptr) << c.name;
        EXPECT_EQ(hit.collider->gameObject().name, c.hits) << c.name;
        EXPECT_NEAR(hit.point.y, c.y, 1e-3f) << c.name;
        EXPECT_NEAR(hit.normal.y, 1, 1e-3f) << c.name;
        // The rays run straight down, so the distance is the drop in y: from 10 to the trigger's
        // top at 4 is 6.
        EXPECT_NEAR(hit.distance, c.from.y - c.y, 1e-3f) << c.name;
        bool onCart = std::string(c.hits) == "front" || std::string(c.hits) == "rear";
        EXPECT_EQ(hit.rigidbody, onCart ? world.findByName("cart")->getComponent<Rigidbody>() : nullptr) << c.name;
    }
}

TEST_F(RaycastTest, RaysSeeWhatChangedSinceTheLastStep) {
    RaycastHit hit;
    GameObject& cart = *world.findByName("cart");
    cart.transform().setPosition({0, 1, 0});  // moved, no step yet
    // This ray also crosses the trigger, which the default arguments leave out.
    ASSERT_TRUE(physics().raycast({0, 10, 1}, {0, -10, 1}, hit));
    EXPECT_EQ(hit.collider->gameObject().name, "front");

    // The rear part is at z = -1, off the ray's line, so only the ground is left to hit.
    world.findByName("front")->setActive(false);
    ASSERT_TRUE(physics().raycast({0, 10, 1}, {0, -10, 1}, hit));
    EXPECT_EQ(hit.collider->gameObject().name, "ground");

    GameObject& crate = world.createObject("crate");
    crate.transform().setPosition({0, 1, 1});
    crate.addComponent<BoxCollider>();  // new scenery, no step yet
    ASSERT_TRUE(physics().raycast({0, 10, 1}, {0, -10, 1}, hit));
    EXPECT_EQ(hit.collider->gameObject().name, "crate");
}

TEST_F(RaycastTest, TheBulletRayCallbackSkipsTriggersAndTheCastersOwnBody) {
    btDiscreteDynamicsWorld& bw = physics().bulletWorld();
    // rayTest goes past PhysicsWorld, so pending changes must be put into the Bullet world first.
    physics().flush();
    btRigidBody* cart = world.findByName("cart")->getComponent<Rigidbody>()->bulletBody();
    ASSERT_NE(cart, nullptr);
    struct Case {
        const char* name;
        Vec3 from;
        const btCollisionObject* ignore;
        bool triggers;
        const char* hits;
    } cases[] = {
        {"wheel ray under the cart", {5, 3, 1}, nullptr, false, "front"},
        {"the cart's own wheel ray", {5, 3, 1}, cart, false, "ground"},
        {"through a trigger", {0, 10, 0}, nullptr, false, "ground"},
        {"a trigger when wanted", {0, 10, 0}, nullptr, true, "pickpoint"},
    };
    for (const Case& c : cases) {
        // Twenty down gets past the ground from either height: 3 to -17, or 10 to -10.
        Vec3 to = c.from - Vec3{0, 20, 0};
        SolidRayCallback cb(toBullet(c.from), toBullet(to), PhysicsWorld::kAllLayers, c.ignore);
        cb.includeTriggers = c.triggers;
        bw.rayTest(cb.m_rayFromWorld, cb.m_rayToWorld, cb);
        ASSERT_TRUE(cb.hasHit()) << c.name;
        // The cart is one Bullet object with two child shapes; the child index tells front from
        // rear.
        Collider* hit = physics().colliderOf(cb.m_collisionObject, cb.hitChildIndex);
        ASSERT_NE(hit, nullptr) << c.name;
        EXPECT_EQ(hit->gameObject().name, c.hits) << c.name;
    }
}

}  // namespace
}  // namespace hl::test
