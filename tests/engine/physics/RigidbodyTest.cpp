/*
 * Runs bodies through fixed steps and checks where they come to rest, what holds them still, and
 * how changes to fields, layers, transforms and scenes reach the Bullet world. Most tests build
 * objects, change something, step, and read the transform back; others look at bodyCount or at the
 * btRigidBody itself. Static colliders share one Bullet object, so ground and one crate count as
 * 2. Rest heights get a tolerance because the solver settles near the surface rather than exactly
 * on it.
 */
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <functional>

#include "tests/engine/physics/PhysicsFixture.h"

namespace hl::test {
namespace {

// One shape to drop. The build function must return an object that already has its Rigidbody,
// since the test reads the velocity from it.
struct RestCase {
    const char* name;
    std::function<GameObject&(World&)> build;  // a body 1 m or so above the ground
    float restY;                               // where its object should come to rest
};

GameObject& withBody(GameObject& o) {
    o.addComponent<Rigidbody>();
    return o;
}

// The rest height is that of the object's origin, not of its lowest point, so it depends on the
// shape's half height and on where the collider sits.
const RestCase kRestCases[] = {
    {"unit box",
     [](World& w) -> GameObject& {
         auto& o = w.createObject("b");
         o.transform().setPosition({0, 1.5f, 0});
         o.addComponent<BoxCollider>();
         return withBody(o);
     },
     0.5f},
    {"flat box",
     [](World& w) -> GameObject& {
         auto& o = w.createObject("b");
         o.transform().setPosition({0, 1.5f, 0});
         o.addComponent<BoxCollider>().size = {2, 0.5f, 2};
         return withBody(o);
     },
     0.25f},
    {"box stretched by its scale",
     [](World& w) -> GameObject& {
         auto& o = w.createObject("b");
         o.transform().setPosition({0, 3, 0});
         // The unit box becomes 3 tall, so its origin rests at half of that, 1.5.
         o.transform().setLocalScale({1, 3, 1});
         o.addComponent<BoxCollider>();
         return withBody(o);
     },
     1.5f},
    {"box whose collider sits above its origin",
     [](World& w) -> GameObject& {
         auto& o = w.createObject("b");
         o.transform().setPosition({0, 1, 0});
         // The box's underside is at origin + 1 - 0.5, so it meets y = 0 when the origin is at
         // -0.5, below the surface.
         o.addComponent<BoxCollider>().center = {0, 1, 0};
         return withBody(o);
     },
     -0.5f},
    {"sphere",
     [](World& w) -> GameObject& {
         auto& o = w.createObject("b");
         o.transform().setPosition({0, 1.5f, 0});
         o.addComponent<SphereCollider>().radius = 0.5f;
         return withBody(o);
     },
     0.5f},
    {"standing capsule",
     [](World& w) -> GameObject& {
         auto& o = w.createObject("b");
         o.transform().setPosition({0, 2, 0});
         o.addComponent<CapsuleCollider>();
         auto& rb = o.addComponent<Rigidbody>();
         rb.constraints = RigidbodyConstraints::FreezeRotation;  // it would topple
         return o;
     },
     1.0f},
    {"capsule lying along x",
     [](World& w) -> GameObject& {
         auto& o = w.createObject("b");
         o.transform().setPosition({0, 1.4f, 0});
         auto& c = o.addComponent<CapsuleCollider>();
         // Direction 0 lays the capsule along x. Its height then runs sideways and only the
         // radius, 0.4, holds the origin up.
         c.direction = 0;
         c.radius = 0.4f;
         c.height = 3;
         return withBody(o);
     },
     0.4f},
    {"body of two child boxes, one above the other",
     [](World& w) -> GameObject& {
         auto& o = w.createObject("b");
         o.transform().setPosition({0, 2, 0});
         auto& low = w.createObject("low", &o);
         low.addComponent<BoxCollider>();
         auto& high = w.createObject("high", &o);
         // Only the lower box, centred on the parent's origin, meets the ground, so the pair rests
         // at 0.5 like a single unit box.
         high.transform().setLocalPosition({0, 1, 0});
         high.addComponent<BoxCollider>();
         return withBody(o);
     },
     0.5f},
};

class RestingTest : public PhysicsFixture, public ::testing::WithParamInterface<RestCase> {};

TEST_P(RestingTest, FallsOntoStaticGroundAndRestsOnItsSurface) {
    ground();
    GameObject& o = GetParam().build(world);
    // Time enough for the fall and for the settling after it; the velocity check below would fail
    // on a body still bouncing.
    steps(200);
    EXPECT_NEAR(o.transform().position().y, GetParam().restY, 0.03f);
    EXPECT_NEAR(o.transform().position().x, 0, 0.02f);
    EXPECT_LT(body(o).velocity().length(), 0.05f);
    EXPECT_EQ(physics().bodyCount(), 2u) << "colliders of one body make one Bullet object";
}

// gtest takes only letters, digits and underscores in these names and needs each to be unique.
// "unit box" becomes "unit_box", so two cases whose names differ only in punctuation would clash.
INSTANTIATE_TEST_SUITE_P(Shapes, RestingTest, ::testing::ValuesIn(kRestCases), [](const auto& p) {
    std::string n = p.param.name;
    for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
});

using RigidbodyTest = PhysicsFixture;

TEST_F(RigidbodyTest, RestsOnATriangleMeshGround) {
    GameObject& g = world.createObject("road");
    auto& mesh = g.addComponent<MeshCollider>();
    mesh.vertices = {{-20, 0, -20}, {20, 0, -20}, {20, 0, 20}, {-20, 0, 20}};
    // Two triangles make a 40 by 40 square at y = 0. Both are wound so that their normal points
    // up: for 0, 2, 1 the edges from the first corner are (40, 0, 40) and (40, 0, 0), whose cross
    // product is (0, 1600, 0).
    mesh.triangles = {0, 2, 1, 0, 3, 2};
    GameObject& b = box("crate", {0, 2, 0});
    steps(200);
    EXPECT_NEAR(b.transform().position().y, 0.5f, 0.03f);
}

TEST_F(RigidbodyTest, ABadMeshIsLeftOutWithAMessageInsteadOfCrashing) {
    struct Case {
        std::vector<Vec3> vertices;
        std::vector<int> triangles;
        const char* says;
    } cases[] = {
        {{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 7}, "outside its 3 vertices"},
        {{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1}, "not a multiple of 3"},
        {{}, {}, "has no triangles"},
        {{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, -1, 2}, "is -1"},
    };
    for (auto& c : cases) {
        // Only messages logged after this mark count, so a case can't pass on the text of an
        // earlier one.
        size_t mark = Log::mark();
        GameObject& g = world.createObject("mesh");
        auto& mesh = g.addComponent<MeshCollider>();
        mesh.vertices = c.vertices;
        mesh.triangles = c.triangles;
        steps(1);
        EXPECT_TRUE(Log::containsSince(mark, c.says)) << c.says;
        // There is no ground in this test, so with the mesh left out the Bullet world holds
        // nothing at all.
        EXPECT_EQ(physics().bodyCount(), 0u) << c.says;
        // Removed at once, so that the next case starts from an empty world and its count of 0
        // means something.
        world.destroyImmediate(g);
    }
}

TEST_F(RigidbodyTest, KinematicHoldsStillUnderForcesAndGravityAndReleasesFromRest) {
    GameObject& o = box("truck", {0, 5, 0});
    Rigidbody& rb = body(o);
    // Gives the truck real sideways speed before it is held, so that the release below can show
    // the speed was dropped and not just kept for later.
    rb.setVelocity({3, 0, 0});
    steps(5);
    rb.isKinematic = true;
    // Lets the change take effect before the position to hold is read.
    steps(1);
    Vec3 held = o.transform().position();
    // These pushes must be thrown away, not saved up: any that were stored would show as speed in
    // the first step after the release.
    for (int i = 0; i < 50; ++i) {
        rb.addForce({5000, 5000, 0});
        rb.addTorque({0, 500, 0});
        rb.addForce({10, 0, 0}, ForceMode::Impulse);
        steps(1);
    }
    EXPECT_EQ(o.transform().position(), held);
    EXPECT_EQ(o.transform().rotation().eulerAngles(), Vec3{});

    rb.isKinematic = false;
    steps(1);
    // Dynamic again, from rest: only one step of gravity, none of the old
    // sideways speed.
    EXPECT_NEAR(rb.velocity().x, 0, 1e-4f);
    EXPECT_NEAR(rb.velocity().y, -9.81f * World::kFixedStep, 1e-3f);
    // With the step above this makes 25 steps, taken as half a second: a fall of 0.5 * 9.81 * 0.25
    // = 1.23. Bullet updates speed before position, which gives about 1.28 instead, and the
    // tolerance of 0.1 covers the gap.
    steps(24);
    EXPECT_NEAR(o.transform().position().y, held.y - 0.5f * 9.81f * 0.5f * 0.5f, 0.1f);
    EXPECT_NEAR(o.transform().position().x, held.x, 1e-4f);
}

TEST_F(RigidbodyTest, AKinematicBodyFollowsItsTransform) {
    GameObject& o = box("lift", {0, 1, 0});
    body(o).isKinematic = true;
    steps(1);
    o.transform().setPosition({4, 2, -1});
    steps(3);
    // Compared exactly: for a kinematic body the transform is the source, so stepping must not
    // write back a slightly different position.
    EXPECT_EQ(o.transform().position(), (Vec3{4, 2, -1}));
    EXPECT_NEAR(body(o).position().x, 4, 1e-5f);
    EXPECT_NEAR(body(o).position().y, 2, 1e-5f);
}

struct FreezeCase {
    const char* name;
    // Flags, joined with | when more than one axis is frozen.
    int constraints;
    bool movesX, movesY, movesZ;
};

TEST_F(RigidbodyTest, FrozenAxesKeepTheirPositionAndTheOthersMove) {
    const FreezeCase cases[] = {
        {"nothing frozen", RigidbodyConstraints::None, true, true, true},
        {"all position", RigidbodyConstraints::FreezePosition, false, false, false},
        {"height only", RigidbodyConstraints::FreezePositionY, true, false, true},
        {"x and z", RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionZ, false, true, false},
    };
    float x = 0;
    for (const FreezeCase& c : cases) {
        // The boxes of earlier cases stay in the world, so each new one is put ten further along,
        // where it can't touch them.
        x += 10;
        GameObject& o = box(c.name, {x, 20, 0});
        Rigidbody& rb = body(o);
        // Every axis is already moving when the constraint is set, so freezing must stop existing
        // motion as well as refuse new pushes.
        rb.setVelocity({2, 3, -1});
        steps(1);
        Vec3 before = o.transform().position();
        rb.constraints = c.constraints;
        for (int i = 0; i < 20; ++i) {
            rb.addForce({30, 30, 30});
            steps(1);
        }
        Vec3 after = o.transform().position();
        // Whether the axis passed the threshold is compared with what is expected, so a frozen
        // axis that drifts fails, and so does a free one that sticks.
        EXPECT_EQ(std::fabs(after.x - before.x) > 0.05f, c.movesX) << c.name;
        EXPECT_EQ(std::fabs(after.y - before.y) > 0.05f, c.movesY) << c.name;
        EXPECT_EQ(std::fabs(after.z - before.z) > 0.05f, c.movesZ) << c.name;
    }
}

TEST_F(RigidbodyTest, FreezingPositionLeavesRotationFreeAndFreezingRotationStopsIt) {
    GameObject& held = box("held", {0, 10, 0});
    GameObject& locked = box("locked", {5, 10, 0});
    body(held).constraints = RigidbodyConstraints::FreezePosition;
    body(locked).constraints = RigidbodyConstraints::FreezeAll;
    steps(1);
    for (int i = 0; i < 10; ++i) {
        body(held).addTorque({0, 20, 0});
        body(locked).addTorque({0, 20, 0});
        steps(1);
    }
    // Gravity pulls at this box all the while, so the exact match also shows that a frozen
    // position doesn't sag.
    EXPECT_EQ(held.transform().position(), (Vec3{0, 10, 0}));
    EXPECT_GT(Quat::angle(held.transform().rotation(), Quat::identity()), 5.0f);
    EXPECT_EQ(locked.transform().position(), (Vec3{5, 10, 0}));
    EXPECT_LT(Quat::angle(locked.transform().rotation(), Quat::identity()), 0.01f);
    // Released, it falls again.
    body(held).constraints = RigidbodyConstraints::None;
    // Ten steps of free fall come to about 0.2, twice the drop asked for below.
    steps(10);
    EXPECT_LT(held.transform().position().y, 9.9f);
}

TEST_F(RigidbodyTest, MovingTheTransformTeleportsADynamicBody) {
    ground();
    GameObject& o = box("crate", {0, 0.5f, 0});
    // Settles on the ground first, so the move has to tear a resting body away from its contact.
    steps(50);
    o.transform().setPosition({8, 3, 2});
    steps(1);
    Vec3 p = o.transform().position();
    EXPECT_NEAR(p.x, 8, 1e-3f);
    EXPECT_NEAR(p.z, 2, 1e-3f);
    // The step after the jump adds only its own fall, about 9.81 * 0.02 * 0.02 = 0.004.
    EXPECT_NEAR(p.y, 3, 0.02f);
    steps(150);
    EXPECT_NEAR(o.transform().position().y, 0.5f, 0.03f) << "it falls from there onto the ground";
}

TEST_F(RigidbodyTest, TimeScaleZeroStepsNothing) {
    GameObject& o = box("crate", {0, 5, 0});
    body(o).setVelocity({1, 0, 0});
    steps(2);
    Vec3 before = o.transform().position();
    Vec3 v = body(o).velocity();
    world.setTimeScale(0);
    // Each tick hands in 0.1 s, several fixed steps' worth at normal speed, so only the zero scale
    // can keep the crate where it is.
    for (int i = 0; i < 20; ++i) world.tick(0.1);
    EXPECT_EQ(o.transform().position(), before);
    EXPECT_EQ(body(o).velocity(), v);
    world.setTimeScale(1);
    steps(1);
    EXPECT_NE(o.transform().position(), before);
}

TEST_F(RigidbodyTest, AddingAndRemovingABodyTurnsSceneryIntoCargoAndBack) {
    ground();
    GameObject& o = world.createObject("crate");
    o.transform().setPosition({0, 3, 0});
    o.addComponent<BoxCollider>();
    steps(20);
    EXPECT_EQ(o.transform().position().y, 3) << "a collider alone is static";

    Rigidbody& rb = o.addComponent<Rigidbody>();
    steps(20);
    EXPECT_LT(o.transform().position().y, 2.5f) << "with a body it falls";
    EXPECT_EQ(physics().bodyCount(), 2u);

    // The reference rb is dead once this takes effect. The step after it lets the removal go
    // through before the height is read.
    world.destroy(rb);
    steps(1);
    float y = o.transform().position().y;
    steps(20);
    EXPECT_EQ(o.transform().position().y, y) << "without it, static again where it was";
    EXPECT_EQ(physics().bodyCount(), 1u) << "scenery again, sharing the ground's object";
    RaycastHit hit;
    // The crate hangs above the ground, so the ray must meet it first, although both now belong to
    // the same Bullet object.
    ASSERT_TRUE(physics().raycast({0, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, o.getComponent<BoxCollider>()) << "and still found by rays";
}

TEST_F(RigidbodyTest, DisablingOrDeactivatingOrDestroyingRemovesTheBody) {
    ground();
    GameObject& crate = box("crate", {0, 3, 0});
    steps(1);
    ASSERT_EQ(physics().bodyCount(), 2u);

    crate.setActive(false);
    // Read without a step in between: removal has to show at once, while coming back is given a
    // step.
    EXPECT_EQ(physics().bodyCount(), 1u);
    crate.setActive(true);
    steps(1);
    EXPECT_EQ(physics().bodyCount(), 2u);

    GameObject& g = *world.findByName("ground");
    // The ground is the only static collider here, so switching it off takes the shared static
    // object away altogether.
    g.getComponent<BoxCollider>()->setEnabled(false);
    EXPECT_EQ(physics().bodyCount(), 1u);
    g.getComponent<BoxCollider>()->setEnabled(true);
    steps(1);
    EXPECT_EQ(physics().bodyCount(), 2u);

    world.destroy(crate);
    steps(1);
    EXPECT_EQ(physics().bodyCount(), 1u);
}

// A package may hang a Bullet joint between two bodies (a trailer's hitch).
// Whichever way a body goes, its joints leave the world with it: left in,
// Bullet would step them through the freed body.
TEST_F(RigidbodyTest, ABodyGoingTakesTheJointsOnItOutOfTheWorld) {
    // The third way frees the object, so after it the reference a in the loop below must not be
    // used.
    const std::function<void(GameObject&)> ways[] = {
        [](GameObject& o) { o.setActive(false); },
        [](GameObject& o) { o.getComponent<Rigidbody>()->setEnabled(false); },
        [&](GameObject& o) { world.destroyImmediate(o); },
    };
    for (const auto& takeAway : ways) {
        GameObject& a = box("a", {0, 3, 0});
        GameObject& b = box("b", {0, 5, 0});
        // No step has run since the boxes were made, so asking for the Bullet body must be enough
        // to have it built.
        btRigidBody* ba = body(a).bulletBody();
        btRigidBody* bb = body(b).bulletBody();
        ASSERT_TRUE(ba && bb);
        // The pivots meet halfway: 3 + 1 and 5 - 1 are both y = 4, so the joint starts without
        // strain. It lives on the stack and Bullet holds only its address, so it must have left
        // the world before this turn of the loop ends.
        btPoint2PointConstraint joint(*ba, *bb, btVector3(0, 1, 0), btVector3(0, -1, 0));
        physics().bulletWorld().addConstraint(&joint, true);
        steps(2);
        takeAway(a);
        EXPECT_EQ(physics().bulletWorld().getNumConstraints(), 0);
        EXPECT_EQ(bb->getNumConstraintRefs(), 0) << "the other body lets go of it too";
        steps(5);  // the other body falls on alone
        world.destroyImmediate(b);
        // Looked up by name because a is already freed after the third way; if it is still found,
        // it goes now so that the next turn starts without it.
        if (world.findByName("a")) world.destroyImmediate(*world.findByName("a"));
    }
}

TEST_F(RigidbodyTest, ASceneUnloadTakesItsBodiesAndKeepsThoseKeptAcrossLoads) {
    // The builder ignores its World argument, since the fixture's helpers already fill the same
    // world. Scenes are numbered in the order they are added, so this is 0 and the empty one is 1.
    world.sceneList().addBuilder("yard", [&](World&) {
        ground();
        box("crate", {0, 0.5f, 0});
        box("spare", {3, 0.5f, 0});
    });
    world.sceneList().addBuilder("empty", [](World&) {});
    world.loadSceneNow(0);
    steps(5);
    ASSERT_EQ(physics().bodyCount(), 3u);
    GameObject* kept = world.findByName("spare");
    world.keepAcrossLoads(*kept);

    world.loadSceneNow(1);
    // Only the spare is left; with the ground gone there is no static object to count.
    EXPECT_EQ(physics().bodyCount(), 1u);
    RaycastHit hit;
    // The spare stands at x = 3, so it can't be what this ray meets.
    EXPECT_FALSE(physics().raycast({0, 5, 0}, {0, -5, 0}, hit)) << "the old ground is gone";
    // Half a second of falling is about 1.2, which takes the spare from 0.5 to well below 0.
    steps(25);
    EXPECT_LT(kept->transform().position().y, 0) << "the kept body falls with nothing under it";
}

// With no "after" the crate must never land and gets a short run; otherwise it first rests and the
// rules change under it.
struct LayerCase {
    const char* name;
    std::function<void(PhysicsWorld&, GameObject& crate)> before;  // before it lands
    std::function<void(PhysicsWorld&, GameObject& crate)> after;   // once it rests
};

TEST_F(RigidbodyTest, LayersThatIgnoreEachOtherPassThrough) {
    const LayerCase cases[] = {
        {"ignored from the start",
         [](PhysicsWorld& p, GameObject& c) {
             c.layer = 8;
             p.ignoreLayerCollision(8, 0);
         },
         nullptr},
        {"matrix changed while resting", [](PhysicsWorld&, GameObject& c) { c.layer = 8; },
         [](PhysicsWorld& p, GameObject&) { p.ignoreLayerCollision(8, 0); }},
        {"object moved to an ignoring layer while resting",
         [](PhysicsWorld& p, GameObject&) { p.ignoreLayerCollision(8, 0); },
         [](PhysicsWorld&, GameObject& c) { c.layer = 8; }},
    };
    for (const LayerCase& c : cases) {
        // Each case has a world of its own, because the layer matrix belongs to the PhysicsWorld
        // and a change would carry over to the next case.
        World w;
        Log::setEcho(false);
        PhysicsWorld& p = w.system<PhysicsWorld>();
        GameObject& g = w.createObject("ground");
        g.transform().setPosition({0, -0.5f, 0});
        g.addComponent<BoxCollider>().size = {40, 1, 40};
        GameObject& crate = w.createObject("crate");
        crate.transform().setPosition({0, 0.6f, 0});
        crate.addComponent<BoxCollider>();
        crate.addComponent<Rigidbody>();
        if (c.before) c.before(p, crate);
        // Long enough to fall asleep on the ground: a change of the rules must wake it.
        for (int i = 0; i < (c.after ? 200 : 30); ++i) w.tick(World::kFixedStep);
        if (c.after) {
            // Bullet doesn't move sleeping bodies, so this makes sure the case starts from the
            // state in which a missed wake-up would show.
            EXPECT_TRUE(crate.getComponent<Rigidbody>()->isSleeping()) << c.name;
            EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.03f) << c.name;
            c.after(p, crate);
            for (int i = 0; i < 30; ++i) w.tick(World::kFixedStep);
        }
        // Thirty steps of free fall come to about 1.8, so from 0.5 or 0.6 the crate ends near
        // -1.2, well inside the slab.
        EXPECT_LT(crate.transform().position().y, -1.0f) << c.name;
        EXPECT_FALSE(p.layersCollide(8, 0));
        // Only the pair 8 and 0 was switched off; layer 8 must still collide with itself.
        EXPECT_TRUE(p.layersCollide(8, 8));
    }
}

TEST_F(RigidbodyTest, ALayerOutsideTheMatrixIsRefused) {
    // Layer 32 is one past the last bit of a 32-bit mask. The two calls put the bad number in
    // different places, so both arguments have to be checked.
    EXPECT_THROW(physics().ignoreLayerCollision(32, 0), ConfigError);
    EXPECT_THROW(physics().ignoreLayerCollision(0, -1), ConfigError);
    // Asking about such a layer is answered with false rather than an exception.
    EXPECT_FALSE(physics().layersCollide(40, 0));
}

// Floats travel through JSON as doubles; compare them as the floats they are.
bool sameNumbers(const json& a, const json& b) {
    if (a.is_array() && b.is_array()) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!sameNumbers(a[i], b[i])) return false;
        return true;
    }
    // 0.3 kept as a float comes back about 0.00000001 off, so exact equality would fail here.
    if (a.is_number() && b.is_number()) return std::fabs(a.get<double>() - b.get<double>()) < 1e-6;
    // Booleans and other kinds must match exactly. A number set against an array also ends up
    // here, and is unequal.
    return a == b;
}

TEST_F(RigidbodyTest, SceneFilesSetPhysicsFieldsByName) {
    // None of the fields below holds a reference, so resolve throws if the codec is asked for one
    // after all.
    struct NoRefs : RefCodec {
        Object* resolve(const json&) override { throw FieldError("no references here"); }
        json encode(const Object*) override { return nullptr; }
    } refs;
    struct Case {
        const char* type;
        const char* field;
        json value;
    } cases[] = {
        {"Rigidbody", "mass", 1200},
        {"Rigidbody", "isKinematic", true},
        {"Rigidbody", "constraints", RigidbodyConstraints::FreezePosition},
        {"Rigidbody", "centerOfMass", {0, -0.5, 0.2}},
        {"Rigidbody", "velocity", {0, 0, 4}},
        {"BoxCollider", "isTrigger", true},
        {"BoxCollider", "size", {2, 1, 4}},
        {"SphereCollider", "radius", 0.3},
        {"CapsuleCollider", "direction", 2},
        {"MeshCollider", "triangles", {0, 1, 2}},
        {"MeshCollider", "vertices", {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}},
    };
    GameObject& o = world.createObject("holder");
    // An inactive object has no body in the physics world, so half-filled components, such as a
    // mesh with triangles but no vertices, do no harm.
    o.setActive(false);
    for (auto& c : cases) {
        const TypeInfo* t = Registry::get().find(c.type);
        ASSERT_TRUE(t && t->create) << c.type;
        // A new component for each case, so that a value read back can't be left over from the
        // case before.
        Component& comp = o.attach(t->create());
        Registry::setField(comp, c.field, c.value, refs);
        EXPECT_TRUE(sameNumbers(Registry::getField(comp, c.field, refs), c.value)) << c.type << "." << c.field;
    }
    Component& box = o.attach(Registry::get().find("BoxCollider")->create());
    // The misspelling is deliberate: an unknown field name must throw, not be passed over.
    EXPECT_THROW(Registry::setField(box, "sise", json::array({1, 1, 1}), refs), FieldError);
    // The right field, but a lone number where three are needed.
    EXPECT_THROW(Registry::setField(box, "size", 3, refs), FieldError);
}

}  // namespace
}  // namespace hl::test

