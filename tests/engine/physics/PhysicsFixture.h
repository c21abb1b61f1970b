/*
 * Builds small physics scenes for tests, in a World that gtest makes afresh for each test. The
 * builders put objects with colliders into that World, steps moves it on by whole fixed steps, and
 * a recorder attached to an object keeps what its contact hooks were told. The references the
 * builders return belong to the World, so they are good only until the object is destroyed.
 */
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace hl::test {

// Writes down every contact hook it gets, by the other side's object name,
// and can run an action from inside the hook.
class ContactRecorder : public Behaviour {
public:
    struct Hit {
        // Copied as text, so it can still be read after the other object is gone; the two pointers
        // below can't.
        std::string other;
        Rigidbody* otherBody = nullptr;
        GameObject* otherObject = nullptr;
        std::vector<ContactPoint> contacts;
        Vec3 relativeVelocity;
    };
    std::vector<std::string> entered;
    std::vector<Hit> hits;
    std::function<void(Collider&)> whenTrigger;
    std::function<void(const Collision&)> whenHit;

    void onTriggerEnter(Collider& other) override {
        // Noted before the action runs, so the entry is there even if the action destroys the
        // other object.
        entered.push_back(other.gameObject().name);
        if (whenTrigger) whenTrigger(other);
    }
    void onCollisionEnter(const Collision& c) override {
        hits.push_back({c.collider->gameObject().name, c.rigidbody, c.gameObject, c.contacts, c.relativeVelocity});
        if (whenHit) whenHit(c);
    }
};

struct PhysicsFixture : ::testing::Test {
    World world;

    void SetUp() override { Log::setEcho(false); }
    void TearDown() override { Log::setEcho(true); }

    PhysicsWorld& physics() { return world.system<PhysicsWorld>(); }
    // Each tick of one fixed step's length runs exactly one fixed step.
    void steps(int n) {
        for (int i = 0; i < n; ++i) world.tick(World::kFixedStep);
    }

    // A wide slab whose top face is y = 0.
    GameObject& ground(const std::string& name = "ground") {
        GameObject& g = world.createObject(name);
        // The slab is 1 thick, so its centre sits half of that below the surface.
        g.transform().setPosition({0, -0.5f, 0});
        g.addComponent<BoxCollider>().size = {40, 1, 40};
        return g;
    }
    GameObject& box(const std::string& name, const Vec3& at, const Vec3& size = {1, 1, 1}) {
        GameObject& o = world.createObject(name);
        o.transform().setPosition(at);
        o.addComponent<BoxCollider>().size = size;
        o.addComponent<Rigidbody>();
        return o;
    }
    GameObject& trigger(const std::string& name, const Vec3& at, const Vec3& size) {
        GameObject& o = world.createObject(name);
        o.transform().setPosition(at);
        auto& c = o.addComponent<BoxCollider>();
        c.size = size;
        c.isTrigger = true;
        return o;
    }
    // Dereferences without a check: the object must have a Rigidbody. Those from box() do, while
    // ground() and trigger() add none.
    static Rigidbody& body(GameObject& o) { return *o.getComponent<Rigidbody>(); }
};

}  // namespace hl::test
