/*
 * Checks the sign-in and achievement service that belongs to a World. Requests are queued with a
 * callback, and a later world.tick hands out the answers, so the cases configure the service, make
 * requests, tick, and only then look at the results. Callbacks may belong to an object, may make
 * new requests and may throw, and the cases pin down what each of these does to the queue.
 */
#include "services/AchievementService.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace hl {
namespace {

struct AchievementServiceTest : ::testing::Test {
    void SetUp() override { Log::setEcho(false); }
    World world;
    AchievementService& service() { return world.system<AchievementService>(); }
    void configure(bool signedIn, const std::string& name, bool succeeds) {
        ServiceSettings s;
        s.signedIn = signedIn;
        s.userName = name;
        s.signInSucceeds = succeeds;
        service().configure(s);
    }
};

TEST_F(AchievementServiceTest, SignInAnswersOnALaterFrameWithTheOutcome) {
    struct Case {
        const char* what;
        // signedIn is the state before the request and succeeds the outcome a sign-in would have;
        // the third row shows that a player already signed in gets true even when succeeds is
        // false.
        bool signedIn, succeeds;
        bool expectOk;
        const char* expectName;
    } cases[] = {
        {"signed out, sign-in fails", false, false, false, ""},
        {"signed out, sign-in succeeds", false, true, true, "Rosa"},
        {"already signed in", true, false, true, "Rosa"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        configure(c.signedIn, "Rosa", c.succeeds);
        int calls = 0;
        bool got = !c.expectOk;
        service().requestSignIn([&](bool ok) {
            ++calls;
            got = ok;
        });
        EXPECT_EQ(calls, 0) << "answered inside the request";
        world.tick(0.016);
        world.tick(0.016);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(got, c.expectOk);
        // The callback's own check must agree with the flag it received.
        EXPECT_EQ(service().isSignedIn(), c.expectOk);
        // The configured name is Rosa in every row, yet it can be read only while signed in;
        // otherwise the name is empty.
        EXPECT_EQ(service().userName(), c.expectName);
    }
}

TEST_F(AchievementServiceTest, ARequestMadeInsideAnAnswerIsAnsweredOnTheNextFrame) {
    configure(false, "Rosa", false);
    int first = 0, second = 0;
    service().requestSignIn([&](bool) {
        ++first;
        // Queued while answers are being handed out, it waits for the next frame, so an answer
        // that asks again cannot keep one frame going forever.
        service().requestSignIn([&](bool) { ++second; });
    });
    world.tick(0.016);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    world.tick(0.016);
    EXPECT_EQ(second, 1);
}

TEST_F(AchievementServiceTest, AnswersToADestroyedOwnerAreDropped) {
    configure(false, "", true);
    GameObject& owner = world.createObject("profile");
    GameObject& other = world.createObject("other");
    int ownerCalls = 0, otherCalls = 0;
    service().requestSignIn([&](bool) { ++ownerCalls; }, &owner);
    service().reportProgress(
        "x", 100, [&](bool) { ++ownerCalls; }, &owner);
    service().requestSignIn([&](bool) { ++otherCalls; }, &other);
    // The owner goes before the frame that would answer, so both of its requests are dropped and
    // none stays in the queue, while the other owner still gets its answer.
    world.destroyImmediate(owner);
    world.tick(0.016);
    EXPECT_EQ(ownerCalls, 0);
    EXPECT_EQ(otherCalls, 1);
    EXPECT_EQ(service().pendingCount(), 0u);
}

TEST_F(AchievementServiceTest, AThrowingAnswerIsLoggedAndTheOthersStillArrive) {
    configure(true, "Rosa", true);
    int calls = 0;
    size_t mark = Log::mark();
    service().requestSignIn([](bool) { throw std::runtime_error("profile bar missing"); });
    service().requestSignIn([&](bool) { ++calls; });
    world.tick(0.016);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(Log::containsSince(mark, "profile bar missing"));
}

TEST_F(AchievementServiceTest, ProgressIsRecordedOnlyForASignedInPlayer) {
    struct Case {
        const char* what;
        bool signedIn;
        std::string id;
        double percent;
        bool expectOk;
        double expectProgress;
    } cases[] = {
        {"signed out", false, "secured", 100, false, 0},
        {"signed in", true, "secured", 100, true, 100},
        {"over the top is clamped", true, "secured", 250, true, 100},
        {"empty id", true, "", 100, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row has a World of its own: recorded progress never goes down, so in a shared one
        // the 100 of the second row would hide a failure in the third.
        World fresh;
        auto& s = fresh.system<AchievementService>();
        ServiceSettings settings;
        settings.signedIn = c.signedIn;
        s.configure(settings);
        int calls = 0;
        bool got = !c.expectOk;
        s.reportProgress(c.id, c.percent, [&](bool ok) {
            ++calls;
            got = ok;
        });
        EXPECT_EQ(calls, 0);
        fresh.tick(0.016);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(got, c.expectOk);
        EXPECT_DOUBLE_EQ(s.progress(c.id), c.expectProgress);
    }
}

TEST_F(AchievementServiceTest, ProgressNeverGoesDown) {
    configure(true, "Rosa", true);
    service().reportProgress("secured", 80, nullptr);
    // Lower than the 80 reported before it, so it must not replace that value. The null callback
    // means no answer is wanted.
    service().reportProgress("secured", 30, nullptr);
    world.tick(0.016);
    EXPECT_DOUBLE_EQ(service().progress("secured"), 80);
}

TEST_F(AchievementServiceTest, TheListOpensOnlyForASignedInPlayer) {
    int opened = 0;
    service().setListOpener([&] { ++opened; });
    configure(false, "", false);
    service().showAchievements();
    EXPECT_EQ(opened, 0);
    configure(true, "Rosa", true);
    service().showAchievements();
    EXPECT_EQ(opened, 1);
    // The refused call made while signed out is not counted, so this is 1 and not 2.
    EXPECT_EQ(service().listOpenCount(), 1);
}

TEST_F(AchievementServiceTest, NewServicesStartFromTheInstalledSettings) {
    ServiceSettings s;
    s.signedIn = true;
    s.userName = "Installed";
    ServiceSettings::install(s);
    World w;
    EXPECT_TRUE(w.system<AchievementService>().isSignedIn());
    EXPECT_EQ(w.system<AchievementService>().userName(), "Installed");
    // The installed settings are shared by the process; the defaults go back so that later cases
    // do not begin signed in, and a World made after that shows it.
    ServiceSettings::install(ServiceSettings{});
    World safe;
    EXPECT_FALSE(safe.system<AchievementService>().isSignedIn());
    EXPECT_EQ(safe.system<AchievementService>().userName(), "");
}

}  // namespace
}  // namespace hl
