/*
 * Checks what a world does in a tick and in which order: hooks of behaviours and systems, fixed
 * steps, delayed destruction, scene loads and cloning, then transforms, rotations and focus
 * listeners. Many tests add Probe behaviours, which write name:hook lines into the fixture's
 * journal, tick the world and compare the journal with the expected list. A Probe picks up the
 * journal pointer and its name from two globals while it is constructed, so both have to be set
 * before the component is added. Small ticks such as 0.001 s keep fixed steps out of a journal.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/data/Registry.h"

namespace hl {
namespace {

// Records every hook it receives, in order, into a shared journal.
std::vector<std::string>* g_journal = nullptr;
// Read by Probe's initialisers: addComponent takes no arguments here, so this is how a probe gets
// its name.
std::string g_nextName = "p";

class Probe : public Behaviour {
public:
    // A copy of the pointer, so a probe still has its journal after TearDown has cleared the
    // global and the world is being destroyed.
    std::vector<std::string>* journal = g_journal;
    std::string tagName = g_nextName;
    int frames = 0, fixedSteps = 0;

    // A null journal makes this do nothing, so probes can also live where no fixture has set one.
    void note(const std::string& what) {
        if (journal) journal->push_back(tagName + ":" + what);
    }
    void onCreate() override { note("create"); }
    void onEnable() override { note("enable"); }
    void onStart() override { note("start"); }
    void onFixedStep() override {
        ++fixedSteps;
        note("fixed");
    }
    void onFrame() override {
        ++frames;
        note("frame");
    }
    void onAfterFrame() override { note("after"); }
    void onGui() override { note("gui"); }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }

    void Ping() { note("ping"); }
    static void reflect(TypeBuilder<Probe>& t) {
        t.field("tagName", &Probe::tagName);
        t.method("Ping", &Probe::Ping);
    }
};

class Idle : public Behaviour {};

struct WorldFixture : ::testing::Test {
    static void SetUpTestSuite() { Registry::get().component<Probe, Behaviour>("Probe"); }
    void SetUp() override {
        Log::setEcho(false);
        g_journal = &journal;
    }
    void TearDown() override {
        Log::setEcho(true);
        g_journal = nullptr;
    }
    std::vector<std::string> journal;  // outlives the world, which writes to it when it ends
    World world;

    // Sets the name between making the object and adding the component, which is when the probe
    // reads it.
    Probe& probe(const std::string& name, GameObject* parent = nullptr) {
        GameObject& o = world.createObject(name, parent);
        g_nextName = name;
        return o.addComponent<Probe>();
    }
    static constexpr double kFrame = 1.0 / 60.0;
};

TEST_F(WorldFixture, HooksRunInTheDocumentedOrder) {
    GameObject& o = world.createObject("a");
    g_nextName = "a";
    o.addComponent<Probe>();
    // One frame of 0.02 s runs exactly one fixed step.
    world.tick(0.02);
    std::vector<std::string> want{"a:create", "a:enable", "a:start", "a:fixed", "a:frame", "a:after", "a:gui"};
    EXPECT_EQ(journal, want);
    journal.clear();
    world.destroy(o);
    EXPECT_TRUE(journal.empty()) << "destroy waits for the end of the frame";
    // Half a fixed step, so no fixed entry appears. The marked object still gets this whole frame
    // and is disabled and destroyed after it.
    world.tick(0.01);
    want = {"a:frame", "a:after", "a:gui", "a:disable", "a:destroy"};
    EXPECT_EQ(journal, want);
    EXPECT_EQ(world.findAnyByName("a"), nullptr);
}

TEST_F(WorldFixture, FixedStepsFollowScaledTimeWithACatchUpCap) {
    Probe& p = probe("p");
    for (int i = 0; i < 60; ++i) world.tick(kFrame);
    EXPECT_EQ(p.fixedSteps, 50);  // one second of 0.02 s steps
    EXPECT_EQ(p.frames, 60);

    world.setTimeScale(0);
    for (int i = 0; i < 60; ++i) world.tick(kFrame);
    EXPECT_EQ(p.fixedSteps, 50) << "time scale 0 freezes fixed steps";
    EXPECT_EQ(p.frames, 120) << "frames still run";
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.0f);

    world.setTimeScale(0.5f);
    for (int i = 0; i < 60; ++i) world.tick(kFrame);
    // One real second at half speed is 0.5 s of game time, or 25 more steps: 50 + 25 = 75.
    EXPECT_EQ(p.fixedSteps, 75);

    world.setTimeScale(1);
    world.tick(5.0);  // a stall: at most kMaxCatchUpSteps, the rest dropped
    EXPECT_EQ(p.fixedSteps, 75 + World::kMaxCatchUpSteps);
    world.tick(kFrame);
    // A backlog kept from the stall would run a second batch here. One step at most is allowed,
    // because a frame of 1/60 s is shorter than a step.
    EXPECT_LE(p.fixedSteps, 75 + World::kMaxCatchUpSteps + 1);
}

TEST_F(WorldFixture, InactiveObjectsAndDisabledBehavioursGetNoFrames) {
    Probe& parentProbe = probe("parent");
    Probe& child = probe("child", &parentProbe.gameObject());
    world.tick(kFrame);
    parentProbe.gameObject().setActive(false);
    // The child's own flag stays set while the parent switches it off, so the two queries differ.
    EXPECT_FALSE(child.gameObject().activeInHierarchy());
    EXPECT_TRUE(child.gameObject().activeSelf());
    int before = child.frames;
    world.tick(kFrame);
    EXPECT_EQ(child.frames, before);
    parentProbe.gameObject().setActive(true);
    child.setEnabled(false);
    world.tick(kFrame);
    EXPECT_EQ(child.frames, before);
    child.setEnabled(true);
    world.tick(kFrame);
    EXPECT_EQ(child.frames, before + 1);
    // Disable and enable hooks followed each change, create and start ran once.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "child:create"), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "child:start"), 1);
    // One disable came from the parent's deactivation, the other from the child's own setEnabled.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "child:disable"), 2);
}

TEST_F(WorldFixture, AnObjectCreatedInactiveWakesWhenFirstActivated) {
    GameObject& o = world.createObject("late");
    o.setActive(false);
    g_nextName = "late";
    o.addComponent<Probe>();
    world.tick(kFrame);
    EXPECT_TRUE(journal.empty());
    o.setActive(true);
    // Create and enable run inside setActive itself; start waits for the next tick.
    EXPECT_EQ(journal, (std::vector<std::string>{"late:create", "late:enable"}));
    world.tick(0.001);
    std::vector<std::string> want{"late:create", "late:enable", "late:start", "late:frame", "late:after", "late:gui"};
    EXPECT_EQ(journal, want);
}

// One behaviour switches another on, off or away from inside its frame hook.
// The rest of that frame treats the other as it stands when its turn comes:
// one woken further along the walk gets this frame, one put to sleep or
// destroyed gets nothing more. Each case starts from a frame in which both
// ran (or the sleeper was already asleep).
TEST_F(WorldFixture, ABehaviourSwitchedDuringAFrameIsTreatedAsItStandsWhenItsTurnComes) {
    struct Switcher : Behaviour {
        std::function<void()> action;
        void onFrame() override {
            g_journal->push_back("s:frame");
            // The exchange empties action before the call, so it runs in one frame and not again.
            if (action) std::exchange(action, nullptr)();
        }
    };
    enum class Act { Wake, Sleep, Destroy };
    struct Case {
        const char* name;
        bool switcherFirst;
        Act act;
        std::vector<std::string> want;
    };
    // The expected lists follow from the walks: frame, after and gui each pass over the behaviours
    // in turn. A probe woken after its turn in the frame walk misses that frame but gets after and
    // gui; one put to sleep after its turn has had its frame and gets neither.
    const Case cases[] = {
        {"wakes one later in order", true, Act::Wake, {"s:frame", "b:enable", "b:frame", "b:after", "b:gui"}},
        {"wakes one earlier in order", false, Act::Wake, {"s:frame", "b:enable", "b:after", "b:gui"}},
        {"puts one later to sleep", true, Act::Sleep, {"s:frame", "b:disable"}},
        {"puts one earlier to sleep", false, Act::Sleep, {"b:frame", "s:frame", "b:disable"}},
        {"destroys one later at once", true, Act::Destroy, {"s:frame", "b:disable", "b:destroy"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A world of its own for each case, so the order of creation decides who comes first in
        // the walk.
        World w;
        const std::string switcherName = "s", probeName = "b";
        auto makeSwitcher = [&] { return &w.createObject(switcherName).addComponent<Switcher>(); };
        auto makeProbe = [&] {
            g_nextName = probeName;
            return &w.createObject(probeName).addComponent<Probe>();
        };
        Switcher* s = c.switcherFirst ? makeSwitcher() : nullptr;
        Probe* b = makeProbe();
        if (!s) s = makeSwitcher();
        // A few frames first, so whatever the world learns about its
        // behaviours over their first frames is settled.
        for (int i = 0; i < 3; ++i) w.tick(0.001);
        // The probe sleeps from here on, having already started in the frames above, so no start
        // shows up when it is woken.
        if (c.act == Act::Wake) {
            b->gameObject().setActive(false);
            w.tick(0.001);
        }
        GameObject& target = b->gameObject();
        s->action = [&] {
            if (c.act == Act::Wake) target.setActive(true);
            if (c.act == Act::Sleep) target.setActive(false);
            if (c.act == Act::Destroy) w.destroyImmediate(target);
        };
        // Drops what the warm-up wrote, leaving the frame under test. All ticks of a case add up
        // to 0.005 s at most, less than a fixed step.
        journal.clear();
        w.tick(0.001);
        EXPECT_EQ(journal, c.want);
    }
}

TEST_F(WorldFixture, FindsByNameTagAndType) {
    GameObject& a = world.createObject("Truck");
    a.tag = "Player";
    GameObject& b = world.createObject("Wheel", &a);
    b.addComponent<Idle>();
    GameObject& c = world.createObject("Hidden");
    c.addComponent<Idle>();
    c.setActive(false);
    EXPECT_EQ(world.findByName("Truck"), &a);
    EXPECT_EQ(world.findByName("Hidden"), nullptr) << "search by name sees active objects only";
    EXPECT_EQ(world.findAnyByName("Hidden"), &c);
    EXPECT_EQ(world.findWithTag("Player"), &a);
    EXPECT_EQ(world.findAll<Idle>().size(), 1u);
    EXPECT_EQ(world.findAll<Idle>(true).size(), 2u);
    EXPECT_EQ(a.getComponentInChildren<Idle>(), b.getComponent<Idle>());
    // The search upward begins at the object itself, so b finds its own component.
    EXPECT_EQ(b.getComponentInParent<Idle>(), b.getComponent<Idle>());
    EXPECT_EQ(a.transform().find("Wheel"), &b.transform());
}

TEST_F(WorldFixture, ReferencesToDestroyedObjectsReadEmpty) {
    GameObject& o = world.createObject("gone");
    Ref<GameObject> r = &o;
    Ref<Probe> pr = &o.addComponent<Probe>();
    EXPECT_TRUE(r);
    world.destroy(o);
    EXPECT_TRUE(r) << "still there until the end of the frame";
    world.tick(kFrame);
    EXPECT_FALSE(r);
    EXPECT_FALSE(pr);
    // An empty reference throws when it is used, so a late access ends in an error and not in
    // freed memory.
    EXPECT_THROW(r->setActive(true), ConfigError);
}

TEST_F(WorldFixture, AnObjectDestroyedAtOnceLeavesTheStartAndDestroyQueues) {
    // A tree of root "r" and child "c", both still waiting for their start;
    // some are also marked for the end of the frame before the root goes at
    // once. Nothing of the tree may start or be destroyed a second time, and
    // a bystander made after it still starts.
    struct Case {
        const char* name;
        // What is done to the tree before the root goes at once: which objects are queued for the
        // end of the frame, and whether a tick lets them start.
        bool queueChild, queueRoot, tickFirst;
    };
    const Case cases[] = {
        {"both waiting to start", false, false, false},
        {"the child marked for the end of the frame", true, false, false},
        {"the root marked for the end of the frame", false, true, false},
        {"both marked", true, true, false},
        {"already started, the child marked", true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        journal.clear();
        World w;
        auto make = [&](const std::string& name, GameObject* parent) -> GameObject& {
            GameObject& o = w.createObject(name, parent);
            g_nextName = name;
            o.addComponent<Probe>();
            return o;
        };
        GameObject& root = make("r", nullptr);
        GameObject& child = make("c", &root);
        if (c.tickFirst) w.tick(kFrame);
        if (c.queueChild) w.destroy(child);
        if (c.queueRoot) w.destroy(root);
        // The root goes while the queues may still hold it or its child, and the child goes with
        // it.
        w.destroyImmediate(root);
        // Made after the removal, so it fails to start if clearing the queues takes out or skips a
        // neighbour.
        make("n", nullptr);
        // Clears the disable and destroy lines that the immediate removal wrote, so a later line
        // from r or c means that a queue still held it.
        journal.clear();
        w.tick(kFrame);
        w.tick(kFrame);
        // rfind with position 0 tests for a prefix, so this takes lines of the bystander alone.
        for (const std::string& e : journal) EXPECT_TRUE(e.rfind("n:", 0) == 0) << e;
        EXPECT_NE(std::find(journal.begin(), journal.end(), "n:start"), journal.end());
    }
}

TEST_F(WorldFixture, FaultsInHooksAreLoggedAndTheFrameGoesOn) {
    struct Faulty : Behaviour {
        int after = 0;
        void onFrame() override { throw ConfigError("index 7 outside Mission of 5"); }
        void onAfterFrame() override { ++after; }
    };
    // The faulty behaviour is made first, so the probe's frame comes after the throw.
    auto& f = world.createObject("f").addComponent<Faulty>();
    Probe& p = probe("p");
    size_t mark = Log::mark();
    world.tick(kFrame);
    EXPECT_TRUE(Log::containsSince(mark, "index 7 outside Mission of 5"));
    // The throw costs that one hook call; the same behaviour still gets its later hook in the same
    // frame.
    EXPECT_EQ(f.after, 1);
    EXPECT_EQ(p.frames, 1);
}

TEST_F(WorldFixture, InstantiateClonesTheTreeAndRemapsInnerReferences) {
    struct Holder : Behaviour {
        Ref<GameObject> inner, outer;
        int value = 0;
        static void reflect(TypeBuilder<Holder>& t) {
            t.field("inner", &Holder::inner);
            t.field("outer", &Holder::outer);
            t.field("value", &Holder::value);
        }
    };
    Registry::get().component<Holder, Behaviour>("TestHolder");
    GameObject& outside = world.createObject("Outside");
    GameObject& tmpl = world.createObject("DropPoint");
    GameObject& child = world.createObject("Trigger", &tmpl);
    child.transform().setLocalPosition({0, 1, 0});
    auto& h = tmpl.addComponent<Holder>();
    h.inner = &child;
    h.outer = &outside;
    h.value = 42;
    world.markTemplate(tmpl);
    EXPECT_EQ(world.findByName("DropPoint"), nullptr) << "templates are never found";

    GameObject& clone = world.instantiate(tmpl, Vec3{10, 0, 5}, Quat::identity());
    auto* ch = clone.getComponent<Holder>();
    ASSERT_NE(ch, nullptr);
    EXPECT_EQ(ch->value, 42);
    // A reference to an object outside the tree stays as it is; one to an object within it is
    // turned to the clone's own copy.
    EXPECT_EQ(ch->outer.get(), &outside);
    ASSERT_TRUE(ch->inner);
    EXPECT_NE(ch->inner.get(), &child);
    EXPECT_EQ(ch->inner->parent(), &clone);
    EXPECT_TRUE(clone.activeInHierarchy());
    // The child keeps its local offset of 0, 1, 0 under a clone placed at 10, 0, 5 without
    // rotation, which gives 10, 1, 5.
    Vec3 p = ch->inner->transform().position();
    EXPECT_FLOAT_EQ(p.x, 10);
    EXPECT_FLOAT_EQ(p.y, 1);
    EXPECT_FLOAT_EQ(p.z, 5);
}

TEST_F(WorldFixture, ScenesReplaceAtTheEndOfTheFrameAndKeptObjectsSurvive) {
    int builtA = 0, builtB = 0;
    world.sceneList().addBuilder("a", [&](World& w) {
        ++builtA;
        w.createObject("InA");
    });
    world.sceneList().addBuilder("b", [&](World& w) {
        ++builtB;
        w.createObject("InB");
    });
    world.loadSceneNow(0);
    GameObject& carrier = world.createObject("AdAndMusic");
    world.keepAcrossLoads(carrier);
    Ref<GameObject> keep = &carrier;

    world.loadScene(1);
    EXPECT_NE(world.findByName("InA"), nullptr) << "a plain load replaces the scene at the end of the frame";
    world.tick(kFrame);
    EXPECT_EQ(world.findByName("InA"), nullptr);
    EXPECT_NE(world.findByName("InB"), nullptr);
    EXPECT_TRUE(keep);
    EXPECT_EQ(world.activeSceneIndex(), 1);

    // The asynchronous load takes two ticks here: the old scene lasts through the first and is
    // replaced in the second.
    auto progress = world.loadSceneAsync(0);
    world.tick(kFrame);
    EXPECT_FALSE(progress->isDone);
    EXPECT_NE(world.findByName("InB"), nullptr) << "the old scene stays until the new one is ready";
    world.tick(kFrame);
    EXPECT_TRUE(progress->isDone);
    EXPECT_NE(world.findByName("InA"), nullptr);
    EXPECT_TRUE(keep);
    EXPECT_EQ(builtA, 2);
    EXPECT_EQ(builtB, 1);
    // An unknown index is refused at the call, not at the end of the frame.
    EXPECT_THROW(world.loadScene(9), ConfigError);
}

TEST_F(WorldFixture, SceneObjectsWakeAfterTheWholeSceneIsBuilt) {
    struct ReadsPeer : Behaviour {
        Ref<GameObject> peer;
        bool sawPeer = false;
        // If this ran while the component was being added, peer would still be empty, since the
        // builder sets it one line later.
        void onCreate() override { sawPeer = static_cast<bool>(peer); }
    };
    ReadsPeer* r = nullptr;
    world.sceneList().addBuilder("s", [&](World& w) {
        r = &w.createObject("reader").addComponent<ReadsPeer>();
        r->peer = &w.createObject("peer");  // set after the component was added
    });
    world.loadSceneNow(0);
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->sawPeer);
}

TEST(TransformTest, PosesThroughTheHierarchy) {
    World world;
    GameObject& parent = world.createObject("parent");
    parent.transform().setPosition({10, 0, 0});
    parent.transform().setEulerAngles({0, 90, 0});
    GameObject& child = world.createObject("child", &parent);
    child.transform().setLocalPosition({0, 0, 5});
    Vec3 p = child.transform().position();
    EXPECT_NEAR(p.x, 15, 1e-4);  // yaw 90: local forward (z) points along world x
    EXPECT_NEAR(p.z, 0, 1e-4);
    // true keeps the world pose: the child stays at x 15 and takes over the yaw of 90 that came
    // from its parent.
    child.transform().setParent(nullptr, true);
    p = child.transform().position();
    EXPECT_NEAR(p.x, 15, 1e-4);
    EXPECT_NEAR(child.transform().eulerAngles().y, 90, 1e-3);

    GameObject& eye = world.createObject("eye");
    eye.transform().setPosition({0, 0, 0});
    eye.transform().lookAt({0, 0, -10});
    EXPECT_NEAR(eye.transform().eulerAngles().y, 180, 1e-3);
    eye.transform().setPosition({5, 0, 0});
    // A turn of 90 about the up axis takes x to minus z, so 5, 0, 0 ends at 0, 0, -5.
    eye.transform().rotateAround({0, 0, 0}, Vec3::up(), 90);
    EXPECT_NEAR(eye.transform().position().z, -5, 1e-4);
}

TEST(QuatTest, EulerRoundTrips) {
    const Vec3 cases[] = {{0, 0, 0}, {10, 20, 30}, {350, 45, 5}, {0, 270, 0}, {80, 190, 359}};
    for (const Vec3& e : cases) {
        // One rotation can be written as several sets of angles, so the test compares the
        // rotations and not the numbers.
        Vec3 back = Quat::euler(e).eulerAngles();
        Quat a = Quat::euler(e), b = Quat::euler(back);
        EXPECT_LT(Quat::angle(a, b), 0.01f) << e.x << "," << e.y << "," << e.z;
    }
}

}  // namespace
}  // namespace hl

namespace hl {
namespace {

TEST(ApplicationFocus, ListenersHearEachChangeOnceAndAFaultyOneDoesNotSilenceTheRest) {
    Log::setEcho(false);
    Application app;
    std::vector<std::string> heard;
    int a = app.addFocusListener([&](bool f) { heard.push_back(std::string("a ") + (f ? "in" : "out")); });
    // Registered between the two recording listeners, so that the last one being heard proves the
    // throw did not stop the round.
    app.addFocusListener([&](bool) { throw std::runtime_error("listener broke"); });
    app.addFocusListener([&](bool f) { heard.push_back(std::string("c ") + (f ? "in" : "out")); });
    size_t mark = Log::mark();
    app.setFocus(false);
    // The focus is already off, so this second call tells the listeners nothing.
    app.setFocus(false);
    EXPECT_FALSE(app.hasFocus());
    EXPECT_EQ(heard, (std::vector<std::string>{"a out", "c out"}));
    EXPECT_TRUE(Log::containsSince(mark, "listener broke"));
    app.removeFocusListener(a);
    app.setFocus(true);
    EXPECT_EQ(heard, (std::vector<std::string>{"a out", "c out", "c in"}));
    Log::setEcho(true);
}

// Systems that journal the frame hooks they override; the others keep the
// defaults, which the world learns to leave out.
struct PacedSystem : WorldSystem {
    explicit PacedSystem(World&) {}
    void beginFrame() override { note("begin"); }
    void endFrame() override { note("end"); }
    void note(const std::string& what) {
        if (g_journal) g_journal->push_back("paced:" + what);
    }
};
struct LateSystem : WorldSystem {
    explicit LateSystem(World&) {}
    void beginFrame() override {
        if (g_journal) g_journal->push_back("late:begin");
    }
    void afterGui() override {
        if (g_journal) g_journal->push_back("late:afterGui");
    }
};
struct StepSystem : WorldSystem {
    World& world;
    explicit StepSystem(World& w) : world(w) {}
    // The first call makes the late system; later calls find it there, which is why its lines
    // appear once a frame.
    void fixedStep(float) override {
        if (g_journal) g_journal->push_back("step:fixed");
        // Made during a walk: it joins that walk and every later one.
        world.system<LateSystem>();
    }
};

TEST_F(WorldFixture, SystemsGetTheHooksTheyOverrideFrameAfterFrame) {
    world.system<PacedSystem>();
    world.system<StepSystem>();
    // Frames 1 and 2 differ: the late system exists from the first step on;
    // frame 3 shows that leaving the default hooks out keeps the rest.
    const std::vector<std::string> first{"paced:begin", "step:fixed", "late:afterGui", "paced:end"};
    // In frame 1 the begin walk is over when the late system is made, so its begin line is missing
    // there, yet it is in time for afterGui.
    const std::vector<std::string> later{"paced:begin", "late:begin", "step:fixed", "late:afterGui", "paced:end"};
    for (int frame = 1; frame <= 3; ++frame) {
        journal.clear();
        world.tick(0.02);
        EXPECT_EQ(journal, frame == 1 ? first : later) << "frame " << frame;
    }
}

}  // namespace
}  // namespace hl
