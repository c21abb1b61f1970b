#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"

namespace hl {
namespace {
namespace fs = std::filesystem;

// A scratch folder on the same disk as the temp folder, removed afterwards.
struct ScratchFolder {
    fs::path path;
    ScratchFolder() {
        std::string pattern = (fs::temp_directory_path() / "haulage-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("no scratch folder");
        path = pattern;
    }
    ~ScratchFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// The keys a play session holds, so lookups run in a map of realistic size.
void fillLikeAGame() {
    for (const char* k : {"1001",     "Splashads", "MapSelected", "SpawnPoint",    "ThisTruck",   "Tutorial", "MyMoney",
                          "Truck0",   "Truck1",    "Truck2",      "Truck3",        "FreeMode",    "Preview",  "con",
                          "xpPoints", "curLvl",    "DropCount",   "DropCountCity", "SecuredDrop", "btnindex"})
        Prefs::setInt(k, 1);
    for (int i = 0; i < 20; ++i) {
        Prefs::setInt("job" + std::to_string(i), 1);
        Prefs::setInt(std::to_string(i), 1);
    }
    Prefs::setString("name", "Driver");
}

// One saved change through the store: the commit plus the map update.
void BM_PrefsSetInt(benchmark::State& state) {
    Log::setEcho(false);
    ScratchFolder folder;
    Prefs::open(folder.path.string());
    fillLikeAGame();
    const std::string key = "MyMoney";
    int gold = 0;
    for (auto _ : state) Prefs::setInt(key, ++gold);
    Prefs::close();
}
BENCHMARK(BM_PrefsSetInt);

constexpr int kWrites = 20000;

double microsecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

void reportWorstCase(benchmark::State& state, std::vector<double>& us) {
    double sum = 0;
    for (double u : us) sum += u;
    std::sort(us.begin(), us.end());
    const double n = static_cast<double>(us.size());
    state.counters["max_us"] = us.back();
    state.counters["p999_us"] = us[static_cast<size_t>(n * 0.999)];
    state.counters["p99_us"] = us[static_cast<size_t>(n * 0.99)];
    state.counters["mean_us"] = sum / n;
    state.counters["over_1ms"] = static_cast<double>(us.end() - std::upper_bound(us.begin(), us.end(), 1000.0));
}

// A frame must never wait on a save: the mean hides the one write in a
// thousand that stalls, so this times each of 20000 writes (a long session's
// worth) and reports the worst, the 99.9th percentile and the mean, in us.
// The argument is the number of writes between two scene changes, where the
// engine folds the journal into the file (0: none in the whole run); that
// fold is timed apart, as it lands in a loading frame. -1 runs the store in
// memory: the worst case there is the machine's own (a busy machine takes
// the thread off the core for milliseconds), the floor the others stand on.
void BM_PrefsSetIntWorstCase(benchmark::State& state) {
    Log::setEcho(false);
    const int perScene = static_cast<int>(state.range(0));
    std::vector<double> us(kWrites);
    double checkpointMax = 0;
    for (auto _ : state) {
        ScratchFolder folder;
        if (perScene >= 0)
            Prefs::open(folder.path.string());
        else
            Prefs::openInMemory();
        fillLikeAGame();
        for (int i = 0; i < kWrites; ++i) {
            if (perScene > 0 && i % perScene == 0) {
                auto start = std::chrono::steady_clock::now();
                Prefs::checkpoint();
                checkpointMax = std::max(checkpointMax, microsecondsSince(start));
            }
            auto start = std::chrono::steady_clock::now();
            Prefs::setInt("MyMoney", i);
            us[static_cast<size_t>(i)] = microsecondsSince(start);
        }
        Prefs::close();
    }
    reportWorstCase(state, us);
    if (perScene > 0) state.counters["scene_checkpoint_max_us"] = checkpointMax;
}
BENCHMARK(BM_PrefsSetIntWorstCase)->Arg(-1)->Arg(0)->Arg(200)->Iterations(1)->Unit(benchmark::kMillisecond);

// The floor: the same upsert straight on SQLite, WAL journal, one
// autocommit statement per change, at the given synchronous level.
void bareUpsert(benchmark::State& state, const char* synchronous) {
    ScratchFolder folder;
    sqlite3* db = nullptr;
    sqlite3_open((folder.path / "bare.db").c_str(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, synchronous, nullptr, nullptr, nullptr);
    sqlite3_exec(db,
                 "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value NOT NULL) "
                 "WITHOUT ROWID",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* upsert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO prefs(key, kind, value) VALUES(?1, 'int', ?2) "
                       "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                       -1, &upsert, nullptr);
    const std::string key = "MyMoney";
    int gold = 0;
    for (auto _ : state) {
        sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(upsert, 2, ++gold);
        if (sqlite3_step(upsert) != SQLITE_DONE) state.SkipWithError("upsert failed");
        sqlite3_reset(upsert);
    }
    sqlite3_finalize(upsert);
    sqlite3_close(db);
}
void BM_BareSqliteUpsertWalNormal(benchmark::State& state) { bareUpsert(state, "PRAGMA synchronous=NORMAL"); }
BENCHMARK(BM_BareSqliteUpsertWalNormal);

// The same worst-case count on bare SQLite with its automatic checkpoint
// (every 1000 journal pages, inside the write that crosses the mark): what
// the store did before it took checkpoints into its own hands.
void BM_BareSqliteUpsertWorstCase(benchmark::State& state) {
    std::vector<double> us(kWrites);
    for (auto _ : state) {
        ScratchFolder folder;
        sqlite3* db = nullptr;
        sqlite3_open((folder.path / "bare.db").c_str(), &db);
        sqlite3_exec(db,
                     "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                     "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value NOT NULL) "
                     "WITHOUT ROWID",
                     nullptr, nullptr, nullptr);
        sqlite3_stmt* upsert = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO prefs(key, kind, value) VALUES('MyMoney', 'int', ?1) "
                           "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                           -1, &upsert, nullptr);
        for (int i = 0; i < kWrites; ++i) {
            auto start = std::chrono::steady_clock::now();
            sqlite3_bind_int(upsert, 1, i);
            if (sqlite3_step(upsert) != SQLITE_DONE) state.SkipWithError("upsert failed");
            sqlite3_reset(upsert);
            us[static_cast<size_t>(i)] = microsecondsSince(start);
        }
        sqlite3_finalize(upsert);
        sqlite3_close(db);
    }
    reportWorstCase(state, us);
}
BENCHMARK(BM_BareSqliteUpsertWorstCase)->Iterations(1)->Unit(benchmark::kMillisecond);
// What an fsync per change would cost (the level the store does not use).
void BM_BareSqliteUpsertWalFull(benchmark::State& state) { bareUpsert(state, "PRAGMA synchronous=FULL"); }
BENCHMARK(BM_BareSqliteUpsertWalFull);

void BM_PrefsGetInt(benchmark::State& state) {
    Prefs::openInMemory();
    fillLikeAGame();
    const std::string key = "MyMoney";
    for (auto _ : state) benchmark::DoNotOptimize(Prefs::getInt(key));
}
BENCHMARK(BM_PrefsGetInt);

// The call as game code writes it, with the key built from a literal.
void BM_PrefsGetIntFromLiteral(benchmark::State& state) {
    Prefs::openInMemory();
    fillLikeAGame();
    for (auto _ : state) benchmark::DoNotOptimize(Prefs::getInt("MyMoney"));
}
BENCHMARK(BM_PrefsGetIntFromLiteral);

}  // namespace
}  // namespace hl
