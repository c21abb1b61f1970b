/*
 * Turns calls made through bindings into lines of text that a test can compare in order. UiFixture
 * registers Recorder with the Registry for the suite and owns the world in which its helpers
 * create objects, while binding() names a Recorder operation by its string.
 */
#pragma once
// Shared by the UI and tween tests: a behaviour whose operations record how
// they were called, and a world fixture with the log muted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Registry.h"
#include "engine/ui/Button.h"

namespace hl::test {

class Recorder : public Behaviour {
public:
    std::vector<std::string> calls;

    void Ping() { calls.push_back("Ping"); }
    void Count(int n) { calls.push_back("Count " + std::to_string(n)); }
    // std::to_string prints a float with six decimals, so 4 is recorded as "Level 4.000000" and
    // expected texts must be written that way.
    void Level(float f) { calls.push_back("Level " + std::to_string(f)); }
    void Flag(bool b) { calls.push_back(std::string("Flag ") + (b ? "true" : "false")); }
    void Say(const std::string& s) { calls.push_back("Say " + s); }
    void Fail() {
        // Noted before the throw, so the call shows in the list even though it ends in an
        // exception.
        calls.push_back("Fail");
        throw ConfigError("index 9 outside jobs of 5");
    }

    // Bindings refer to operations by these names, so a new operation needs its entry here as
    // well.
    static void reflect(TypeBuilder<Recorder>& t) {
        t.method("Ping", &Recorder::Ping);
        t.method("Count", &Recorder::Count);
        t.method("Level", &Recorder::Level);
        t.method("Flag", &Recorder::Flag);
        t.method("Say", &Recorder::Say);
        t.method("Fail", &Recorder::Fail);
    }
};

inline ButtonBinding binding(Recorder& r, const std::string& op, Arg arg = {}) { return {Ref<Component>(&r), op, arg}; }

// References in field values are not used by these tests.
struct NoRefs : RefCodec {
    // Throwing makes a test that strays into references fail with the offending value instead of
    // quietly getting null.
    Object* resolve(const json& v) override { throw FieldError("no reference " + v.dump()); }
    json encode(const Object*) override { return nullptr; }
};

struct UiFixture : ::testing::Test {
    static void SetUpTestSuite() { Registry::get().component<Recorder, Behaviour>("UiTestRecorder"); }
    void SetUp() override { Log::setEcho(false); }
    // The echo switch is shared by the whole process, so it is turned on again for tests that
    // follow.
    void TearDown() override { Log::setEcho(true); }

    GameObject& object(const std::string& name, GameObject* parent = nullptr) {
        return world.createObject(name, parent);
    }
    Recorder& recorder() { return object("recorder").addComponent<Recorder>(); }
    void frames(int n, double dt = 0.1) {
        for (int i = 0; i < n; ++i) world.tick(dt);
    }

    World world;
};

}  // namespace hl::test
