#include "engine/prefs/PrefsStore.h"

#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <random>
#include <system_error>
#include <vector>

#include "engine/core/Log.h"

namespace hl {
namespace fs = std::filesystem;

namespace {

// Each entry brings a store from version i to i + 1. A store written by an
// older build runs the steps it lacks, in one transaction, and keeps its rows.
const char* const kMigrations[] = {
    // 0 -> 1: one row per key with its kind ('int' or 'string').
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value NOT NULL) "
    "WITHOUT ROWID",
};
static_assert(std::size(kMigrations) == PrefsStore::kSchemaVersion, "one migration step per schema version");

const char* const kUpsertInt =
    "INSERT INTO prefs(key, kind, value) VALUES(?1, 'int', ?2) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
const char* const kUpsertString =
    "INSERT INTO prefs(key, kind, value) VALUES(?1, 'string', ?2) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";

const char* const kSelectRows = "SELECT key, kind, value FROM prefs";
const char* const kUpsertMarker =
    "INSERT INTO prefs(key, kind, value) VALUES(?1, 'marker', ?2) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
const char* const kSelectMarker = "SELECT value FROM prefs WHERE key = ?1 AND kind = 'marker'";
const char* const kDeleteAll = "DELETE FROM prefs WHERE key IS NOT ?1";

// The marker's key: no key the game builds starts with a zero byte.
const std::string kMarkerKey("\0journal", 8);

// Another build of the game may hold the file for a moment.
constexpr int kBusyTimeoutMs = 2000;

// Binds bytes as text. A size SQLite's int cannot carry is refused here rather
// than cast to a negative length (which would read up to the next zero byte).
int bindText(sqlite3_stmt* s, int index, const std::string& text) {
    if (text.size() > static_cast<size_t>(INT_MAX)) return SQLITE_TOOBIG;
    return sqlite3_bind_text(s, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

// Runs one statement of fixed text that returns no rows worth keeping.
int exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// Runs one statement of fixed text to its end and gives the first column of
// its first row as text ("" when it yields no row). SQLITE_OK once it is done.
int queryFirst(sqlite3* db, const char* sql, std::string& first) {
    first.clear();
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    if (rc == SQLITE_OK) {
        for (bool seen = false; (rc = sqlite3_step(s)) == SQLITE_ROW; seen = true) {
            if (seen) continue;
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            if (text) first.assign(text, static_cast<size_t>(sqlite3_column_bytes(s, 0)));
        }
    }
    sqlite3_finalize(s);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string newToken() {
    std::random_device source;
    char text[24];
    std::snprintf(text, sizeof text, "%08x%08x", source(), source());
    return text;
}

// "parent token" -> the two tokens.
void splitMarker(const std::string& value, std::string& parent, std::string& token) {
    size_t space = value.find(' ');
    parent = space == std::string::npos ? "" : value.substr(0, space);
    token = space == std::string::npos ? value : value.substr(space + 1);
}

// Percent-escapes a path for a file: URI.
std::string fileUri(const std::string& path) {
    std::string uri = "file:";
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            uri += hex;
        }
    }
    return uri;
}

// The marker token of the file alone, read without its journal (immutable:
// no lock, no -shm, nothing replayed); "" when it has none or cannot tell.
std::string fileMarkerToken(const std::string& path) {
    sqlite3* db = nullptr;
    std::string token;
    if (sqlite3_open_v2((fileUri(path) + "?immutable=1").c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                        nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, kSelectMarker, -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_bind_text(s, 1, kMarkerKey.data(), static_cast<int>(kMarkerKey.size()), SQLITE_STATIC) ==
                SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW) {
            std::string parent;
            const char* v = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            splitMarker(v ? v : "", parent, token);
        }
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return token;
}

bool nonEmptyFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec) && fs::file_size(path, ec) > 0 && !ec;
}

std::string timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}

