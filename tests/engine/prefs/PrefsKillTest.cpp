#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "tests/engine/prefs/PrefsFixture.h"

namespace hl::testing {
namespace {

std::string key(int round, const char* what, int i) {
    std::string k = std::to_string(round);
    k.append(".").append(what).append(std::to_string(i));
    return k;
}
std::string intKey(int round, int i) { return key(round, "job", i); }
std::string textKey(int round, int i) { return key(round, "name", i); }
std::string text(int i) {
    std::string t = "司机 ";
    t.append(std::to_string(i)).append(static_cast<size_t>(i % 50), '.');
    return t;
}

// The child plays a game that saves as fast as it can and tells the parent,
// after each write call returned, which index is saved. It never stops on
// its own: it ends by SIGKILL (or by a broken pipe if the parent is gone).
[[noreturn]] void saveUntilKilled(const std::string& folder, int round, int ackFd) {
    Prefs::open(folder);
    for (int i = 0; i < 1000000; ++i) {
        Prefs::setInt(intKey(round, i), i);
        Prefs::setString(textKey(round, i), text(i));
        Prefs::setInt("MyMoney", i);  // one key replaced over and over
        if (i % 2)
            Prefs::setString("swap", "odd");  // and one that changes kind
        else
            Prefs::setInt("swap", i);
        // Scene changes fold the journal into the file: kills land in those too.
        if (i % 5 == 4) Prefs::checkpoint();
        if (write(ackFd, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(2);
    }
    _exit(0);
}

using PrefsKill = PrefsFixture;

TEST_F(PrefsKill, AcknowledgedWritesSurviveSigkillAtRandomMoments) {
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    constexpr int kRounds = 30;
    std::vector<int> lastAcked;  // per round, -1 when nothing was acknowledged

    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            saveUntilKilled(dir.string(), round, fds[1]);
        }
        close(fds[1]);

        // Kill after a random number of acknowledged saves (none at all in
        // some rounds: the kill lands in open) plus a random few microseconds,
        // so it falls anywhere inside a commit.
        const int waitFor = std::uniform_int_distribution<int>(-1, 120)(rng);
        int last = -1, got = 0;
        while (last < waitFor && read(fds[0], &got, sizeof got) == static_cast<ssize_t>(sizeof got)) last = got;
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 400)(rng)));
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended on its own";
        // Acknowledgements already in the pipe were sent after their writes returned.
        while (read(fds[0], &got, sizeof got) == static_cast<ssize_t>(sizeof got)) last = got;
        close(fds[0]);
        lastAcked.push_back(last);

        size_t mark = Log::mark();
        reopen();
        ASSERT_EQ(Prefs::storePath(), dbFile().string());
        ASSERT_TRUE(logSince(mark).empty()) << logSince(mark)[0];
        for (int r = 0; r <= round; ++r) {
            for (int i = 0; i <= lastAcked[r]; ++i) {
                ASSERT_EQ(Prefs::getInt(intKey(r, i), -1), i) << intKey(r, i);
                ASSERT_EQ(Prefs::getString(textKey(r, i)), text(i)) << textKey(r, i);
            }
        }
        if (last >= 0) {
            // The replaced key holds the acknowledged value or the one after it
            // (written, not yet acknowledged), never an older one.
            int money = Prefs::getInt("MyMoney", -1);
            EXPECT_TRUE(money == last || money == last + 1) << money << " after " << last;
            EXPECT_TRUE(Prefs::hasKey("swap"));
        }
        Prefs::close();
    }
    EXPECT_TRUE(filesStartingWith("prefs.db.broken").empty());
}

}  // namespace
}  // namespace hl::testing
