#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "DrivingScene.h"
#include "engine/core/Log.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"

// The truck and trailer as bodies of the world's physics: held and released
// through their Rigidbody as the game does, reported to the game's triggers
// and collisions, and safe whichever order their components go away in.
namespace hl::test {
namespace {

// Writes down the contact hooks it hears.
class Contacts : public Behaviour {
public:
    struct Entry {
        Collider* other;
        std::string tag;
    };
    std::vector<Entry> entered;
    std::vector<Collision> hits;
    void onTriggerEnter(Collider& other) override { entered.push_back({&other, other.gameObject().tag}); }
    void onCollisionEnter(const Collision& c) override { hits.push_back(c); }
};

// The truck as the game's scenes build it: the root tagged "Player" carries
// the body and the controller; the solid contact box sits two levels down
// on an object of its own tagged "mainTruck".
struct GameTruck {
    GameObject* root;
    GameObject* contact;
    VehicleController* controller;
};

GameTruck buildGameTruck(World& w, const Vec3& at) {
    GameObject& root = w.createObject("Truck");
    root.tag = "Player";
    root.transform().setPosition(at);
    auto& rb = root.addComponent<Rigidbody>();  // authored before the controller, as scene files list it
    rb.mass = 8000;
    rb.centerOfMass = {0, 0.5f, 0.3f};
    rb.sleepThreshold = 0;
    GameObject& model = w.createObject("Model", &root);
    GameObject& contact = w.createObject("Contact", &model);
    contact.tag = "mainTruck";
    auto& box = contact.addComponent<BoxCollider>();
    box.center = {0, 1.35f, 0.2f};
    box.size = {2.5f, 2.0f, 6.6f};
    auto& controller = root.addComponent<VehicleController>();
    return {&root, &contact, &controller};
}

struct BodyScene {
    World world;
    BodyScene() {
        Log::setEcho(false);
        registerVehicleTypes();
        world.makeCurrent();
        staticBox(world, "Ground", {0, -0.5f, 0}, {600, 1, 600});
    }
    ~BodyScene() { Log::setEcho(true); }
    void run(float seconds) {
        for (int i = 0, n = int(std::lround(seconds / World::kFixedStep)); i < n; ++i) world.tick(World::kFixedStep);
    }
};

TEST(VehicleBody, BuildsWhatTheSceneLeftOutAndKeepsWhatItAuthored) {
    {
        SCOPED_TRACE("bare truck");
        BodyScene s;
        GameObject& o = s.world.createObject("Truck");
        auto& truck = o.addComponent<VehicleController>();
        auto* rb = o.getComponent<Rigidbody>();
        ASSERT_NE(rb, nullptr);
        EXPECT_FLOAT_EQ(rb->mass, truck.mass);
        EXPECT_EQ(rb->centerOfMass, truck.centerOfMass);
        auto boxes = o.getComponents<BoxCollider>();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0]->center, truck.bodyCenter);
        EXPECT_EQ(boxes[0]->size, truck.bodyHalfExtents * 2.0f);
        EXPECT_EQ(boxes[0]->attachedRigidbody(), rb);
    }
    {
        SCOPED_TRACE("the game's truck");
        BodyScene s;
        GameTruck t = buildGameTruck(s.world, {0, 0.75f, 0});
        auto bodies = t.root->getComponents<Rigidbody>();
        ASSERT_EQ(bodies.size(), 1u);
        EXPECT_FLOAT_EQ(bodies[0]->mass, 8000);
        EXPECT_TRUE(t.root->getComponents<BoxCollider>().empty()) << "its contact box is the chassis";
        s.run(1.5f);
        EXPECT_EQ(t.controller->wheelSystem()->wheelsOnGround(), 6);
        EXPECT_GT(t.root->transform().position().y, 0.45f);
    }
}