bool present(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

// Renames the store and its -wal/-shm beside it; returns the new name of the
// store, or "" (with the reason) when it could not be moved. A -wal left
// behind must not survive: SQLite would replay it into the fresh file.
std::string moveAside(const std::string& path, std::string& reason) {
    std::string stem = path + ".broken-" + timestamp();
    std::string aside = stem;
    for (int n = 2; present(aside) || present(aside + "-wal"); ++n) aside = stem + "-" + std::to_string(n);
    std::error_code ec;
    fs::rename(path, aside, ec);
    if (ec) {
        reason = ec.message();
        return "";
    }
    for (const char* suffix : {"-wal", "-shm"}) {
        if (!present(path + suffix)) continue;
        fs::rename(path + suffix, aside + suffix, ec);
        if (ec) fs::remove(path + suffix, ec);
        if (ec) {
            reason = std::string("cannot clear ") + suffix + ": " + ec.message();
            return "";
        }
    }
    return aside;
}

}  // namespace

void PrefsStore::StatementDeleter::operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }

PrefsStore::PrefsStore() = default;

PrefsStore::~PrefsStore() { detach(); }

std::unique_ptr<PrefsStore> PrefsStore::openFolder(const std::string& folder) {
    auto store = std::make_unique<PrefsStore>();
    const std::string memoryOnly = "; this run keeps its saved values in memory only";
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        Log::write("Preferences folder " + folder + " cannot be created (" + ec.message() + ")" + memoryOnly);
        return store;
    }
    const std::string path = (fs::path(folder) / kFileName).string();
    // SQLite would wait for ever reading a FIFO (or a device) put in its place.
    if (fs::file_status st = fs::status(path, ec);
        !ec && (fs::is_fifo(st) || fs::is_character_file(st) || fs::is_block_file(st) || fs::is_socket(st))) {
        Log::write("Preferences store " + path + " is not a regular file; it is left as it is" + memoryOnly);
        return store;
    }
    // A folder (or file) we may not write is the machine's doing: SQLite would
    // open the file read-only and then fail for want of a -shm, which looks
    // like a broken file.
    Outcome first;
    if (access(folder.c_str(), W_OK) != 0 || (present(path) && access(path.c_str(), W_OK) != 0)) {
        first.fault = Fault::Environment;
        first.reason = std::string("open: ") + std::strerror(errno);
    } else {
        first = store->attach(path);
    }
    if (first.fault == Fault::None) return store;

    if (first.fault == Fault::Journal) {
        // Keep both as found, then go on from a copy of the file alone.
        std::string why;
        std::string aside = moveAside(path, why);
        if (!aside.empty()) fs::copy_file(aside, path, ec);
        if (aside.empty() || ec) {
            Log::write("Preferences store " + path + ": " + first.reason + ", and it cannot be set aside (" +
                       (aside.empty() ? why : ec.message()) + ")" + memoryOnly);
            return store;
        }
        const std::string journalWhy = first.reason;
        first = store->attach(path);
        if (first.fault == Fault::None) {
            Log::write("Preferences store " + path + ": its journal does not belong to it (" + journalWhy +
                       "); both are kept as " + aside + " and " + aside +
                       "-wal, and the store goes on from its own file");
            return store;
        }
    }

    if (first.fault == Fault::Environment) {
        // The file may be fine (the disk is full, the folder read-only): leave
        // it for the next launch, and play this run on what it holds.
        bool loaded = store->loadReadOnly(path);
        Log::write("Preferences store " + path + " cannot be written (" + first.reason + ")" +
                   (loaded ? "; its values are read" : "") + memoryOnly);
        return store;
    }

    std::string why;
    std::string aside = moveAside(path, why);
    if (aside.empty()) {
        Log::write("Preferences store " + path + " is unreadable (" + first.reason + ") and cannot be moved aside (" +
                   why + ")" + memoryOnly);
        return store;
    }
    Outcome fresh = store->attach(path);
    if (fresh.fault != Fault::None) {
        Log::write("Preferences store " + path + " is unreadable (" + first.reason + "), moved aside to " + aside +
                   "; a fresh store cannot be started (" + fresh.reason + ")" + memoryOnly);
        return store;
    }
    Log::write("Preferences store " + path + " is unreadable (" + first.reason + "); moved aside to " + aside +
               " and started fresh");
    return store;
}

