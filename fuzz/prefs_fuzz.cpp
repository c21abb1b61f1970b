// prefs.db is a file on the player's disk: a crash, a full disk or a hand
// edit can leave any bytes in it. Opening must never crash or throw; the
// game then reads and writes as usual, and a value written to a store that
// has a file is there again when the store is reopened.
#include <sqlite3.h>

#include <unistd.h>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/PrefsStore.h"

namespace fs = std::filesystem;

namespace {

fs::path& folder() {
    static fs::path f;
    return f;
}

void emptyFolder() {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder(), ec)) fs::remove_all(entry.path(), ec);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    hl::Log::setEcho(false);
    folder() = fs::temp_directory_path() / ("haulage-prefs-fuzz-" + std::to_string(getpid()));
    fs::create_directories(folder());
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(folder(), ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    hl::Log::clear();
    emptyFolder();
    {
        std::ofstream out(folder() / hl::PrefsStore::kFileName, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }

    hl::Prefs::open(folder().string());
    // Whatever the file held reads as some value or as absent.
    (void)hl::Prefs::getInt("Gold");
    (void)hl::Prefs::getString("UserName");
    (void)hl::Prefs::hasKey("Gold");
    hl::Prefs::setInt("Gold", 1234);
    hl::Prefs::setString("UserName", "driver");
    if (hl::Prefs::getInt("Gold") != 1234 || hl::Prefs::getString("UserName") != "driver") std::abort();
    const bool onDisk = !hl::Prefs::storePath().empty();
    hl::Prefs::close();

    if (onDisk) {
        // What was saved is there after a restart.
        hl::Prefs::open(folder().string());
        if (hl::Prefs::getInt("Gold") != 1234 || hl::Prefs::getString("UserName") != "driver") std::abort();
        const std::string path = hl::Prefs::storePath();
        hl::Prefs::close();
        // And in one row per key, whatever type the file gave the old key:
        // a second row is a write that a later open may not read.
        if (!path.empty()) {
            sqlite3* db = nullptr;
            sqlite3_stmt* count = nullptr;
            if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
                sqlite3_prepare_v2(db, "SELECT count(*) FROM prefs WHERE CAST(key AS TEXT) IN ('Gold', 'UserName')", -1,
                                   &count, nullptr) == SQLITE_OK &&
                sqlite3_step(count) == SQLITE_ROW && sqlite3_column_int(count, 0) != 2)
                std::abort();
            sqlite3_finalize(count);
            sqlite3_close(db);
        }
    }
    return 0;
}
