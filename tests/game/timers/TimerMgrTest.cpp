/*
 * Checks timers held under string keys in one shared TimerMgr, and a two-level map. Most cases add
 * timers whose actions count into fired and then drive time by hand, one Update call per pass; one
 * case lets World ticks drive it through TimerRunCode. Actions run in the middle of a pass, so
 * several cases look at what happens when an action adds or deletes timers or throws. The fixture
 * resets the manager on both sides of each case.
 */
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/CameraTimerStartupTypes.h"
#include "game/timers/MultiKeyDictionary.h"
#include "game/timers/TimerMgr.h"
#include "game/timers/TimerRunCode.h"

namespace hl {
namespace {

struct TimerFixture : ::testing::Test {
    TimerMgr& m = TimerMgr::Instance();
    std::map<std::string, int> fired;
    void SetUp() override { m.reset(); }
    // The stored actions point to this fixture, so a timer left in the shared manager could call
    // into a fixture that is gone.
    void TearDown() override { m.reset(); }
    std::function<void()> count(const std::string& key) {
        return [this, key] { ++fired[key]; };
    }
};

TEST_F(TimerFixture, FiresOnThePassThatReachesThePeriodAndDropsTheOvershoot) {
    struct Case {
        const char* what;
        ETimerType type;
        float period;
        std::vector<float> steps;
        std::vector<int> firedAfterEach;
        bool aliveAtEnd;
    };
    // In the overshoot row 0.9 + 0.2 = 1.1 passes the period and fires, and the count restarts at
    // 0. The next 0.9 therefore does not fire; had the spare 0.1 been kept, it would have reached
    // 1.0. The last 0.1 completes the second period.
    const Case cases[] = {
        {"one-shot fires once and goes", ETimerType::OneShot, 1.0f, {0.5f, 0.5f, 1.0f}, {0, 1, 1}, false},
        {"repeated keeps firing", ETimerType::Repeated, 1.0f, {1.0f, 1.0f, 1.0f}, {1, 2, 3}, true},
        {"three periods in one frame fire once", ETimerType::Repeated, 1.0f, {3.0f, 0.5f, 0.5f}, {1, 1, 2}, true},
        {"overshoot is not carried", ETimerType::Repeated, 1.0f, {0.9f, 0.2f, 0.9f, 0.1f}, {0, 1, 1, 2}, true},
        {"period 0 fires while paused", ETimerType::OneShot, 0.0f, {0.0f}, {1}, false},
        {"negative period fires at once", ETimerType::OneShot, -2.0f, {0.0f}, {1}, false},
        {"repeated period 0 fires every pass", ETimerType::Repeated, 0.0f, {0.0f, 0.0f, 0.0f}, {1, 2, 3}, true},
        {"paused positive period never advances", ETimerType::Repeated, 0.5f, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every row uses the key t, so a timer still alive from the row before would make AddTimer
        // fail.
        m.reset();
        fired.clear();
        ASSERT_TRUE(m.AddTimer(MyTimer("t", c.period, c.type, count("t"))));
        for (size_t i = 0; i < c.steps.size(); ++i) {
            m.Update(c.steps[i]);
            EXPECT_EQ(fired["t"], c.firedAfterEach[i]) << "after step " << i;
        }
        EXPECT_EQ(m.contains("t"), c.aliveAtEnd);
    }
}

TEST_F(TimerFixture, KeysAreUniqueAliveOrDeadUntilAPassRemovesTheDeadOne) {
    EXPECT_TRUE(m.Repeated("k", 5.0f, count("first")));
    EXPECT_FALSE(m.OneShot("k", 1.0f, count("second")));  // taken: old timer unchanged
    EXPECT_EQ(m.find("k")->time, 5.0f);
    EXPECT_EQ(m.find("k")->type, ETimerType::Repeated);

    EXPECT_TRUE(m.DeleteTimer("k"));
    EXPECT_TRUE(m.DeleteTimer("k"));                       // already dead still answers true
    EXPECT_FALSE(m.Repeated("k", 1.0f, count("second")));  // dead still holds the key
    // 100 is far past the period of 5, so only the dead mark keeps the action from running.
    m.Update(100.0f);
    EXPECT_EQ(fired["first"], 0);  // a dead timer never fires
    EXPECT_FALSE(m.contains("k"));
    EXPECT_TRUE(m.Repeated("k", 1.0f, count("second")));

    EXPECT_FALSE(m.DeleteTimer("nothing"));
}

TEST_F(TimerFixture, DeleteAllMarksEverythingAndTheNextPassEmptiesTheMap) {
    EXPECT_FALSE(m.DeleteAllTimer());
    m.Repeated("a", 1.0f, count("a"));
    m.OneShot("b", 1.0f, count("b"));
    EXPECT_TRUE(m.DeleteAllTimer());
    EXPECT_EQ(m.size(), 2u);
    // The step would complete both periods, so an empty fired shows that marked timers are passed
    // over even when they are due.
    m.Update(1.0f);
    EXPECT_EQ(m.size(), 0u);
    EXPECT_TRUE(fired.empty());
}

TEST_F(TimerFixture, ARepeatedTimerThatDeletesItselfFiresThatOnceAndIsGoneAfterThePass) {
    m.Repeated("self", 1.0f, [this] {
        ++fired["self"];
        m.DeleteTimer("self");
    });
    m.Update(1.0f);
    EXPECT_EQ(fired["self"], 1);
    EXPECT_FALSE(m.contains("self"));
    m.Update(1.0f);
    EXPECT_EQ(fired["self"], 1);
}

TEST_F(TimerFixture, ActionsMayDeleteOthers) {
    // Whether the other timer is met before or after the firing one depends
    // on the map's order; either way it is gone after at most one more pass
    // and never fires once deleted.
    m.OneShot("killer", 1.0f, [this] { m.DeleteAllTimer(); });
    m.Repeated("victim", 100.0f, count("victim"));
    m.Update(1.0f);
    m.Update(1.0f);
    EXPECT_EQ(m.size(), 0u);
    EXPECT_EQ(fired["victim"], 0);
}

TEST_F(TimerFixture, ATimerAddedFromAnActionJoinsAfterThePassAndCountsFromThen) {
    // Each flag starts as the opposite of the expected answer, so the checks also fail when the
    // action never runs.
    bool answer = false, duplicate = true, taken = true;
    m.OneShot("spawner", 1.0f, [&] {
        answer = m.OneShot("child", 1.0f, count("child"));
        duplicate = m.OneShot("child", 1.0f, count("child"));  // held keys are taken too
        taken = m.OneShot("spawner", 1.0f, count("spawner"));  // the firing one still holds its key
        // A handful more, so the map would have to grow during the walk if
        // the additions went straight in.
        for (int i = 0; i < 64; ++i) m.OneShot("extra" + std::to_string(i), 50.0f, [] {});
    });
    m.Update(1.0f);
    EXPECT_TRUE(answer);
    EXPECT_FALSE(duplicate);
    EXPECT_FALSE(taken);
    EXPECT_FALSE(m.contains("spawner"));
    ASSERT_TRUE(m.contains("child"));
    EXPECT_EQ(m.find("child")->curTime, 0.0f);  // it did not count the pass it was added in
    EXPECT_EQ(fired["child"], 0);
    m.Update(1.0f);
    EXPECT_EQ(fired["child"], 1);
    EXPECT_EQ(m.size(), 64u);
}

TEST_F(TimerFixture, ATimerAddedAndDeletedInsideOnePassIsDeadOnArrival) {
    m.OneShot("spawner", 1.0f, [&] {
        // A period of 0 fires on any pass that meets the timer alive, so a count of 0 shows that
        // it arrived dead.
        m.Repeated("child", 0.0f, count("child"));
        EXPECT_TRUE(m.DeleteTimer("child"));
    });
    m.Update(1.0f);
    m.Update(1.0f);
    EXPECT_EQ(fired["child"], 0);
    EXPECT_FALSE(m.contains("child"));
}

TEST_F(TimerFixture, AFailingActionAbandonsThePassButLosesNothing) {
    int runs = 0;
    m.OneShot("bad", 1.0f, [&] {
        ++runs;
        // Added before the throw, so the manager has to keep the additions of a pass that ends
        // early.
        m.OneShot("added", 1.0f, count("added"));
        throw std::runtime_error("boom");
    });
    EXPECT_THROW(m.Update(1.0f), std::runtime_error);
    // The addition was answered with true, so it is there.
    EXPECT_TRUE(m.contains("added"));
    // The one-shot was not marked dead: it stays armed and fires one full
    // period later.
    ASSERT_TRUE(m.contains("bad"));
    EXPECT_FALSE(m.find("bad")->isDead);
    EXPECT_THROW(m.Update(1.0f), std::runtime_error);
    EXPECT_EQ(runs, 2);
}

TEST_F(TimerFixture, TheDriverCountsScaledFrameTime) {
    registerCameraTimerStartupTypes();
    Log::setEcho(false);
    World w;
    w.makeCurrent();
    w.createObject("driver").addComponent<TimerRunCode>();
    // The period has to be positive here, because a timer with period 0 fires even on a step of 0.
    m.Repeated("ad", 1.0f, count("ad"));
    w.setTimeScale(0);
    for (int i = 0; i < 10; ++i) w.tick(0.5);
    EXPECT_EQ(fired["ad"], 0);
    w.setTimeScale(1);
    // Four ticks of 0.5 make 2.0 of game time, so the second and the fourth each complete a
    // period.
    for (int i = 0; i < 4; ++i) w.tick(0.5);
    EXPECT_EQ(fired["ad"], 2);
    Log::setEcho(true);
}

TEST(MultiKeyDictionary, ReadingCreatesAnInnerMapButContainsKeyNeverDoes) {
    MultiKeyDictionary<std::string, int, float> d;
    EXPECT_FALSE(d.ContainsKey("a", 1));
    EXPECT_EQ(d.size(), 0u);
    // The index operator adds an empty inner map for a missing outer key, so this read alone
    // brings size to 1.
    auto& inner = d["a"];
    EXPECT_TRUE(inner.empty());
    EXPECT_EQ(d.count("a"), 1u);
    EXPECT_FALSE(d.ContainsKey("a", 1));
    d["a"][1] = 2.5f;
    EXPECT_TRUE(d.ContainsKey("a", 1));
    EXPECT_FALSE(d.ContainsKey("a", 2));
    EXPECT_FALSE(d.ContainsKey("b", 1));
    // The question about b added nothing, so a is still the one outer key.
    EXPECT_EQ(d.size(), 1u);
}

}  // namespace
}  // namespace hl