PrefsStore::Outcome PrefsStore::fail(int rc, const std::string& what) {
    Outcome out;
    out.reason = what + ": " + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
    switch (rc & 0xff) {
        // The machine's trouble, not the file's: moving the file would lose
        // nothing but would start the player over for no reason.
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_NOMEM:
        case SQLITE_FULL:
        case SQLITE_IOERR:
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_INTERRUPT:
        case SQLITE_PROTOCOL:
            out.fault = Fault::Environment;
            break;
        case SQLITE_CANTOPEN:
            // A file that is there but cannot be opened (a folder in its place,
            // no permission) is the file's fault; a folder we may not create
            // in is the machine's.
            out.fault = present(path_) ? Fault::Content : Fault::Environment;
            break;
        default:
            out.fault = Fault::Content;
    }
    detach();
    return out;
}

PrefsStore::Outcome PrefsStore::prepare(Statement& out, const char* sql) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr);
    out.reset(s);
    if (rc != SQLITE_OK) return fail(rc, "prepare");
    return {};
}

PrefsStore::Outcome PrefsStore::attach(const std::string& path) {
    detach();
    path_ = path;
    // Before SQLite replays a journal over the file, learn what the file
    // alone says it holds.
    const std::string fileToken = nonEmptyFile(path + "-wal") ? fileMarkerToken(path) : "";
    int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) return fail(rc, "open");
    if (sqlite3_db_readonly(db_, "main") == 1) {
        Outcome out = fail(SQLITE_READONLY, "open");
        out.reason = "open: the file is read-only";
        return out;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // Until the file has passed its check, closing must not checkpoint the WAL
    // into it: a broken store is moved aside exactly as it was found.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    Outcome out;
    if (!fileToken.empty() && (out = checkJournal(fileToken)).fault != Fault::None) return out;

    // The full check also walks the key index in order, which the quick one
    // skips: rows out of key order hide a key from the upsert, which then
    // adds a second row. Pages that read fine but in the wrong order are
    // rebuilt below; damaged pages are the file's end.
    std::string verdict, damage;
    if ((rc = queryFirst(db_, "PRAGMA integrity_check", verdict)) != SQLITE_OK) return fail(rc, "check");
    if (verdict != "ok") {
        damage = verdict;
        if ((rc = queryFirst(db_, "PRAGMA quick_check", verdict)) != SQLITE_OK) return fail(rc, "check");
        if (verdict != "ok") {
            Outcome damaged = fail(SQLITE_CORRUPT, "check");
            damaged.reason = "check: " + verdict;
            return damaged;
        }
    }

    // Our statements must fit a table that is there before anything in the
    // file changes: a foreign store is moved aside byte for byte as found.
    std::string ours;
    if ((rc = queryFirst(db_, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'", ours)) !=
        SQLITE_OK)
        return fail(rc, "check");
    if (ours != "0" && (out = prepareStatements()).fault != Fault::None) return out;

    // Migrate forward inside one write transaction, reading the version in it
    // so two processes opening at once do not both run a step.
    if ((rc = exec(db_, "BEGIN IMMEDIATE")) != SQLITE_OK) return fail(rc, "migrate");
    std::string version;
    if ((rc = queryFirst(db_, "PRAGMA user_version", version)) != SQLITE_OK || version.empty())
        return fail(rc, "version");
    // A store from a newer build is used as long as our statements still fit
    // it (prepare below tells); it is never migrated backwards.
    const int from = std::atoi(version.c_str());
    for (int v = from; v >= 0 && v < kSchemaVersion; ++v)
        if ((rc = exec(db_, kMigrations[v])) != SQLITE_OK) return fail(rc, "migrate");
    if (from < kSchemaVersion) {
        std::string set = "PRAGMA user_version=" + std::to_string(kSchemaVersion);
        if ((rc = exec(db_, set.c_str())) != SQLITE_OK) return fail(rc, "migrate");
    }
    if ((rc = exec(db_, "COMMIT")) != SQLITE_OK) return fail(rc, "migrate");

    // Only now, with a file known to be ours, change how it is journalled.
    std::string mode;
    if ((rc = queryFirst(db_, "PRAGMA journal_mode=WAL", mode)) != SQLITE_OK) return fail(rc, "journal");
    if (mode != "wal") {
        // The file system cannot share memory between connections: the
        // file is fine, this machine is not.
        Outcome unshared = fail(SQLITE_IOERR, "journal");
        unshared.reason = "journal: stays " + mode;
        return unshared;
    }
    if ((rc = exec(db_, "PRAGMA synchronous=NORMAL")) != SQLITE_OK) return fail(rc, "synchronous");
    // A hook of our own replaces the automatic checkpoint, which ran inside
    // every thousandth write and held it for milliseconds.
    sqlite3_wal_hook(
        db_,
        [](void* self, sqlite3*, const char*, int frames) {
            static_cast<PrefsStore*>(self)->journalFrames_ = frames;
            return SQLITE_OK;
        },
        this);

    if (!selectRows_ && (out = prepareStatements()).fault != Fault::None) return out;
    LoadStats loaded;
    if ((out = loadRows(loaded)).fault != Fault::None) return out;
    if (!damage.empty() || loaded.shadowing) {
        // Every row still reads: write them back in key order, one per key.
        std::string why = !damage.empty() ? "its key index is out of order (" + damage + ")"
                                          : std::to_string(loaded.shadowing) + " row(s) shadow a key";
        if ((out = rebuildRows()).fault != Fault::None) return out;
        if ((rc = queryFirst(db_, "PRAGMA integrity_check", verdict)) != SQLITE_OK) return fail(rc, "check");
        if (verdict != "ok") {
            Outcome bad = fail(SQLITE_CORRUPT, "check");
            bad.reason = "check after rebuilding its rows: " + verdict;
            return bad;
        }
        if ((out = loadRows(loaded)).fault != Fault::None) return out;
        Log::write("Preferences store " + path_ + ": " + why + "; its rows were rebuilt, one per key");
    }
    if (loaded.skipped)
        Log::write("Preferences store " + path_ + ": " + std::to_string(loaded.skipped) +
                   " row(s) of an unknown kind read as absent");

    // Start the run with an empty journal: the loading screen is the time.
    // The marker is also the first real write: a file SQLite only lets us
    // read (its header names a newer format) says so here, not at the first
    // save, and the run plays on its values in memory.
    if ((rc = foldJournal()) != SQLITE_OK) return fail(rc, "write");
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    ready_ = true;
    return {};
}

// The journal was begun on the file's state when its marker names the
// file's token as its parent, or holds that very token (the journal was
// being folded in when the game stopped, or its commits never reached the
// marker). A journal of another store, of an older or newer state of this
// one, or of another database altogether shows another marker or none.
PrefsStore::Outcome PrefsStore::checkJournal(const std::string& fileToken) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db_, kSelectMarker, -1, &raw, nullptr);
    Statement select(raw);
    if (rc == SQLITE_OK) rc = bindText(raw, 1, kMarkerKey);
    std::string parent, token;
    if (rc == SQLITE_OK && (rc = sqlite3_step(raw)) == SQLITE_ROW) {
        const char* v = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
        splitMarker(v ? v : "", parent, token);
    }
    if (rc != SQLITE_ROW && rc != SQLITE_DONE && rc != SQLITE_OK) {
        select.reset();
        Outcome out = fail(rc, "journal");
        // Unreadable with the journal and fine without it: the journal's fault.
        if (out.fault == Fault::Content) out.fault = Fault::Journal;
        return out;
    }
    if (parent == fileToken || token == fileToken) return {};
    select.reset();
    Outcome out = fail(SQLITE_CORRUPT, "journal");
    out.fault = Fault::Journal;
    const std::string found = token.empty() ? std::string("is missing") : "names " + parent + " " + token;
    out.reason = "journal: its marker " + found + ", the file holds " + fileToken;
    return out;
}

