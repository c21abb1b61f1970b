/*
 * Gives each test of the preferences store its own temporary folder, plus helpers to inspect or
 * damage the files in it. SetUp leaves the store in memory, so a test that wants the file calls
 * reopen, often after preparing it with writeFile or runSql. TearDown closes the store before
 * deleting the folder.
 */
#pragma once
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"

namespace hl::testing {

namespace fs = std::filesystem;

// A fresh data folder per test, removed afterwards; the store is back in
// memory before and after.
struct PrefsFixture : ::testing::Test {
    fs::path dir;

    void SetUp() override {
        Log::setEcho(false);
        Prefs::openInMemory();
        std::string pattern = (fs::temp_directory_path() / "haulage-prefs-XXXXXX").string();
        // mkdtemp overwrites the X's in place, so pattern holds the real path afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        Prefs::close();
        // With an error code, a failed removal doesn't throw out of the teardown.
        std::error_code ec;
        fs::remove_all(dir, ec);
        Log::setEcho(true);
    }

    fs::path dbFile() const { return dir / "prefs.db"; }
    void reopen() { Prefs::open(dir.string()); }

    static std::vector<std::string> logSince(size_t mark) {
        std::vector<std::string> out;
        for (const Log::Line& l : Log::since(mark)) out.push_back(l.text);
        return out;
    }
    // Files in the folder whose name starts with the prefix, sorted.
    std::vector<std::string> filesStartingWith(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir)) {
            std::string name = e.path().filename().string();
            // A search limited to position 0 matches only at the start; an empty prefix matches
            // every name.
            if (name.rfind(prefix, 0) == 0) out.push_back(name);
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    static std::string readFile(const fs::path& p) {
        // A file that cannot be opened reads as an empty string.
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void writeFile(const fs::path& p, const std::string& bytes) {
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    // Runs SQL on a file directly, as another build (or a hex editor) would.
    static void runSql(const fs::path& file, const std::string& script) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        int rc = sqlite3_exec(db, script.c_str(), nullptr, nullptr, &error);
        // Copied before sqlite3_free releases the text, for the assertion after the close.
        std::string message = error ? error : "";
        sqlite3_free(error);
        sqlite3_close(db);
        ASSERT_EQ(rc, SQLITE_OK) << message;
    }
};

}  // namespace hl::testing