// The game holds the truck still at a job board (kinematic) and with the
// hand-brake button (position frozen on every axis, rotation free); both
// must hold against full throttle, and letting go must drive on.
TEST(VehicleBody, TheGameHoldsTheTruckThroughItsRigidbody) {
    struct Case {
        const char* name;
        std::function<void(Rigidbody&)> hold, release;
        bool turnsWhileHeld;  // a push on the yaw axis still turns it
    };
    const Case cases[] = {
        {"kinematic", [](Rigidbody& rb) { rb.isKinematic = true; }, [](Rigidbody& rb) { rb.isKinematic = false; },
         false},
        {"position frozen", [](Rigidbody& rb) { rb.constraints = RigidbodyConstraints::FreezePosition; },
         [](Rigidbody& rb) { rb.constraints = RigidbodyConstraints::None; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrivingScene s;
        Rigidbody& rb = s.truckBody();
        s.hands(1, 0, 0);
        s.run(1);  // rolling when the hold comes
        c.hold(rb);
        s.step();
        // Where the body is held: its centre of mass (the object's origin
        // swings round it as it turns).
        Vec3 held = rb.worldCenterOfMass();
        float yaw = s.yaw();
        rb.addTorque({0, 0.3f, 0}, ForceMode::VelocityChange);
        s.run(3);
        EXPECT_LT(Vec3::distance(held, rb.worldCenterOfMass()), 0.01f);
        EXPECT_LT(s.truck->speed, 0.1f);
        if (c.turnsWhileHeld)
            EXPECT_GT(std::fabs(s.yaw() - yaw), 5);
        else
            EXPECT_LT(std::fabs(s.yaw() - yaw), 0.01f);
        rb.setAngularVelocity({});
        c.release(rb);
        s.run(3);
        EXPECT_GT(s.truck->speed, 10);
        EXPECT_GT(Vec3::distance(held, rb.worldCenterOfMass()), 3);
    }
}

TEST(VehicleBody, DrivingIntoABuildingReportsTheCollisionWithItsContactPoints) {
    DrivingScene s;
    GameObject& building = staticBox(s.world, "Building", {0, 5, 30}, {20, 10, 4});
    auto& log = s.truckObject->addComponent<Contacts>();
    s.hands(0.6f, 0, 0);
    s.runUntil(20, [&] { return !log.hits.empty(); });
    ASSERT_EQ(log.hits.size(), 1u);
    const Collision hit = log.hits[0];
    EXPECT_EQ(hit.gameObject, &building);
    EXPECT_EQ(hit.rigidbody, nullptr) << "buildings are scenery";
    ASSERT_FALSE(hit.contacts.empty());
    for (const ContactPoint& cp : hit.contacts) {
        EXPECT_NEAR(cp.point.z, 28, 0.1f) << "on the building's face";
        EXPECT_LT(cp.normal.z, -0.9f) << "pointing back at the truck";
        EXPECT_EQ(cp.thisCollider, s.truckObject->getComponent<Collider>());
        EXPECT_EQ(cp.otherCollider, building.getComponent<Collider>());
    }
    EXPECT_LT(hit.relativeVelocity.z, -1) << "the building came at the truck";
    // Pressed against the wall, rocking on its springs: still the one
    // touch (the game takes goods quality off for every one).
    s.run(4);
    EXPECT_EQ(log.hits.size(), 1u);
    EXPECT_LT(s.truck->speed, 2);
}

TEST(VehicleBody, DrivingThroughATriggerReportsTheTaggedContactAndTheWheelsLookThroughIt) {
    BodyScene s;
    GameTruck t = buildGameTruck(s.world, {0, 0.75f, 0});
    // The trailer below the truck, as the game hitches it.
    GameObject& trailerObject = s.world.createObject("Trailer", t.root);
    trailerObject.addComponent<TrailerPhysics>();
    // A job board standing on the road, reaching down into it.
    GameObject& board = staticBox(s.world, "Board", {0, 1.5f, 40}, {8, 4, 6});
    board.getComponent<Collider>()->isTrigger = true;
    auto& log = board.addComponent<Contacts>();
    s.run(1.5f);
    t.controller->touch.accelerator = 0.5f;
    float y = t.root->transform().position().y;
    int fewestWheels = 6;
    float highest = y;
    for (int i = 0; i < 1000 && t.root->transform().position().z < 80; ++i) {
        s.run(World::kFixedStep);
        fewestWheels = std::min(fewestWheels, t.controller->wheelSystem()->wheelsOnGround());
        highest = std::max(highest, t.root->transform().position().y);
    }
    ASSERT_GT(t.root->transform().position().z, 60) << "drove through";
    EXPECT_EQ(fewestWheels, 6);
    EXPECT_LT(highest - y, 0.05f) << "the wheels stood on the road, not on the board";
    ASSERT_GE(log.entered.size(), 1u);
    EXPECT_EQ(log.entered[0].other, t.contact->getComponent<Collider>()) << "the contact box itself is reported";
    EXPECT_EQ(log.entered[0].tag, "mainTruck");
    int truckEntries = 0;
    for (const auto& e : log.entered) {
        truckEntries += e.tag == "mainTruck";
        if (e.tag != "mainTruck") {
            EXPECT_EQ(e.other->attachedRigidbody(), trailerObject.getComponent<Rigidbody>())
                << "only the trailer besides";
        }
    }
    EXPECT_EQ(truckEntries, 1);
}

// The hitch and the wheels hang on Bullet bodies that the Rigidbodies own.
// Whichever goes first (the game hides the truck, removes it, or switches
// its body off), nothing may be left holding a freed body, and what comes
// back hitches again. The truck's Rigidbody is listed before its controller,
// so it is switched off first.
TEST(VehicleBody, RigsComeApartSafelyWhicheverPartGoesFirst) {
    struct Case {
        const char* name;
        std::function<void(GameTruck&, GameObject&trailer)> takeAway, bringBack;
    };
    const Case cases[] = {
        {"truck hidden", [](GameTruck& t, GameObject&) { t.root->setActive(false); },
         [](GameTruck& t, GameObject&) { t.root->setActive(true); }},
        {"truck's body switched off",
         [](GameTruck& t, GameObject&) { t.root->getComponent<Rigidbody>()->setEnabled(false); },
         [](GameTruck& t, GameObject&) { t.root->getComponent<Rigidbody>()->setEnabled(true); }},
        {"trailer hidden", [](GameTruck&, GameObject& tr) { tr.setActive(false); },
         [](GameTruck&, GameObject& tr) { tr.setActive(true); }},
        // Its box stays behind as scenery then, so only safety is asked.
        {"trailer's body switched off",
         [](GameTruck&, GameObject& tr) { tr.getComponent<Rigidbody>()->setEnabled(false); }, nullptr},
        {"truck removed", [](GameTruck& t, GameObject&) { t.root->world()->destroy(*t.root); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BodyScene s;
        GameTruck t = buildGameTruck(s.world, {0, 0.75f, 0});
        // Not a child here, so it outlives the truck's removal.
        GameObject& trailerObject = s.world.createObject("Trailer");
        auto& trailer = trailerObject.addComponent<TrailerPhysics>();
        Ref<VehicleController> truck = t.controller;
        trailer.controllerSource = [&] { return truck.get(); };
        s.run(1);
        ASSERT_TRUE(trailer.attached());
        t.controller->touch.accelerator = 0.4f;
        s.run(1);
        c.takeAway(t, trailerObject);
        s.run(1);  // stepped with a part gone
        EXPECT_FALSE(trailer.attached());
        EXPECT_EQ(s.world.system<PhysicsWorld>().bulletWorld().getNumConstraints(), 0) << "the hitch went";
        Vec3 p = trailerObject.transform().position();
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        if (!c.bringBack) continue;
        c.bringBack(t, trailerObject);
        s.run(1);
        ASSERT_TRUE(trailer.attached());
        EXPECT_LT(Vec3::distance(t.controller->fifthWheelWorld(), trailer.kingpinWorld()), 0.02f);
        EXPECT_EQ(t.controller->wheelSystem()->wheelsOnGround(), 6);
        EXPECT_EQ(trailer.wheelSystem()->wheelsOnGround(), 4);
        s.run(2);
        EXPECT_GT(t.controller->speed, 3) << "drives on, pulling it";
    }
}

}  // namespace
}  // namespace hl::test