// The first commit of an emptied journal: see markerParent_.
int PrefsStore::writeMarker() {
    std::string parent = markerToken_, token = newToken();
    sqlite3_stmt* s = upsertMarker_.get();
    const std::string value = parent + " " + token;
    int rc = bindText(s, 1, kMarkerKey);
    if (rc == SQLITE_OK) rc = bindText(s, 2, value);
    if (rc == SQLITE_OK) rc = sqlite3_step(s);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    // Without it the journal is judged against the file's last marker, which
    // it then carries unchanged: still a match.
    if (rc != SQLITE_DONE) return rc;
    markerParent_ = parent;
    markerToken_ = token;
    return SQLITE_OK;
}

PrefsStore::Outcome PrefsStore::prepareStatements() {
    Outcome out;
    if ((out = prepare(upsertInt_, kUpsertInt)).fault != Fault::None) return out;
    if ((out = prepare(upsertString_, kUpsertString)).fault != Fault::None) return out;
    if ((out = prepare(deleteAll_, kDeleteAll)).fault != Fault::None) return out;
    if ((out = prepare(upsertMarker_, kUpsertMarker)).fault != Fault::None) return out;
    return prepare(selectRows_, kSelectRows);
}

// Reads every row in file order and writes it back into an emptied table, so
// that the index is built afresh. Keys become text; where two rows carry one
// key, a row keyed by text (the only kind this game writes) beats any other,
// and among equals the later one wins, as it did when the map was loaded.
// Columns a newer build added are carried over as they are.
PrefsStore::Outcome PrefsStore::rebuildRows() {
    struct Row {
        std::string key;
        bool textKey = false;
        std::vector<sqlite3_value*> columns;
    };
    std::vector<Row> rows;
    auto release = [&rows] {
        for (Row& r : rows)
            for (sqlite3_value* v : r.columns) sqlite3_value_free(v);
        rows.clear();
    };
    int rc = exec(db_, "BEGIN IMMEDIATE");
    if (rc != SQLITE_OK) return fail(rc, "rebuild");
    std::string insert;
    int keyColumn = -1, columnCount = 0;
    {
        sqlite3_stmt* raw = nullptr;
        rc = sqlite3_prepare_v2(db_, "SELECT * FROM prefs", -1, &raw, nullptr);
        Statement all(raw);
        if (rc != SQLITE_OK) return fail(rc, "rebuild");
        columnCount = sqlite3_column_count(raw);
        std::string names, marks;
        for (int c = 0; c < columnCount; ++c) {
            std::string name = sqlite3_column_name(raw, c);
            if (sqlite3_stricmp(name.c_str(), "key") == 0) keyColumn = c;
            // Names come from the file: quoted, never spliced bare.
            std::string quoted = "\"";
            for (char ch : name) quoted += ch == '"' ? std::string("\"\"") : std::string(1, ch);
            names += (c ? ", " : "") + quoted + "\"";
            marks += (c ? ", ?" : "?") + std::to_string(c + 1);
        }
        insert = "INSERT OR REPLACE INTO prefs(" + names + ") VALUES(" + marks + ")";
        if (keyColumn < 0) return fail(SQLITE_CORRUPT, "rebuild");
        while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
            Row row;
            for (int c = 0; c < columnCount; ++c)
                if (sqlite3_value* v = sqlite3_value_dup(sqlite3_column_value(raw, c))) row.columns.push_back(v);
            if (static_cast<int>(row.columns.size()) != columnCount) {
                for (sqlite3_value* v : row.columns) sqlite3_value_free(v);
                rc = SQLITE_NOMEM;
                break;
            }
            row.textKey = sqlite3_column_type(raw, keyColumn) == SQLITE_TEXT;
            const char* k = reinterpret_cast<const char*>(sqlite3_column_text(raw, keyColumn));
            row.key.assign(k ? k : "", static_cast<size_t>(sqlite3_column_bytes(raw, keyColumn)));
            rows.push_back(std::move(row));
        }
        if (rc != SQLITE_DONE) {
            all.reset();
            release();
            return fail(rc, "rebuild");
        }
    }
    std::unordered_map<std::string, size_t> winner;
    for (size_t i = 0; i < rows.size(); ++i) {
        auto [it, fresh] = winner.try_emplace(rows[i].key, i);
        if (!fresh && (rows[i].textKey || !rows[it->second].textKey)) it->second = i;
    }
    rc = exec(db_, "DELETE FROM prefs");
    sqlite3_stmt* raw = nullptr;
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db_, insert.c_str(), -1, &raw, nullptr);
    Statement put(raw);
    for (size_t i = 0; rc == SQLITE_OK && i < rows.size(); ++i) {
        if (winner[rows[i].key] != i) continue;
        for (int c = 0; rc == SQLITE_OK && c < columnCount; ++c)
            rc = c == keyColumn ? bindText(raw, c + 1, rows[i].key)
                                : sqlite3_bind_value(raw, c + 1, rows[i].columns[static_cast<size_t>(c)]);
        if (rc == SQLITE_OK) rc = sqlite3_step(raw) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(db_);
        sqlite3_reset(raw);
    }
    put.reset();
    release();
    if (rc == SQLITE_OK) rc = exec(db_, "COMMIT");
    if (rc != SQLITE_OK) return fail(rc, "rebuild");  // closing rolls back
    return {};
}

