/*
 * Checks how a behaviour's routines wait, resume and end as the world ticks, and how calls by name
 * are delayed. A routine is a coroutine that runs at once up to its first co_await and is resumed
 * from later ticks. Blinker writes an event with the game time at its steps, so a test starts a
 * routine, runs some frames and counts the events. The count goes up over a whole test; it is not
 * reset between parts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Registry.h"

namespace hl {
namespace {

class Blinker : public Behaviour {
public:
    std::vector<std::pair<std::string, double>> events;
    int called = 0;

    Routine blink() {
        events.push_back({"begin", world().time()});
        co_await waitSeconds(0.5f);
        events.push_back({"lit", world().time()});
        co_await waitSeconds(0.5f);
        events.push_back({"dark", world().time()});
    }
    Routine everyFrame(int n) {
        for (int i = 0; i < n; ++i) {
            events.push_back({"tick", world().time()});
            co_await nextFrame();
        }
    }
    // The wait comes first so that the throw happens inside a tick, not in the call that starts
    // the routine.
    Routine faulty() {
        co_await nextFrame();
        throw ConfigError("broken routine");
    }
    void HoltGo() { ++called; }
    static void reflect(TypeBuilder<Blinker>& t) { t.method("HoltGo", &Blinker::HoltGo); }
};

struct RoutineFixture : ::testing::Test {
    static void SetUpTestSuite() { Registry::get().component<Blinker, Behaviour>("TestBlinker"); }
    void SetUp() override {
        Log::setEcho(false);
        b = &world.createObject("b").addComponent<Blinker>();
        world.tick(kFrame);
    }
    void TearDown() override { Log::setEcho(true); }
    void run(double seconds) {
        // The small margin avoids an extra tick when the summed frame times end a hair below the
        // requested seconds.
        for (double t = 0; t < seconds - 1e-9; t += kFrame) world.tick(kFrame);
    }
    static constexpr double kFrame = 1.0 / 60.0;
    World world;
    Blinker* b = nullptr;
};

TEST_F(RoutineFixture, WaitsCountGameTime) {
    double start = world.time();
    b->startRoutine(b->blink());
    ASSERT_EQ(b->events.size(), 1u) << "a routine runs to its first wait at once";
    run(0.45);
    EXPECT_EQ(b->events.size(), 1u);
    run(0.1);
    ASSERT_EQ(b->events.size(), 2u);
    // A wait ends on the first frame at or past its time, so up to one frame late.
    EXPECT_NEAR(b->events[1].second - start, 0.5, kFrame + 1e-6);

    world.setTimeScale(0);
    run(5);
    EXPECT_EQ(b->events.size(), 2u) << "a time scale of 0 holds game-time waits";
    world.setTimeScale(1);
    run(0.55);
    EXPECT_EQ(b->events.size(), 3u);
    EXPECT_EQ(world.routineCount(), 0u);
}

TEST_F(RoutineFixture, FrameWaitsResumeOncePerFrame) {
    b->startRoutine(b->everyFrame(3));
    EXPECT_EQ(b->events.size(), 1u);
    world.tick(kFrame);
    EXPECT_EQ(b->events.size(), 2u);
    world.tick(kFrame);
    world.tick(kFrame);
    world.tick(kFrame);
    // Three events were asked for: one at the start and one in each of the first two ticks. The
    // remaining ticks find nothing left to log.
    EXPECT_EQ(b->events.size(), 3u);
}

TEST_F(RoutineFixture, RoutinesStopByIdAllTogetherOrWithTheirOwner) {
    uint64_t id = b->startRoutine(b->blink());
    b->stopRoutine(id);
    run(2);
    EXPECT_EQ(b->events.size(), 1u);

    b->startRoutine(b->blink());
    b->startRoutine(b->blink());
    b->stopAllRoutines();
    run(2);
    EXPECT_EQ(b->events.size(), 3u);

    b->startRoutine(b->blink());
    b->gameObject().setActive(false);  // an inactive object's routines end
    // Switching the object back on does not bring the routine back, so the count stays at 4.
    b->gameObject().setActive(true);
    run(2);
    EXPECT_EQ(b->events.size(), 4u);

    b->startRoutine(b->blink());
    world.destroy(b->gameObject());
    run(2);  // must not touch the destroyed owner
    EXPECT_EQ(world.routineCount(), 0u);
}

TEST_F(RoutineFixture, AFaultEndsOnlyThatRoutine) {
    size_t mark = Log::mark();
    b->startRoutine(b->faulty());
    b->startRoutine(b->blink());
    run(1.1);
    EXPECT_TRUE(Log::containsSince(mark, "broken routine"));
    EXPECT_EQ(b->events.size(), 3u);
}

TEST_F(RoutineFixture, DelayedCallsByNameUseGameTimeAndCanBeCancelled) {
    b->invoke("HoltGo", 0.5f);
    EXPECT_TRUE(b->isInvoking("HoltGo"));
    run(0.4);
    EXPECT_EQ(b->called, 0);
    world.setTimeScale(0);
    run(3);
    EXPECT_EQ(b->called, 0);
    world.setTimeScale(1);
    run(0.2);
    EXPECT_EQ(b->called, 1);
    EXPECT_FALSE(b->isInvoking("HoltGo"));

    b->invoke("HoltGo", 0.2f);
    b->cancelInvoke("HoltGo");
    run(1);
    EXPECT_EQ(b->called, 1);

    b->invoke("HoltGo", 0.1f, 0.25f);  // repeating
    run(1.05);
    // Due at 0.1, 0.35, 0.6 and 0.85 s, with the next at 1.1 s: four calls on top of the one made
    // earlier give 5.
    EXPECT_EQ(b->called, 5);
    b->cancelInvoke();

    // The name is looked up when invoke is called, not when the delay is over.
    EXPECT_THROW(b->invoke("NoSuchOperation", 1), ConfigError);
}

}  // namespace
}  // namespace hl
