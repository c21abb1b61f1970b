#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <variant>

#include "engine/prefs/Prefs.h"

struct sqlite3;
struct sqlite3_stmt;

namespace hl {

// What Prefs stands on: every value in a map in memory, and (when the store
// has a file) every change mirrored into one row of a SQLite database before
// the call returns. Reads never touch the database.
//
// The file is a WAL-journal database with synchronous=NORMAL. A commit has
// been handed to the kernel (appended to the -wal file) when the write call
// returns, so a killed process loses nothing it was told was saved; only
// power loss can roll back the last few commits, and then to an intact
// earlier state. FULL would add an fsync to every write on the game's main
// thread (milliseconds on phone flash, a visible hitch at a delivery that
// writes half a dozen keys) to cover a case the game does not ask us to.
//
// Main thread only.
class PrefsStore {
public:
    using Value = std::variant<int, std::string>;

    static constexpr const char* kFileName = "prefs.db";
    // Bump with a new step in the migration list of PrefsStore.cpp.
    static constexpr int kSchemaVersion = 1;

    // A store in memory only.
    PrefsStore();
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    // Opens (or creates) prefs.db in the folder, creating the folder. A file
    // that is unreadable as a store is moved aside (kept, never deleted) and
    // a fresh one started; when the disk cannot be used at all the store runs
    // in memory for this run and leaves the file alone. Each of these writes
    // one line to the log. Never throws.
    static std::unique_ptr<PrefsStore> openFolder(const std::string& folder);

    // The database file, or "" while the store lives in memory only.
    const std::string& path() const { return path_; }

    int getInt(const std::string& key, int absent) const;
    std::string getString(const std::string& key, const std::string& absent) const;
    bool hasKey(const std::string& key) const { return values_.count(key) != 0; }
    PrefsKind kindOf(const std::string& key) const;
    void setInt(const std::string& key, int value);
    void setString(const std::string& key, const std::string& value);
    void deleteAll();

    // Copies the journal into the store's file and empties it. Writes never
    // do this themselves (it waits on the disk for milliseconds): the engine
    // calls it where a frame may take longer, at a scene change or a pause.
    // Only a journal grown past kJournalCapFrames, with no such moment for
    // a very long time, makes a write run it. Does nothing in memory.
    void checkpoint();
    static constexpr int kJournalCapFrames = 30000;

private:
    // Journal: the -wal beside the file was written over another store, or
    // over an older state of this one; the file alone may be fine.
    enum class Fault { None, Content, Environment, Journal };
    struct Outcome {
        Fault fault = Fault::None;
        std::string reason;
    };
    struct StatementDeleter {
        void operator()(sqlite3_stmt* s) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

    struct LoadStats {
        int skipped = 0;    // rows of a kind this build does not know
        int shadowing = 0;  // rows keyed by a non-text value, or a key seen twice
    };

    Outcome attach(const std::string& path);
    Outcome fail(int rc, const std::string& what);
    Outcome prepare(Statement& out, const char* sql);
    Outcome prepareStatements();
    Outcome loadRows(LoadStats& stats);
    Outcome rebuildRows();
    Outcome checkJournal(const std::string& fileToken);
    int foldJournal();  // the marker's write result; SQLITE_OK if the journal stayed
    int writeMarker();
    bool loadReadOnly(const std::string& path);
    void detach();
    void commit(sqlite3_stmt* statement, const std::string& key);

    std::unordered_map<std::string, Value> values_;
    sqlite3* db_ = nullptr;
    std::string path_;
    bool ready_ = false;     // attached to a file that passed its checks
    int journalFrames_ = 0;  // commits' pages in the -wal since it was last emptied
    // The marker row ties a journal to the state of the file it was begun on:
    // each time the journal is emptied, its first commit records the token
    // the file holds (parent) and a new one (token).
    std::string markerParent_, markerToken_;
    Statement upsertInt_, upsertString_, deleteAll_, selectRows_, upsertMarker_;
};

}  // namespace hl
