#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/PrefsStore.h"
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
        {"卡车", 3},                                            // a key in Chinese
        {"", std::string("the empty key")},                     // the empty key is a key
        {"quote'); DROP TABLE prefs; --", std::string("'\"")},  // bound, never spliced
        {"nul", std::string("before\0after", 12)},              // bytes past a zero survive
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

TEST_P(PrefsContract, KindOfTellsWhatAKeyHolds) {
    Prefs::setInt("MyMoney", 0);
    Prefs::setString("name", "");
    Prefs::setString("Truck1", "owned");  // a key later written with the other kind
    Prefs::setInt("Truck1", 46000);
    checkNowAndAfterReopen([] {
        EXPECT_EQ(Prefs::kindOf("MyMoney"), PrefsKind::Int);
        EXPECT_EQ(Prefs::kindOf("name"), PrefsKind::String);
        EXPECT_EQ(Prefs::kindOf("Truck1"), PrefsKind::Int);
        EXPECT_EQ(Prefs::kindOf("Truck2"), PrefsKind::Absent);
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
        db,
        // The store's own row (a zero byte ahead of its key) first, its value
        // two tokens that tie the journal to the file.
        "SELECT CASE WHEN kind = 'marker' THEN 'marker' ELSE key || '=' || kind || ':' || value END "
        "FROM prefs ORDER BY key",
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
    EXPECT_EQ(rows, (std::vector<std::string>{"marker", "MyMoney=int:2", "name=string:Ana", "swap=int:3"}));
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
        // Marked with our version, so no migration step refuses it: only the
        // statements tell, and the file must not have been touched by then.
        {"someone else's table of our version",
         [](PrefsFixture& f) {
             runSql(f.dbFile(), "CREATE TABLE prefs(a INTEGER); INSERT INTO prefs VALUES(1); PRAGMA user_version=1;");
         }},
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

// Rows that hide a key from the upsert: the key stored as a blob (SQL lets
// any file hold one), or rows out of key order, which the quick check passes.
// Each is rebuilt at open with one log line; the next write replaces the one
// row of its key and is what the next launch reads.
TEST_F(PrefsFile, RowsThatShadowAKeyAreRebuiltAtOpen) {
    const std::string schema =
        "PRAGMA journal_mode=WAL;"
        "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value NOT NULL) WITHOUT ROWID;"
        "PRAGMA user_version=1;";
    struct Case {
        const char* name;
        std::string sql;        // run on a fresh file after the schema
        const char* patchFrom;  // then these bytes of the file are replaced
        const char* patchTo;
        const char* key;
        int before;  // what the key reads at open
    };
    const Case cases[] = {
        {"the key as a blob", "INSERT INTO prefs VALUES(CAST('MyMoney' AS BLOB), 'int', 100);", nullptr, nullptr,
         "MyMoney", 100},
        // The text row is the one an earlier upsert added beside the blob.
        {"the key as a blob and as text",
         "INSERT INTO prefs VALUES(CAST('MyMoney' AS BLOB), 'int', 100), ('MyMoney', 'int', 300);", nullptr, nullptr,
         "MyMoney", 300},
        {"the key as a blob of another kind",
         "INSERT INTO prefs VALUES(CAST('name' AS BLOB), 'string', 'Old'), ('MyMoney', 'int', 5);", nullptr, nullptr,
         "name", 0},
        // A newer build's column rides along through the rebuild.
        {"the key as a blob in a newer build's table",
         "ALTER TABLE prefs ADD COLUMN note TEXT; PRAGMA user_version=2;"
         "INSERT INTO prefs VALUES(CAST('MyMoney' AS BLOB), 'int', 100, 'kept');",
         nullptr, nullptr, "MyMoney", 100},
        {"rows out of key order",
         "INSERT INTO prefs VALUES('Truck0', 'int', 0), ('Truck1', 'int', 46000), ('Truck2', 'int', 9000), "
         "('Truck3', 'int', 0);",
         "Truck1", "Truck9", "Truck2", 9000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        runSql(dbFile(), schema + c.sql + "PRAGMA wal_checkpoint(TRUNCATE);");
        if (HasFatalFailure()) return;
        if (c.patchFrom) {
            std::string bytes = readFile(dbFile());
            size_t at = bytes.find(c.patchFrom);
            ASSERT_NE(at, std::string::npos);
            bytes.replace(at, std::string(c.patchTo).size(), c.patchTo);
            ASSERT_EQ(bytes.find(c.patchFrom), std::string::npos);
            writeFile(dbFile(), bytes);
        }

        size_t mark = Log::mark();
        reopen();
        auto lines = logSince(mark);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("rebuilt"), std::string::npos) << lines[0];
        EXPECT_EQ(Prefs::storePath(), dbFile().string());
        if (std::string(c.key) == "name")
            EXPECT_EQ(Prefs::getString(c.key), "Old");
        else
            EXPECT_EQ(Prefs::getInt(c.key), c.before);
        Prefs::setInt(c.key, 700);
        Prefs::close();

        mark = Log::mark();
        reopen();
        EXPECT_EQ(Prefs::getInt(c.key), 700) << "the newest write wins";
        EXPECT_TRUE(logSince(mark).empty()) << logSince(mark)[0];
        Prefs::close();
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(dbFile().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* rows = nullptr;
        sqlite3_prepare_v2(db, "SELECT typeof(key), value FROM prefs WHERE CAST(key AS TEXT) = ?1", -1, &rows, nullptr);
        sqlite3_bind_text(rows, 1, c.key, -1, SQLITE_STATIC);
        std::vector<std::string> found;
        while (sqlite3_step(rows) == SQLITE_ROW)
            found.push_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(rows, 0))) + ":" +
                            reinterpret_cast<const char*>(sqlite3_column_text(rows, 1)));
        sqlite3_finalize(rows);
        sqlite3_close(db);
        EXPECT_EQ(found, std::vector<std::string>{"text:700"}) << "one row per key";
        if (std::string(c.sql).find("note") != std::string::npos) {
            std::string note;
            sqlite3_open_v2(dbFile().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
            sqlite3_exec(
                db, "SELECT note FROM prefs WHERE key = 'MyMoney'",
                [](void* out, int, char** cols, char**) {
                    *static_cast<std::string*>(out) = cols[0] ? cols[0] : "NULL";
                    return 0;
                },
                &note, nullptr);
            sqlite3_close(db);
            EXPECT_EQ(note, "kept");
        }
        EXPECT_TRUE(filesStartingWith("prefs.db.broken").empty());
    }
}

// A -wal beside the store that was not written over it (another player's,
// another database's, or an older one of this store put back) would be
// replayed over the file and wipe its values. It is kept aside with the file,
// and the game goes on from the file's own values.
TEST_F(PrefsFile, JournalThatDoesNotBelongToTheStoreIsSetAside) {
    struct Case {
        const char* name;
        // Leaves the player's store closed with its values, and a journal of
        // the kind named beside it.
        void (*make)(PrefsFixture&, const fs::path& scratch);
    };
    auto saveGoodValues = [](PrefsFixture& f) {
        f.reopen();
        Prefs::setInt("MyMoney", 5000);
        Prefs::setString("name", "Ana");
        Prefs::close();
    };
    static decltype(saveGoodValues) save = saveGoodValues;
    const Case cases[] = {
        {"another store's journal",
         [](PrefsFixture& f, const fs::path& scratch) {
             save(f);
             // Another store, open, its writes still in its journal.
             auto other = PrefsStore::openFolder(scratch.string());
             other->setInt("MyMoney", 1);
             other->setString("name", "someone else");
             fs::copy_file(scratch / "prefs.db-wal", f.dir / "prefs.db-wal");
         }},
        {"an older journal of this store",
         [](PrefsFixture& f, const fs::path& scratch) {
             f.reopen();
             Prefs::setInt("MyMoney", 100);
             fs::copy_file(f.dir / "prefs.db-wal", scratch / "old-wal");
             Prefs::setString("name", "Ana");
             Prefs::checkpoint();  // a scene change
             Prefs::setInt("MyMoney", 5000);
             Prefs::close();
             fs::copy_file(scratch / "old-wal", f.dir / "prefs.db-wal");
         }},
        {"another database's journal",
         [](PrefsFixture& f, const fs::path& scratch) {
             save(f);
             sqlite3* db = nullptr;
             ASSERT_EQ(sqlite3_open((scratch / "other.db").c_str(), &db), SQLITE_OK);
             sqlite3_exec(db,
                          "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"
                          "CREATE TABLE scores(player TEXT, points INTEGER); INSERT INTO scores VALUES('x', 1);",
                          nullptr, nullptr, nullptr);
             fs::copy_file(scratch / "other.db-wal", f.dir / "prefs.db-wal");
             sqlite3_close(db);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        const fs::path scratch = dir / "scratch";
        fs::create_directory(scratch);
        c.make(*this, scratch);
        if (HasFatalFailure()) return;
        fs::remove_all(scratch);
        const std::string file = readFile(dbFile()), journal = readFile(dir / "prefs.db-wal");
        ASSERT_FALSE(journal.empty());

        size_t mark = Log::mark();
        reopen();
        auto lines = logSince(mark);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("journal does not belong"), std::string::npos) << lines[0];
        EXPECT_EQ(Prefs::storePath(), dbFile().string());
        EXPECT_EQ(Prefs::getInt("MyMoney"), 5000);
        EXPECT_EQ(Prefs::getString("name"), "Ana");

        auto aside = filesStartingWith("prefs.db.broken-");
        ASSERT_GE(aside.size(), 2u);  // and the -shm index SQLite made, of no worth
        EXPECT_TRUE(readFile(dir / aside[0]) == file) << "the file kept as found";
        EXPECT_TRUE(readFile(dir / (aside[0] + "-wal")) == journal) << "the journal kept as found";

        Prefs::setInt("MyMoney", 5100);
        Prefs::close();
        mark = Log::mark();
        reopen();
        EXPECT_TRUE(logSince(mark).empty()) << logSince(mark)[0];
        EXPECT_EQ(Prefs::getInt("MyMoney"), 5100);
        EXPECT_EQ(Prefs::getString("name"), "Ana");
    }
}

// A data folder the game may only read (a read-only mount, a copied save):
// the values are read, writes live in memory for the run, one line says so,
// and nothing in the folder changes, not even a -shm beside the file.
TEST_F(PrefsFile, ReadOnlyFolderIsReadAndLeftAlone) {
    struct Case {
        const char* name;
        bool journal;  // the game was killed: the values are in the -wal only
    };
    for (const Case c : {Case{"closed store", false}, Case{"store with its journal", true}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        const fs::path scratch = dir.string() + "-scratch";
        {
            auto store = PrefsStore::openFolder(scratch.string());
            store->setInt("MyMoney", 4321);
            store->setString("name", "Ana");
            fs::copy_file(scratch / "prefs.db", dbFile());
            if (c.journal) fs::copy_file(scratch / "prefs.db-wal", dir / "prefs.db-wal");
        }
        if (!c.journal) {
            fs::remove(dbFile());
            fs::copy_file(scratch / "prefs.db", dbFile());
        }
        fs::remove_all(scratch);
        ASSERT_EQ(fs::exists(dir / "prefs.db-wal"), c.journal);
        const auto before = filesStartingWith("");
        const std::string bytes = readFile(dbFile());
        for (const auto& name : before) chmod((dir / name).c_str(), 0444);
        chmod(dir.c_str(), 0555);

        // Root writes anywhere: the child plays as nobody.
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
            size_t mark = Log::mark();
            Prefs::open(dir.string());
            auto lines = logSince(mark);
            if (lines.size() != 1 || lines[0].find("its values are read") == std::string::npos) _exit(1);
            if (Prefs::getInt("MyMoney") != 4321 || Prefs::getString("name") != "Ana") _exit(2);
            if (!Prefs::storePath().empty()) _exit(3);
            Prefs::setInt("MyMoney", 5);  // kept for the run, said nothing more
            if (Prefs::getInt("MyMoney") != 5 || logSince(mark).size() != 1) _exit(4);
            Prefs::close();
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        chmod(dir.c_str(), 0700);
        ASSERT_TRUE(WIFEXITED(status));
        if (WEXITSTATUS(status) == 10) GTEST_SKIP() << "cannot drop root to test a read-only folder";
        EXPECT_EQ(WEXITSTATUS(status), 0) << "1 log, 2 values, 3 path, 4 write in memory";
        EXPECT_EQ(filesStartingWith(""), before);
        EXPECT_TRUE(readFile(dbFile()) == bytes);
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

// A header that names a newer file format lets SQLite read the file but not
// write it: found at open (not at the first save), the run plays on its
// values in memory and the file stays as it is.
TEST_F(PrefsFile, StoreOfANewerFileFormatIsReadAndLeftAlone) {
    reopen();
    Prefs::setInt("MyMoney", 4321);
    Prefs::close();
    std::string bytes = readFile(dbFile());
    bytes[18] = 3;  // the format version a writer must know
    writeFile(dbFile(), bytes);

    size_t mark = Log::mark();
    reopen();
    auto lines = logSince(mark);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("its values are read"), std::string::npos) << lines[0];
    EXPECT_EQ(Prefs::storePath(), "");
    EXPECT_EQ(Prefs::getInt("MyMoney"), 4321);
    Prefs::setInt("MyMoney", 1);
    EXPECT_EQ(logSince(mark).size(), 1u);
    Prefs::close();
    EXPECT_TRUE(readFile(dbFile()) == bytes);
    EXPECT_TRUE(filesStartingWith("prefs.db.broken").empty());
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