namespace hl::test {
namespace {

TEST_F(RigidbodyTest, SceneryAppearingOrVanishingAroundASleepingBodyWakesIt) {
    GameObject& g = ground();
    GameObject& crate = box("crate", {0, 0.5f, 0});
    auto& log = crate.addComponent<ContactRecorder>();
    steps(200);
    ASSERT_TRUE(body(crate).isSleeping());

    GameObject& zone = trigger("zone", {0, 0.5f, 0}, {3, 3, 3});
    auto& zoneLog = zone.addComponent<ContactRecorder>();
    steps(2);
    EXPECT_EQ(zoneLog.entered, std::vector<std::string>{"crate"}) << "a trigger switched on around it sees it";
    // Both sides of the contact get the hook, and each exactly once over the two steps.
    EXPECT_EQ(log.entered, std::vector<std::string>{"zone"});

    // It has to fall asleep again inside the trigger, so that taking the ground away is tried on a
    // sleeping body too.
    steps(200);
    ASSERT_TRUE(body(crate).isSleeping());
    g.setActive(false);
    steps(30);
    EXPECT_LT(crate.transform().position().y, -0.5f) << "the ground taken away, it falls";
}

TEST_F(RigidbodyTest, MovedSceneryStaysPutUntilRefreshed) {
    GameObject& post = world.createObject("post");
    post.addComponent<BoxCollider>();
    steps(1);
    post.transform().setPosition({6, 0, 0});
    RaycastHit hit;
    EXPECT_TRUE(physics().raycast({0, 5, 0}, {0, -5, 0}, hit)) << "scenery is not watched for moves";
    // Tells physics of the new place. The rays below must see it without a step in between.
    post.getComponent<Collider>()->refresh();
    EXPECT_FALSE(physics().raycast({0, 5, 0}, {0, -5, 0}, hit));
    ASSERT_TRUE(physics().raycast({6, 5, 0}, {6, -5, 0}, hit));
    EXPECT_EQ(hit.collider, post.getComponent<Collider>());
}

// Bullet keeps a small pool of contact manifolds; a scene with more bodies
// touching than the pool holds takes the rest from the heap and plays the
// same: every crate of a wide yard stands on the ground.
TEST_F(RigidbodyTest, MoreTouchingPairsThanThePoolHoldsAllStillCollide) {
    constexpr int kSide = 34;  // 1156 crates, each on the ground
    // If the pool is ever made larger, this stops the build instead of letting the test pass
    // without overflowing it.
    static_assert(kSide * kSide > 2 * PhysicsWorld::kContactPoolSize);
    GameObject& yard = world.createObject("yard");
    yard.transform().setPosition({0, -0.5f, 0});
    yard.addComponent<BoxCollider>().size = {120, 1, 120};
    std::vector<GameObject*> crates;
    // The index gives column i % 34 and row i / 34, so crate 35 is in column 1, row 1. At 1.5
    // apart the unit boxes have gaps of 0.5 and touch only the ground. The last sits at 33 * 1.5 -
    // 25 = 24.5, well within the slab's edge at 60.
    for (int i = 0; i < kSide * kSide; ++i)
        crates.push_back(&box("crate" + std::to_string(i), {(i % kSide) * 1.5f - 25, 0.55f, (i / kSide) * 1.5f - 25}));
    steps(60);
    EXPECT_GT(physics().bulletWorld().getDispatcher()->getNumManifolds(), 2 * PhysicsWorld::kContactPoolSize);
    for (GameObject* c : crates) ASSERT_NEAR(c->transform().position().y, 0.5f, 0.02f) << c->name;
}

}  // namespace
}  // namespace hl::test

