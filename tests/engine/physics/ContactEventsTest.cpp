/*
 * Steps a physics world and reads from ContactRecorder logs which touches and trigger entries were
 * delivered, to which side and how often. A test places its objects, adds recorders, steps, and
 * then compares hits for solid contacts and entered for triggers. The logs are read as running
 * totals, so an unchanged count means that no new event came. Most tests share the fixture's
 * world, while the last one makes a new World for each case because its callbacks destroy objects
 * in the middle of delivery.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/physics/PhysicsFixture.h"

namespace hl::test {
namespace {

using ContactEventsTest = PhysicsFixture;

TEST_F(ContactEventsTest, ALandingReportsItsContactPointsOnceToBothSidesAndAgainAfterParting) {
    GameObject& g = ground();
    auto& groundLog = g.addComponent<ContactRecorder>();
    GameObject& crate = box("crate", {0, 1.5f, 0});
    auto& crateLog = crate.addComponent<ContactRecorder>();

    steps(100);
    // The crate goes on resting on the ground after it lands, yet only the start of the touch may
    // count. ASSERT stops the test here because hits[0] is read next.
    ASSERT_EQ(crateLog.hits.size(), 1u);
    ASSERT_EQ(groundLog.hits.size(), 1u);
    const auto& mine = crateLog.hits[0];
    EXPECT_EQ(mine.other, "ground");
    EXPECT_EQ(mine.otherBody, nullptr) << "the ground is scenery";
    EXPECT_EQ(mine.otherObject, &g);
    ASSERT_FALSE(mine.contacts.empty());
    // The impulse is spread over the contact points, and one point may carry little of it, so the
    // sum is what gets checked.
    float pushed = 0;
    for (const ContactPoint& cp : mine.contacts) {
        EXPECT_NEAR(cp.normal.y, 1, 1e-3f) << "normals point out of the ground, towards the crate";
        EXPECT_NEAR(cp.point.y, 0, 0.05f);
        EXPECT_LE(std::fabs(cp.point.x), 0.55f);
        EXPECT_EQ(cp.thisCollider, crate.getComponent<Collider>());
        EXPECT_EQ(cp.otherCollider, g.getComponent<Collider>());
        pushed += cp.impulse.y;
    }
    EXPECT_GT(pushed, 0.5f) << "the ground stopped a falling crate";
    // Dropped 1 m: it arrives at about sqrt(2 g h) = 4.4 m/s.
    EXPECT_NEAR(mine.relativeVelocity.y, 4.4f, 0.4f);

    // The same touch from the ground's side: as many points, but normals and velocity turned
    // round.
    const auto& theirs = groundLog.hits[0];
    EXPECT_EQ(theirs.other, "crate");
    EXPECT_EQ(theirs.otherBody, crate.getComponent<Rigidbody>());
    EXPECT_EQ(theirs.contacts.size(), mine.contacts.size());
    for (const ContactPoint& cp : theirs.contacts) EXPECT_NEAR(cp.normal.y, -1, 1e-3f);
    // The velocity is the other side's minus one's own. The crate reads 0 - (-4.4) = 4.4 and the
    // ground reads -4.4 - 0 = -4.4.
    EXPECT_NEAR(theirs.relativeVelocity.y, -4.4f, 0.4f);

    // Lifted clear and dropped again: a new touch.
    crate.transform().setPosition({0, 2, 0});
    // The move puts the crate about 1.5 above its resting height, so the old touch has ended
    // before it lands again and each log goes from 1 to 2.
    steps(100);
    EXPECT_EQ(crateLog.hits.size(), 2u);
    EXPECT_EQ(groundLog.hits.size(), 2u);
}

TEST_F(ContactEventsTest, FreezingAndReleasingARestingBodyIsNoNewCollision) {
    ground();
    // Just 0.05 above the resting height of 0.5, so it settles with one soft landing.
    GameObject& crate = box("crate", {0, 0.55f, 0});
    auto& log = crate.addComponent<ContactRecorder>();
    steps(50);
    ASSERT_EQ(log.hits.size(), 1u);
    // If a switch made the engine forget the touch, each release would report it again and three
    // rounds would raise the count from 1 to as much as 4.
    for (int round = 0; round < 3; ++round) {
        body(crate).isKinematic = true;
        steps(30);
        body(crate).isKinematic = false;
        steps(30);
    }
    EXPECT_EQ(log.hits.size(), 1u);
    // The height shows that the switches neither sank the crate into the ground nor threw it off.
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.03f);
}

// The truck: a body at the root, its contact box on a tagged child.
struct Truck {
    // These point at objects that belong to the World, so they hold only until those objects are
    // destroyed.
    GameObject* root;
    GameObject* contact;
    ContactRecorder* rootLog;
    ContactRecorder* contactLog;
};

// The root has no collider, so anything that touches the truck touches the child. With a recorder
// on both objects, a test can tell whether an event reaches the collider's object, the body's
// object or both.
Truck makeTruck(World& w, const Vec3& at, bool kinematic) {
    GameObject& root = w.createObject("truck");
    root.tag = "Player";
    root.transform().setPosition(at);
    auto& rb = root.addComponent<Rigidbody>();
    rb.isKinematic = kinematic;
    GameObject& contact = w.createObject("contact", &root);
    contact.tag = "mainTruck";
    contact.addComponent<BoxCollider>().size = {1, 1, 2};
    return {&root, &contact, &root.addComponent<ContactRecorder>(), &contact.addComponent<ContactRecorder>()};
}

TEST_F(ContactEventsTest, ATriggerReportsOneEntryPerEntryToBothSides) {
    GameObject& board = trigger("board", {0, 1, 0}, {2, 2, 2});
    auto& boardLog = board.addComponent<ContactRecorder>();
    // Kinematic, so the truck stays where its transform is put and does not fall between steps.
    Truck t = makeTruck(world, {10, 1, 0}, true);
    steps(3);
    EXPECT_TRUE(boardLog.entered.empty());

    t.root->transform().setPosition({0, 1, 0});
    steps(1);
    // Comparing the whole list checks name and count together. The name is that of the collider's
    // object, not of the truck's root.
    ASSERT_EQ(boardLog.entered, std::vector<std::string>{"contact"});
    EXPECT_EQ(t.contactLog->entered, std::vector<std::string>{"board"}) << "the collider's own object hears of it";
    EXPECT_EQ(t.rootLog->entered, std::vector<std::string>{"board"}) << "and so does its body's object";
    steps(20);
    EXPECT_EQ(boardLog.entered.size(), 1u) << "staying inside is no new entry";

    t.root->transform().setPosition({10, 1, 0});
    // The world has to step while the truck is away, or the leaving would go unseen and the return
    // would not count as an entry.
    steps(2);
    t.root->transform().setPosition({0.5f, 1, 0});
    steps(2);
    EXPECT_EQ(boardLog.entered.size(), 2u) << "leaving and coming back is a new entry";
    EXPECT_TRUE(boardLog.hits.empty() && t.rootLog->hits.empty()) << "a trigger never collides";
}

TEST_F(ContactEventsTest, TriggerEntryCases) {
    struct Case {
        const char* name;
        // Returns the object whose transform the sweep below moves, which need not be the one that
        // holds the collider.
        std::function<GameObject&(ContactEventsTest&)> build;  // the moving side
        bool zoneIsTrigger;
        // Zero means that the mover is swept across the zone by hand instead of being left to the
        // simulation.
        int steps;
        std::vector<std::string> trigger;  // what the fixed side's log reads
    };
    const Case cases[] = {
        {"a crate falls through a trigger and comes to rest inside it",
         [](ContactEventsTest& f) -> GameObject& {
             f.ground();
             return f.box("crate", {0, 4, 0});
         },
         true,
         300,
         {"crate"}},
        {"a trigger carried by a kinematic body passes over scenery",
         [](ContactEventsTest& f) -> GameObject& {
             // The body and the collider sit on different objects, so the expected "probe" proves
             // that the collider's object is the one named. The carrier is returned because moving
             // it takes the child along.
             GameObject& carrier = f.world.createObject("carrier");
             carrier.addComponent<Rigidbody>().isKinematic = true;
             carrier.transform().setPosition({-6, 1, 0});
             GameObject& probe = f.world.createObject("probe", &carrier);
             auto& c = probe.addComponent<SphereCollider>();
             c.isTrigger = true;
             return carrier;
         },
         false,
         0,
         {"probe"}},
    };
    for (const Case& c : cases) {
        ContactEventsTest& f = *this;
        SCOPED_TRACE(c.name);
        GameObject& zone = trigger("zone", {0, 1, 0}, {3, 2, 3});
        // The flag overrides what the helper set up. In the second case the zone becomes plain
        // scenery, and its log must still record the trigger that passes over it.
        zone.getComponent<Collider>()->isTrigger = c.zoneIsTrigger;
        auto& zoneLog = zone.addComponent<ContactRecorder>();
        GameObject& mover = c.build(f);
        if (c.steps > 0) {
            steps(c.steps);
        } else {
            // Swept across by its transform, one step at a time.
            for (float x = -6; x <= 6; x += 0.25f) {
                // From -6 to 6 by 0.25 makes 49 positions, so the probe enters, crosses and leaves
                // the zone, and all of that must give a single entry.
                mover.transform().setPosition({x, 1, 0});
                steps(1);
            }
        }
        EXPECT_EQ(zoneLog.entered, c.trigger);
        // The cases share one world, so leftovers would be touched by the next mover. The ground
        // is looked up by name because only the first case builds it. zoneLog and mover must not
        // be used once their objects are gone.
        world.destroyImmediate(zone);
        world.destroyImmediate(mover);
        if (GameObject* g = world.findByName("ground")) world.destroyImmediate(*g);
    }
}

TEST_F(ContactEventsTest, ADisabledColliderRaisesNoEventsAndReEnablingInsideIsAnEntry) {
    GameObject& board = trigger("board", {0, 1, 0}, {2, 2, 2});
    auto& boardLog = board.addComponent<ContactRecorder>();
    Collider& zone = *board.getComponent<Collider>();
    Truck t = makeTruck(world, {10, 1, 0}, true);
    steps(1);

    zone.setEnabled(false);
    t.root->transform().setPosition({0, 1, 0});
    steps(5);
    EXPECT_TRUE(boardLog.entered.empty());
    EXPECT_TRUE(t.rootLog->entered.empty());

    // The truck is already inside and does not move, so the entry comes from the collider's return
    // alone.
    zone.setEnabled(true);
    steps(1);
    EXPECT_EQ(boardLog.entered.size(), 1u);

    // The truck's side going away and coming back is an entry too.
    t.contact->setActive(false);
    // Stepping while the child is inactive lets the world register that it has gone. Without it,
    // off and on would cancel out before the world looked.
    steps(2);
    t.contact->setActive(true);
    steps(2);
    EXPECT_EQ(boardLog.entered.size(), 2u);

    // A crate whose collider is off falls through the ground unnoticed.
    GameObject& g = ground();
    auto& groundLog = g.addComponent<ContactRecorder>();
    GameObject& crate = box("crate", {5, 1, 5});
    // Switched off before the first step, so the crate never has a chance to touch the ground.
    crate.getComponent<Collider>()->setEnabled(false);
    steps(60);
    EXPECT_TRUE(groundLog.hits.empty());
    EXPECT_LT(crate.transform().position().y, -1);
}

TEST_F(ContactEventsTest, TheReportedColliderIsThePartOfTheBodyThatTouched) {
    // A block under one end of a long body: only that end's collider touches it.
    GameObject& block = world.createObject("block");
    block.transform().setPosition({2, 0, 0});
    block.addComponent<BoxCollider>();
    auto& blockLog = block.addComponent<ContactRecorder>();
    GameObject& beam = world.createObject("beam");
    beam.transform().setPosition({0, 1.2f, 0});
    auto& rb = beam.addComponent<Rigidbody>();
    // Propped up at one end only, the beam would tip over the block. Kept level, it can touch with
    // nothing but its right part.
    rb.constraints = RigidbodyConstraints::FreezeRotation;
    for (float x : {-2.0f, 0.0f, 2.0f}) {
        GameObject& part = world.createObject(x < 0 ? "left" : x > 0 ? "right" : "middle", &beam);
        part.transform().setLocalPosition({x, 0, 0});
        part.addComponent<BoxCollider>();
    }
    steps(60);
    ASSERT_EQ(blockLog.hits.size(), 1u);
    // The hit names the child that holds the touching collider, while otherBody is the body on the
    // beam above it.
    EXPECT_EQ(blockLog.hits[0].other, "right");
    EXPECT_EQ(blockLog.hits[0].otherBody, &rb);
}

TEST_F(ContactEventsTest, BehavioursThatDestroyOrHideThingsDuringDeliveryAreSafe) {
    struct Case {
        const char* name;
        // Runs inside the event callback, while the world is still delivering the step's other
        // events.
        std::function<void(World&, GameObject& self, GameObject& other)> act;
    };
    const Case cases[] = {
        {"destroy the other side now", [](World& w, GameObject&, GameObject& o) { w.destroyImmediate(o); }},
        {"destroy itself now", [](World& w, GameObject& s, GameObject&) { w.destroyImmediate(s); }},
        {"hide the other side", [](World&, GameObject&, GameObject& o) { o.setActive(false); }},
        {"hide itself", [](World&, GameObject& s, GameObject&) { s.setActive(false); }},
        {"destroy both at the end of the frame",
         [](World& w, GameObject& s, GameObject& o) {
             w.destroy(s);
             w.destroy(o);
         }},
        {"throw", [](World&, GameObject&, GameObject&) { throw ConfigError("index 9 outside the list"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case, since some of them destroy the ground or the crates.
        World w;
        Log::setEcho(false);
        GameObject& g = w.createObject("ground");
        g.transform().setPosition({0, -0.5f, 0});
        g.addComponent<BoxCollider>().size = {40, 1, 40};
        int calls = 0;
        // Several crates land in the same step, each also passing a trigger.
        for (int i = 0; i < 4; ++i) {
            GameObject& crate = w.createObject("crate" + std::to_string(i));
            crate.transform().setPosition({i * 2.0f, 1.0f, 0});
            crate.addComponent<BoxCollider>();
            crate.addComponent<Rigidbody>();
            auto& log = crate.addComponent<ContactRecorder>();
            // Ref tests false once its object is destroyed, which a plain reference could not
            // tell.
            Ref<GameObject> self(&crate);
            // self is captured by value because the callback outlives this pass of the loop. What
            // it takes by reference, calls, w and c, lives until the case ends.
            auto act = [&, self](GameObject& other) {
                ++calls;
                // An earlier event may already have destroyed this crate. The call is still
                // counted, but there is nothing left to act on.
                if (self) c.act(w, *self, other);
            };
            log.whenHit = [act](const Collision& hit) { act(*hit.gameObject); };
            log.whenTrigger = [act](Collider& other) { act(other.gameObject()); };
            GameObject& gate = w.createObject("gate" + std::to_string(i));
            // The gate reaches from 0.2 to 0.8 above the ground, right in the crate's path, so
            // trigger and landing events come close together.
            gate.transform().setPosition({i * 2.0f, 0.5f, 0});
            auto& t = gate.addComponent<SphereCollider>();
            t.isTrigger = true;
            t.radius = 0.3f;
            auto& gateLog = gate.addComponent<ContactRecorder>();
            Ref<GameObject> gateRef(&gate);
            // The gate acts as well, so both sides of one entry may try to destroy or hide each
            // other.
            gateLog.whenTrigger = [&, gateRef](Collider& other) {
                ++calls;
                if (gateRef) c.act(w, *gateRef, other.gameObject());
            };
        }
        // Taken before the ticks, so that the search below finds only messages logged by this
        // case.
        size_t mark = Log::mark();
        for (int i = 0; i < 80; ++i) w.tick(World::kFixedStep);
        // Without this, a case whose callbacks never ran would pass having tested nothing.
        EXPECT_GT(calls, 0);
        if (std::string(c.name) == "throw") {
            EXPECT_TRUE(Log::containsSince(mark, "index 9 outside the list"));
        }
        // The world goes on: a new crate still lands (on a pad of its own,
        // as the ground may be gone).
        GameObject& pad = w.createObject("pad");
        pad.transform().setPosition({-5, 0, 0});
        // The pad's top is at 0.5, above the ground's top at 0. Where the ground has survived, the
        // late crate still meets only the pad, so one hit is right in every case.
        pad.addComponent<BoxCollider>().size = {2, 1, 2};
        GameObject& late = w.createObject("late");
        late.transform().setPosition({-5, 2, 0});
        late.addComponent<BoxCollider>();
        late.addComponent<Rigidbody>();
        auto& lateLog = late.addComponent<ContactRecorder>();
        for (int i = 0; i < 60; ++i) w.tick(World::kFixedStep);
        EXPECT_EQ(lateLog.hits.size(), 1u);
    }
}

}  // namespace
}  // namespace hl::test
