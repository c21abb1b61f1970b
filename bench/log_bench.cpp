// Memory of one long process: deliveries one after another in the same
// world, with the game's diagnostics on (the busiest the log gets). The
// resident set after the first 100 deliveries is the baseline; after 1000 it
// should stand within 2 % of it, since the log keeps a ring of lines, not
// every line the run wrote. The heap in use and the objects left in the
// world say where any growth would come from. Run alone:
//   build/release/bench/haulage_bench --benchmark_filter=Deliveries
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <malloc.h>
#include <fstream>

#include "engine/core/Log.h"
#include "tests/game/PlayScene.h"

namespace hl::test {
namespace {

double residentKiB() {
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / 1024.0;
}

void deliver(PlayScene& s, int job) {
    s.enterBoard(0);
    s.selectJob(job);
    s.accept();
    s.run(0.2f);
    s.hitch(0);
    s.run(0.6f);
    s.arrive();
    s.run(3);
    // The completion page's continue takes the job's drop point away (this
    // small scene has no loaded truck for it to find, so it is done here).
    if (NewDropPoint* d = NewDropPoint::instance.get()) s.world.destroyImmediate(d->gameObject());
    s.pm->MissionContinue();
    s.frame();
}

void BM_DeliveriesInOneProcess(benchmark::State& state) {
    Log::setEcho(false);
    const int deliveries = static_cast<int>(state.range(0));
    for (auto _ : state) {
        PlayScene s;
        s.pm->DefaultUnlockedJob = 5;
        s.pm->debugOn = true;
        s.frame();
        const size_t mark = Log::mark();
        double baseline = 0;
        for (int i = 0; i < deliveries; ++i) {
            deliver(s, i % PlayScene::kJobs);
            if (i + 1 == 100) {
                baseline = residentKiB();
                state.counters["heap_bytes_at_100"] = static_cast<double>(mallinfo2().uordblks);
            }
        }
        const double end = residentKiB();
        state.counters["heap_bytes_at_end"] = static_cast<double>(mallinfo2().uordblks);
        state.counters["objects_at_end"] = static_cast<double>(s.world.objects().size());
        state.counters["rss_kib_at_100"] = baseline;
        state.counters["rss_kib_at_end"] = end;
        state.counters["rss_growth_pct"] = baseline > 0 ? 100.0 * (end - baseline) / baseline : 0;
        state.counters["log_lines_per_delivery"] = static_cast<double>(Log::mark() - mark) / deliveries;
        state.counters["log_lines_kept"] = static_cast<double>(Log::lines().size());
        state.counters["paid"] = static_cast<double>(Prefs::getInt("DropCount"));
    }
    Log::setEcho(true);
}
BENCHMARK(BM_DeliveriesInOneProcess)->Arg(1000)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace hl::test
