#include "engine/prefs/PrefsStore.h"

#include <sqlite3.h>

#include <climits>
#include <ctime>
#include <filesystem>
#include <system_error>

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
static_assert(std::size(kMigrations) == PrefsStore::kSchemaVersion,
              "one migration step per schema version");

const char* const kUpsertInt =
    "INSERT INTO prefs(key, kind, value) VALUES(?1, 'int', ?2) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
const char* const kUpsertString =
    "INSERT INTO prefs(key, kind, value) VALUES(?1, 'string', ?2) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";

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
    Outcome first = store->attach(path);
    if (first.fault == Fault::None) return store;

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
        Log::write("Preferences store " + path + " is unreadable (" + first.reason +
                   ") and cannot be moved aside (" + why + ")" + memoryOnly);
        return store;
    }
    Outcome fresh = store->attach(path);
    if (fresh.fault != Fault::None) {
        Log::write("Preferences store " + path + " is unreadable (" + first.reason + "), moved aside to " +
                   aside + "; a fresh store cannot be started (" + fresh.reason + ")" + memoryOnly);
        return store;
    }
    Log::write("Preferences store " + path + " is unreadable (" + first.reason + "); moved aside to " +
               aside + " and started fresh");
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
    int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) return fail(rc, "open");
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // Until the file has passed its check, closing must not checkpoint the WAL
    // into it: a broken store is moved aside exactly as it was found.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    {
        sqlite3_stmt* raw = nullptr;
        rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &raw, nullptr);
        Statement check(raw);
        if (rc != SQLITE_OK) return fail(rc, "check");
        std::string verdict;
        while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(raw, 0);
            if (verdict.empty() && text) verdict = reinterpret_cast<const char*>(text);
        }
        if (rc != SQLITE_DONE) return fail(rc, "check");
        if (verdict != "ok") {
            check.reset();
            Outcome out = fail(SQLITE_CORRUPT, "check");
            out.reason = "check: " + verdict;
            return out;
        }
    }

    // Migrate forward inside one write transaction, reading the version in it
    // so two processes opening at once do not both run a step.
    if ((rc = exec(db_, "BEGIN IMMEDIATE")) != SQLITE_OK) return fail(rc, "migrate");
    int version = 0;
    {
        sqlite3_stmt* raw = nullptr;
        rc = sqlite3_prepare_v2(db_, "PRAGMA user_version", -1, &raw, nullptr);
        Statement get(raw);
        if (rc != SQLITE_OK || (rc = sqlite3_step(raw)) != SQLITE_ROW) return fail(rc, "version");
        version = sqlite3_column_int(raw, 0);
    }
    // A store from a newer build is used as long as our statements still fit
    // it (prepare below tells); it is never migrated backwards.
    for (int v = version; v >= 0 && v < kSchemaVersion; ++v)
        if ((rc = exec(db_, kMigrations[v])) != SQLITE_OK) return fail(rc, "migrate");
    if (version < kSchemaVersion) {
        std::string set = "PRAGMA user_version=" + std::to_string(kSchemaVersion);
        if ((rc = exec(db_, set.c_str())) != SQLITE_OK) return fail(rc, "migrate");
    }
    if ((rc = exec(db_, "COMMIT")) != SQLITE_OK) return fail(rc, "migrate");

    // Only now, with a file known to be ours, change how it is journalled:
    // a foreign or broken file is moved aside byte for byte as it was found.
    {
        sqlite3_stmt* raw = nullptr;
        rc = sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &raw, nullptr);
        Statement mode(raw);
        if (rc != SQLITE_OK) return fail(rc, "journal");
        rc = sqlite3_step(raw);
        if (rc != SQLITE_ROW) return fail(rc, "journal");
        std::string got = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
        if (got != "wal") {
            // The file system cannot share memory between connections: the
            // file is fine, this machine is not.
            mode.reset();
            Outcome out = fail(SQLITE_IOERR, "journal");
            out.reason = "journal: stays " + got;
            return out;
        }
    }
    if ((rc = exec(db_, "PRAGMA synchronous=NORMAL")) != SQLITE_OK) return fail(rc, "synchronous");

    Outcome out;
    if ((out = prepare(upsertInt_, kUpsertInt)).fault != Fault::None) return out;
    if ((out = prepare(upsertString_, kUpsertString)).fault != Fault::None) return out;
    if ((out = prepare(deleteAll_, "DELETE FROM prefs")).fault != Fault::None) return out;
    if ((out = loadRows()).fault != Fault::None) return out;

    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return {};
}

PrefsStore::Outcome PrefsStore::loadRows() {
    values_.clear();
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM prefs", -1, &raw, nullptr);
    Statement select(raw);
    if (rc != SQLITE_OK) return fail(rc, "load");
    int skipped = 0;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        auto text = [raw](int column) {
            const char* p = reinterpret_cast<const char*>(sqlite3_column_text(raw, column));
            return std::string(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(raw, column)));
        };
        std::string key = text(0), kind = text(1);
        if (kind == "int" && sqlite3_column_type(raw, 2) == SQLITE_INTEGER) {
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
        ++skipped;
    }
    if (rc != SQLITE_DONE) {
        select.reset();
        values_.clear();
        return fail(rc, "load");
    }
    if (skipped)
        Log::write("Preferences store " + path_ + ": " + std::to_string(skipped) +
                   " row(s) of an unknown kind read as absent");
    return {};
}

bool PrefsStore::loadReadOnly(const std::string& path) {
    detach();
    path_ = path;
    int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    bool loaded = rc == SQLITE_OK && loadRows().fault == Fault::None;
    // The map is all this run uses; the file is left as it was.
    if (db_) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    detach();
    if (!loaded) values_.clear();
    return loaded;
}

void PrefsStore::detach() {
    upsertInt_.reset();
    upsertString_.reset();
    deleteAll_.reset();
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    path_.clear();
}

void PrefsStore::commit(sqlite3_stmt* statement, const std::string& key) {
    int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (rc != SQLITE_DONE)
        Log::write("Preferences: \"" + key.substr(0, 64) + "\" could not be saved (" + sqlite3_errmsg(db_) +
                   "); it holds its new value for this run only");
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
        int rc = sqlite3_step(deleteAll_.get());
        sqlite3_reset(deleteAll_.get());
        if (rc != SQLITE_DONE)
            Log::write(std::string("Preferences: the reset could not be saved (") + sqlite3_errmsg(db_) + ")");
    }
    values_.clear();
}

}  // namespace hl
