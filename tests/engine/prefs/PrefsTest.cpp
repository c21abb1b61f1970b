#include <gtest/gtest.h>
#include <stdlib.h>

#include <climits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "tests/engine/prefs/PrefsFixture.h"

namespace hl::testing {
namespace {

using Value = std::variant<int, std::string>;

// The store as the game uses it, run once in memory and once on a file (where
// every check is repeated after a reopen).
class PrefsContract : public PrefsFixture, public ::testing::WithParamInterface<bool> {
protected:
    bool onDisk() const { return GetParam(); }
    void SetUp() override {
        PrefsFixture::SetUp();
        if (onDisk()) reopen();
    }
    // Runs the checks now and, for a file, again after closing and reopening.
    template <class Check>
    void checkNowAndAfterReopen(Check check) {
        {
            SCOPED_TRACE("same run");
            check();
        }
        if (!onDisk()) return;
        Prefs::close();
        reopen();
        ASSERT_EQ(Prefs::storePath(), dbFile().string());
        SCOPED_TRACE("after reopen");
        check();
    }
};

TEST_P(PrefsContract, AbsentKeysReadAsTheirDefaults) {
    Prefs::setInt("other", 5);
    checkNowAndAfterReopen([] {
        EXPECT_FALSE(Prefs::hasKey("MyMoney"));
        EXPECT_EQ(Prefs::getInt("MyMoney"), 0);
        EXPECT_EQ(Prefs::getInt("MyMoney", 200), 200);
        EXPECT_EQ(Prefs::getString("name"), "");
        EXPECT_EQ(Prefs::getString("name", "Driver"), "Driver");
        // Keys differ by every byte: no trimming or case folding.
        EXPECT_FALSE(Prefs::hasKey("Other"));
        EXPECT_FALSE(Prefs::hasKey("other "));
    });
}

TEST_P(PrefsContract, StoredValuesReadBackExactly) {
    struct Case {
        std::string key;
        Value value;
    };
    const std::vector<Case> cases = {
        {"SpawnPoint", 0},  // a stored 0 exists
        {"MyMoney", 200},
        {"low", INT_MIN},
        {"high", INT_MAX},
        {"name", std::string("")},  // a stored empty string exists
        {"greeting", std::string("视屏激励之金币增加")},
        {"mixed", std::string("Ünïcödé ✓ 🚚 trailer")},
        {"卡车", 3},                                         // a key in Chinese
        {"", std::string("the empty key")},                 // the empty key is a key
        {"quote'); DROP TABLE prefs; --", std::string("'\"")},  // bound, never spliced
        {"nul", std::string("before\0after", 12)},          // bytes past a zero survive
        {"long", std::string(100000, 'x')},
    };
    for (const auto& c : cases) {
        if (const int* i = std::get_if<int>(&c.value))
            Prefs::setInt(c.key, *i);
        else
            Prefs::setString(c.key, std::get<std::string>(c.value));
    }
    checkNowAndAfterReopen([&] {
        for (const auto& c : cases) {
            SCOPED_TRACE("key \"" + c.key.substr(0, 40) + "\"");
            EXPECT_TRUE(Prefs::hasKey(c.key));
            if (const int* i = std::get_if<int>(&c.value)) {
                EXPECT_EQ(Prefs::getInt(c.key, 77), *i);
            } else {
                EXPECT_EQ(Prefs::getString(c.key, "absent"), std::get<std::string>(c.value));
            }
        }
    });
}

TEST_P(PrefsContract, WritingReplacesValueAndKind) {
    Prefs::setInt("MyMoney", 200);
    Prefs::setInt("MyMoney", 700);
    Prefs::setInt("swap", 5);
    Prefs::setString("swap", "five");
    Prefs::setString("back", "text");
    Prefs::setInt("back", 0);
    checkNowAndAfterReopen([] {
        EXPECT_EQ(Prefs::getInt("MyMoney"), 700);
        // The int is gone once a string was written: reading it as an int gives
        // the absent value, not a stale 5.
        EXPECT_EQ(Prefs::getString("swap"), "five");
        EXPECT_EQ(Prefs::getInt("swap", -1), -1);
        EXPECT_EQ(Prefs::getInt("back", -1), 0);
        EXPECT_EQ(Prefs::getString("back", "absent"), "absent");
        EXPECT_TRUE(Prefs::hasKey("back"));
    });
}

TEST_P(PrefsContract, DeleteAllLeavesEveryKeyAbsent) {
    Prefs::setInt("MyMoney", 900);
    Prefs::setInt("SpawnPoint", 0);
    Prefs::setString("name", "Ana");
    Prefs::deleteAll();
    Prefs::setInt("after", 1);  // the store goes on working after a reset
    checkNowAndAfterReopen([] {
        for (const char* key : {"MyMoney", "SpawnPoint", "name"}) EXPECT_FALSE(Prefs::hasKey(key)) << key;
        EXPECT_EQ(Prefs::getInt("MyMoney", 200), 200);
        EXPECT_EQ(Prefs::getInt("after"), 1);
    });
}

INSTANTIATE_TEST_SUITE_P(Store, PrefsContract, ::testing::Values(false, true),
                         [](const auto& p) { return p.param ? "OnDisk" : "InMemory"; });

using PrefsFile = PrefsFixture;

TEST_F(PrefsFile, OpenCreatesTheFolderAndCloseGoesBackToMemory) {
    fs::path nested = dir / "a" / "b";
    Prefs::setInt("before", 1);  // memory values are not carried into a file
    Prefs::open(nested.string());
    EXPECT_EQ(Prefs::storePath(), (nested / "prefs.db").string());
    EXPECT_TRUE(fs::is_regular_file(nested / "prefs.db"));
    EXPECT_FALSE(Prefs::hasKey("before"));
    Prefs::setInt("kept", 4);

    Prefs::close();
    EXPECT_EQ(Prefs::storePath(), "");
    EXPECT_FALSE(Prefs::hasKey("kept"));
    Prefs::setInt("memory", 1);  // must not reach the closed file

    Prefs::open(nested.string());
    EXPECT_EQ(Prefs::getInt("kept"), 4);
    EXPECT_FALSE(Prefs::hasKey("memory"));
}

TEST_F(PrefsFile, FileHoldsOneRowPerKeyWithItsKindAndAVersion) {
    reopen();
    Prefs::setInt("MyMoney", 1);
    Prefs::setInt("MyMoney", 2);
    Prefs::setString("name", "Ana");
    Prefs::setString("swap", "x");
    Prefs::setInt("swap", 3);
    Prefs::close();

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(dbFile().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    std::vector<std::string> rows;
    sqlite3_exec(
        db, "SELECT key || '=' || kind || ':' || value FROM prefs ORDER BY key",
        [](void* out, int, char** cols, char**) {
            static_cast<std::vector<std::string>*>(out)->push_back(cols[0]);
            return 0;
        },
        &rows, nullptr);
    int version = -1;
    sqlite3_exec(
        db, "PRAGMA user_version",
        [](void* out, int, char** cols, char**) {
            *static_cast<int*>(out) = std::atoi(cols[0]);
            return 0;
        },
        &version, nullptr);
    std::string mode;
    sqlite3_exec(
        db, "PRAGMA journal_mode",
        [](void* out, int, char** cols, char**) {
            *static_cast<std::string*>(out) = cols[0];
            return 0;
        },
        &mode, nullptr);
    sqlite3_close(db);
    EXPECT_EQ(rows, (std::vector<std::string>{"MyMoney=int:2", "name=string:Ana", "swap=int:3"}));
    EXPECT_EQ(version, 1);
    EXPECT_EQ(mode, "wal");
}

TEST_F(PrefsFile, StoreOfAnOlderOrNewerBuildOpensUnchanged) {
    // Version 1 as its build wrote it.
    runSql(dbFile(),
           "PRAGMA journal_mode=WAL;"
           "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value NOT NULL) WITHOUT ROWID;"
           "INSERT INTO prefs VALUES('MyMoney','int',1234),('name','string','Old Driver');"
           "PRAGMA user_version=1;");
    size_t mark = Log::mark();
    reopen();
    EXPECT_EQ(Prefs::storePath(), dbFile().string());
    EXPECT_EQ(Prefs::getInt("MyMoney"), 1234);
    EXPECT_EQ(Prefs::getString("name"), "Old Driver");
    EXPECT_TRUE(logSince(mark).empty());
    Prefs::close();

    // A later build added a column and a kind of its own: what this build
    // knows still reads, the rest reads as absent and stays in the file.
    runSql(dbFile(),
           "ALTER TABLE prefs ADD COLUMN note TEXT;"
           "INSERT INTO prefs(key, kind, value) VALUES('speed','float',1.5);"
           "PRAGMA user_version=7;");
    mark = Log::mark();
    reopen();
    EXPECT_EQ(Prefs::getInt("MyMoney"), 1234);
    EXPECT_FALSE(Prefs::hasKey("speed"));
    auto lines = logSince(mark);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("unknown kind"), std::string::npos) << lines[0];
    Prefs::setInt("MyMoney", 99);
    Prefs::close();
    reopen();
    EXPECT_EQ(Prefs::getInt("MyMoney"), 99);
    EXPECT_TRUE(filesStartingWith("prefs.db.broken").empty());
}

// A broken store is moved aside as it was found, the game goes on with a
// fresh one, and the next launch opens that fresh one without complaint.
TEST_F(PrefsFile, BrokenStoreIsMovedAsideAndAFreshOneStarts) {
    struct Case {
        const char* name;
        void (*make)(PrefsFixture&);
    };
    const Case cases[] = {
        {"not a database",
         [](PrefsFixture& f) {
             std::string junk;
             for (int i = 0; i < 200; ++i) junk += "this is not a database. ";
             writeFile(f.dbFile(), junk);
             writeFile(f.dir / "prefs.db-wal", "stale journal");
         }},
        {"damaged pages",
         [](PrefsFixture& f) {
             f.reopen();
             for (int i = 0; i < 400; ++i) Prefs::setString("row" + std::to_string(i), std::string(200, 'v'));
             Prefs::close();  // checkpoints every row into the main file
             std::string bytes = readFile(f.dbFile());
             ASSERT_GT(bytes.size(), 3u * 4096);
             for (size_t i = 4096; i < 3 * 4096; ++i) bytes[i] = static_cast<char>(i * 7);
             writeFile(f.dbFile(), bytes);
         }},
        {"truncated",
         [](PrefsFixture& f) {
             f.reopen();
             for (int i = 0; i < 400; ++i) Prefs::setString("row" + std::to_string(i), std::string(200, 'v'));
             Prefs::close();
             std::string bytes = readFile(f.dbFile());
             writeFile(f.dbFile(), bytes.substr(0, bytes.size() / 2));
         }},
        {"a folder in its place",
         [](PrefsFixture& f) {
             fs::create_directory(f.dbFile());
             writeFile(f.dbFile() / "inside", "x");
         }},
        {"someone else's table",
         [](PrefsFixture& f) { runSql(f.dbFile(), "CREATE TABLE prefs(a INTEGER); INSERT INTO prefs VALUES(1);"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.make(*this);
        if (HasFatalFailure()) return;
        const bool wasFolder = fs::is_directory(dbFile());
        const std::string original = wasFolder ? "" : readFile(dbFile());

        size_t mark = Log::mark();
        reopen();
        auto lines = logSince(mark);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("moved aside"), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("started fresh"), std::string::npos) << lines[0];

        auto aside = filesStartingWith("prefs.db.broken-");
        ASSERT_FALSE(aside.empty());
        EXPECT_EQ(fs::is_directory(dir / aside[0]), wasFolder);
        if (!wasFolder) {
            EXPECT_TRUE(readFile(dir / aside[0]) == original) << "kept as found";
        }
        if (std::string(c.name) == "not a database") {
            EXPECT_EQ(readFile(dir / (aside[0] + "-wal")), "stale journal");
        }

        EXPECT_EQ(Prefs::storePath(), dbFile().string());
        EXPECT_FALSE(Prefs::hasKey("row1"));
        Prefs::setInt("MyMoney", 200);
        Prefs::close();
        mark = Log::mark();
        reopen();
        EXPECT_EQ(Prefs::getInt("MyMoney"), 200);
        EXPECT_TRUE(logSince(mark).empty()) << "the fresh store opens cleanly";
        EXPECT_EQ(filesStartingWith("prefs.db.broken-").size(), aside.size());
    }
}

TEST_F(PrefsFile, EmptyFileIsAnEmptyStoreNotABrokenOne) {
    writeFile(dbFile(), "");
    size_t mark = Log::mark();
    reopen();
    EXPECT_TRUE(logSince(mark).empty());
    EXPECT_EQ(Prefs::storePath(), dbFile().string());
    Prefs::setInt("k", 1);
    Prefs::close();
    reopen();
    EXPECT_EQ(Prefs::getInt("k"), 1);
}

// When the file is fine but cannot be written now (held by another process,
// full disk), it must not be moved aside: the run plays on its values in
// memory and the next launch finds the file as it was.
TEST_F(PrefsFile, StoreHeldByAnotherProcessIsReadAndLeftAlone) {
    reopen();
    Prefs::setInt("MyMoney", 4321);
    Prefs::close();

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(dbFile().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    size_t mark = Log::mark();
    reopen();
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    auto lines = logSince(mark);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("in memory only"), std::string::npos) << lines[0];
    EXPECT_EQ(Prefs::storePath(), "");
    EXPECT_EQ(Prefs::getInt("MyMoney"), 4321);
    Prefs::setInt("MyMoney", 1);
    EXPECT_TRUE(filesStartingWith("prefs.db.broken-").empty());

    reopen();
    EXPECT_EQ(Prefs::getInt("MyMoney"), 4321);
}

// A write the file refuses is never passed off as saved: it is logged, and
// the run still sees the new value.
TEST_F(PrefsFile, WriteThatCannotBeSavedIsLoggedAndKeptForTheRun) {
    reopen();
    Prefs::setInt("MyMoney", 100);

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(dbFile().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    size_t mark = Log::mark();
    Prefs::setInt("MyMoney", 600);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    auto lines = logSince(mark);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("\"MyMoney\" could not be saved"), std::string::npos) << lines[0];
    EXPECT_EQ(Prefs::getInt("MyMoney"), 600);
    Prefs::setInt("later", 1);  // the store recovers once the file is free
    Prefs::close();
    reopen();
    EXPECT_EQ(Prefs::getInt("MyMoney"), 100);
    EXPECT_EQ(Prefs::getInt("later"), 1);
}

TEST_F(PrefsFile, FolderThatCannotBeCreatedRunsInMemory) {
    writeFile(dir / "file", "a file where the folder should be");
    size_t mark = Log::mark();
    Prefs::open((dir / "file" / "haulage").string());
    EXPECT_EQ(logSince(mark).size(), 1u);
    EXPECT_EQ(Prefs::storePath(), "");
    Prefs::setInt("k", 2);
    EXPECT_EQ(Prefs::getInt("k"), 2);
}

TEST(PrefsDefaultFolder, FollowsXdgThenHome) {
    struct Case {
        std::optional<std::string> xdg, home;
        std::string expected;
    };
    const Case cases[] = {
        {"/data/xdg", "/home/ana", "/data/xdg/haulage"},
        {std::nullopt, "/home/ana", "/home/ana/.local/share/haulage"},
        {"", "/home/ana", "/home/ana/.local/share/haulage"},
        {"relative/dir", "/home/ana", "/home/ana/.local/share/haulage"},  // relative XDG paths are ignored
    };
    auto saved = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    auto put = [](const char* name, const std::optional<std::string>& v) {
        if (v)
            setenv(name, v->c_str(), 1);
        else
            unsetenv(name);
    };
    const auto xdg = saved("XDG_DATA_HOME"), home = saved("HOME");
    for (const Case& c : cases) {
        put("XDG_DATA_HOME", c.xdg);
        put("HOME", c.home);
        EXPECT_EQ(Prefs::defaultFolder(), c.expected) << c.xdg.value_or("(unset)");
    }
    put("XDG_DATA_HOME", xdg);
    put("HOME", home);
}

}  // namespace
}  // namespace hl::testing