PrefsStore::Outcome PrefsStore::loadRows(LoadStats& stats) {
    values_.clear();
    markerParent_.clear();
    markerToken_.clear();
    stats = {};
    sqlite3_stmt* raw = selectRows_.get();
    int rc;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        auto text = [raw](int column) {
            const char* p = reinterpret_cast<const char*>(sqlite3_column_text(raw, column));
            return std::string(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(raw, column)));
        };
        // Types first: reading a column as text converts it in place.
        const bool textKey = sqlite3_column_type(raw, 0) == SQLITE_TEXT;
        const bool intValue = sqlite3_column_type(raw, 2) == SQLITE_INTEGER;
        std::string key = text(0), kind = text(1);
        // Keys are text: a key stored as anything else (or twice) is a row
        // the upsert would not find, and a write would land beside it.
        if (!textKey || values_.count(key)) ++stats.shadowing;
        if (kind == "marker" && key == kMarkerKey) {
            splitMarker(text(2), markerParent_, markerToken_);
            continue;
        }
        if (kind == "int" && intValue) {
            sqlite3_int64 v = sqlite3_column_int64(raw, 2);
            if (v >= INT_MIN && v <= INT_MAX) {
                values_[key] = static_cast<int>(v);
                continue;
            }
        } else if (kind == "string") {
            values_[key] = text(2);
            continue;
        }
        // A row this build does not understand (a newer build's kind, a value
        // written by hand) stays in the file and reads as absent here.
        ++stats.skipped;
    }
    sqlite3_reset(raw);
    if (rc != SQLITE_DONE) {
        values_.clear();
        return fail(rc, "load");
    }
    return {};
}