namespace hl::test {

// A field set between steps reaches the Bullet body as soon as the body is
// next asked for, and stays set over the steps after: each setting on its
// own, so that none is missed when the fields are checked for changes.
TEST_F(RigidbodyTest, EachSettingReachesTheBodyAtOnceAndStays) {
    struct Case {
        const char* what;
        std::function<void(Rigidbody&, PhysicsWorld&)> change;
        std::function<bool(const btRigidBody&)> holds;
    };
    // Each value must differ from the default, or the check before the change fails. Some show up
    // in another form: mass 4 as an inverse mass of 0.25, a frozen y as a linear factor of 0, and
    // a sleep threshold of 0 as the Bullet state in which a body is never put to sleep.
    const Case cases[] = {
        {"mass", [](Rigidbody& rb, PhysicsWorld&) { rb.mass = 4; },
         [](const btRigidBody& b) { return std::fabs(b.getInvMass() - 0.25f) < 1e-6f; }},
        {"drag", [](Rigidbody& rb, PhysicsWorld&) { rb.drag = 5; },
         [](const btRigidBody& b) { return b.getLinearDamping() > 0; }},
        {"angular drag", [](Rigidbody& rb, PhysicsWorld&) { rb.angularDrag = 0; },
         [](const btRigidBody& b) { return b.getAngularDamping() == 0; }},
        {"use gravity", [](Rigidbody& rb, PhysicsWorld&) { rb.useGravity = false; },
         [](const btRigidBody& b) { return b.getGravity().length() == 0; }},
        {"world gravity",
         [](Rigidbody&, PhysicsWorld& p) {
             // Bullet keeps a gravity value in each body, so the world's new one must be handed on
             // to bodies that already exist.
             p.setGravity({0, -2, 0});
         },
         [](const btRigidBody& b) { return std::fabs(b.getGravity().y() + 2) < 1e-6f; }},
        {"kinematic", [](Rigidbody& rb, PhysicsWorld&) { rb.isKinematic = true; },
         [](const btRigidBody& b) { return b.isKinematicObject(); }},
        {"constraints", [](Rigidbody& rb, PhysicsWorld&) { rb.constraints = RigidbodyConstraints::FreezePositionY; },
         [](const btRigidBody& b) { return b.getLinearFactor().y() == 0 && b.getLinearFactor().x() == 1; }},
        {"sleep threshold", [](Rigidbody& rb, PhysicsWorld&) { rb.sleepThreshold = 0; },
         [](const btRigidBody& b) { return b.getActivationState() == DISABLE_DEACTIVATION; }},
        {"centre of mass",
         [](Rigidbody& rb, PhysicsWorld&) {
             // Bullet takes a body's origin as its centre of mass, so this setting is carried out
             // by shifting the child shapes the other way.
             rb.centerOfMass = {0, 0.25f, 0};
         },
         [](const btRigidBody& b) {
             // The box sits at the object's origin, so a quarter below the body's.
             auto* compound = static_cast<const btCompoundShape*>(b.getCollisionShape());
             return std::fabs(compound->getChildTransform(0).getOrigin().y() + 0.25f) < 1e-5f;
         }},
        {"layer", [](Rigidbody& rb, PhysicsWorld&) { rb.gameObject().layer = 3; },
         [](const btRigidBody& b) { return b.getUserIndex() == 3; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        GameObject& o = w.createObject("crate");
        o.transform().setPosition({0, 10, 0});
        o.addComponent<BoxCollider>();
        Rigidbody& rb = o.addComponent<Rigidbody>();
        // The body is built and stepped with its default settings first, so the change has to
        // reach an existing body.
        for (int i = 0; i < 2; ++i) w.tick(World::kFixedStep);
        ASSERT_NE(rb.bulletBody(), nullptr);
        ASSERT_FALSE(c.holds(*rb.bulletBody())) << "the case changes nothing";
        c.change(rb, w.system<PhysicsWorld>());
        // No step comes between the change and this call, so bulletBody itself has to bring the
        // body up to date. The pointer is fetched anew each time, which holds even if a change
        // replaces the Bullet body.
        EXPECT_TRUE(c.holds(*rb.bulletBody())) << "not taken up when the body was asked for";
        for (int i = 0; i < 3; ++i) w.tick(World::kFixedStep);
        EXPECT_TRUE(c.holds(*rb.bulletBody())) << "lost over the next steps";
    }
}

}  // namespace hl::test