// Reads the values of a store that must not be changed. A WAL store cannot
// be opened in place without its -shm (which a read-only folder cannot get),
// so a copy is opened in a scratch folder of its own, journal and all, with
// every check of a normal open. Without room for a copy, the file alone is
// read as it lies (immutable: no lock, no side file, the journal unread).
bool PrefsStore::loadReadOnly(const std::string& path) {
    detach();
    std::error_code ec;
    std::string scratch = (fs::temp_directory_path(ec) / "haulage-prefs-read-XXXXXX").string();
    if (!ec && mkdtemp(scratch.data())) {
        const std::string copy = (fs::path(scratch) / kFileName).string();
        bool copied = fs::copy_file(path, copy, ec) && !ec;
        if (copied && nonEmptyFile(path + "-wal")) copied = fs::copy_file(path + "-wal", copy + "-wal", ec) && !ec;
        // The copies carry the originals' modes; they are ours to open.
        for (const std::string& f : {copy, copy + "-wal"})
            if (copied && present(f)) fs::permissions(f, fs::perms::owner_read | fs::perms::owner_write, ec);
        bool loaded = false;
        if (copied) {
            PrefsStore probe;
            Outcome out = probe.attach(copy);
            if (out.fault == Fault::Journal) {
                fs::remove(copy + "-wal", ec);
                fs::remove(copy + "-shm", ec);
                out = probe.attach(copy);
            }
            if (out.fault == Fault::None) {
                values_ = std::move(probe.values_);
                loaded = true;
            }
        }
        fs::remove_all(scratch, ec);
        if (loaded) return true;
    }

    int rc = sqlite3_open_v2((fileUri(path) + "?immutable=1").c_str(), &db_,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    LoadStats stats;
    bool loaded = rc == SQLITE_OK && prepare(selectRows_, kSelectRows).fault == Fault::None &&
                  loadRows(stats).fault == Fault::None;
    detach();
    if (!loaded) values_.clear();
    return loaded;
}

void PrefsStore::detach() {
    // Fold the journal and start the next one with a new marker, so that a
    // copy of this run's journal put back beside the file later is seen as
    // stale. (Closing then finds the journal holding only that marker.)
    if (ready_) checkpoint();
    ready_ = false;
    upsertInt_.reset();
    upsertString_.reset();
    deleteAll_.reset();
    selectRows_.reset();
    upsertMarker_.reset();
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    path_.clear();
    journalFrames_ = 0;
}

void PrefsStore::commit(sqlite3_stmt* statement, const std::string& key) {
    int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (rc != SQLITE_DONE)
        Log::write("Preferences: \"" + key.substr(0, 64) + "\" could not be saved (" + sqlite3_errmsg(db_) +
                   "); it holds its new value for this run only");
    else if (journalFrames_ >= kJournalCapFrames)
        checkpoint();
}

void PrefsStore::checkpoint() {
    if (ready_) foldJournal();
}

int PrefsStore::foldJournal() {
    int logFrames = 0, copied = 0;
    // Another process reading the store may keep the journal from being
    // emptied; it is tried again at the next call, and nothing is lost.
    if (sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logFrames, &copied) != SQLITE_OK)
        return SQLITE_OK;
    journalFrames_ = 0;
    return writeMarker();
}

int PrefsStore::getInt(const std::string& key, int absent) const {
    auto it = values_.find(key);
    if (it == values_.end()) return absent;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : absent;
}

std::string PrefsStore::getString(const std::string& key, const std::string& absent) const {
    auto it = values_.find(key);
    if (it == values_.end()) return absent;
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : absent;
}

PrefsKind PrefsStore::kindOf(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return PrefsKind::Absent;
    return std::holds_alternative<int>(it->second) ? PrefsKind::Int : PrefsKind::String;
}

void PrefsStore::setInt(const std::string& key, int value) {
    if (db_) {
        sqlite3_stmt* s = upsertInt_.get();
        int rc = bindText(s, 1, key);
        if (rc == SQLITE_OK) rc = sqlite3_bind_int(s, 2, value);
        if (rc == SQLITE_OK)
            commit(s, key);
        else
            Log::write("Preferences: \"" + key.substr(0, 64) + "\" could not be saved (" + sqlite3_errstr(rc) +
                       "); it holds its new value for this run only");
    }
    values_.insert_or_assign(key, value);
}

void PrefsStore::setString(const std::string& key, const std::string& value) {
    if (db_) {
        sqlite3_stmt* s = upsertString_.get();
        int rc = bindText(s, 1, key);
        if (rc == SQLITE_OK) rc = bindText(s, 2, value);
        if (rc == SQLITE_OK)
            commit(s, key);
        else
            Log::write("Preferences: \"" + key.substr(0, 64) + "\" could not be saved (" + sqlite3_errstr(rc) +
                       "); it holds its new value for this run only");
    }
    values_.insert_or_assign(key, value);
}

void PrefsStore::deleteAll() {
    if (db_) {
        int rc = bindText(deleteAll_.get(), 1, kMarkerKey);  // the marker is the store's, not a saved value
        if (rc == SQLITE_OK) rc = sqlite3_step(deleteAll_.get());
        sqlite3_reset(deleteAll_.get());
        if (rc != SQLITE_DONE)
            Log::write(std::string("Preferences: the reset could not be saved (") + sqlite3_errmsg(db_) + ")");
    }
    values_.clear();
}

}  // namespace hl
