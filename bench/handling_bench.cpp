// How the shipped trucks handle, alone and with a loaded long trailer, on a
// flat pad: the figures of the vehicle note. Each case drives one set of
// manoeuvres on the real play scene's rigs and reports what it measured as
// counters (the time taken is of no interest):
//   lateral_g   cornering at full lock from 97 km/h (or as fast as the rig
//               gets): the truck's acceleration across its path, the most
//               it holds for a second
//   roll_deg    the truck body's lean in that corner
//   t0_50_s     0 to 50 km/h at full throttle
//   brake_50_m  stopping distance from 50 km/h under full brake
//   reverse_kmh the fastest it backs under a held brake pedal
// Run: build/release/bench/haulage_bench --benchmark_filter=Handling
#include <benchmark/benchmark.h>

#include <cmath>
#include <deque>

#include "game/flow/PlayManager.h"
#include "tests/app/rigs/RealRig.h"

namespace hl {
namespace {

struct Measures {
    float lateralG = 0, rollDeg = 0, t050 = 0, brake50 = 0, reverseKmh = 0, cornerKmh = 0;
    bool upright = true;
};

Measures measure(int truck, float cargo) {
    test::RealRig rig({-20000, 0, 0}, 9000);
    // The pad is off the world's ground: the game would put the truck it
    // drives back on a road.
    if (PlayManager* pm = PlayManager::instance.get()) pm->playerIns = nullptr;
    rig.use(truck, cargo > 0 ? 0 : -1);
    if (cargo > 0) {
        rig.trailer->cargoMass = cargo;
        rig.run(2);
    }
    Measures m;
    VehicleController& v = *rig.truck;
    const Transform& t = rig.truckObject->transform();
    auto runUntil = [&](float seconds, auto done) {
        float time = 0;
        for (; time < seconds && !done(); time += World::kFixedStep) {
            rig.frame();
            m.upright = m.upright && t.up().y > 0.7f;
        }
        return time;
    };
    rig.hands(1, 0, 0);
    m.t050 = runUntil(90, [&] { return v.speed >= 50; });
    const float want = std::fmin(97.0f, v.topSpeed - 2);
    runUntil(150, [&] { return v.speed >= want; });
    m.cornerKmh = v.speed;
    // Full lock with the throttle held, as the driver who tries it does.
    rig.hands(1, 0, 1);
    std::deque<float> window;
    float sum = 0;
    Rigidbody& rb = *rig.truckObject->getComponent<Rigidbody>();
    Vec3 before = rb.velocity();
    for (int i = 0; i < int(8 / World::kFixedStep); ++i) {
        rig.frame();
        m.upright = m.upright && t.up().y > 0.7f;
        // The truck's acceleration across its path, over a second.
        Vec3 now = rb.velocity(), dv = (now - before) * (1 / World::kFixedStep);
        Vec3 along = now.lengthSquared() > 1 ? now.normalized() : t.forward();
        float a = (dv - along * dv.dot(along)).length();
        before = now;
        window.push_back(a);
        sum += a;
        if (window.size() > 50) {
            sum -= window.front();
            window.pop_front();
        }
        if (window.size() == 50) m.lateralG = std::fmax(m.lateralG, sum / 50 / 9.81f);
        m.rollDeg = std::fmax(m.rollDeg, std::fabs(std::asin(std::clamp(t.right().y, -1.0f, 1.0f))) * Quat::kRadToDeg);
    }
    // Straighten, stop, then 50 km/h and a full stop.
    rig.hands(0, 1, 0);
    runUntil(30, [&] { return v.speed < 0.5f; });
    rig.hands(0, 0, 0);
    rig.run(1);
    rig.hands(1, 0, 0);
    runUntil(90, [&] { return v.speed >= 50; });
    rig.hands(0, 1, 0);
    Vec3 from = t.position();
    runUntil(30, [&] { return v.speed < 0.3f; });
    m.brake50 = Vec3::distance(from, t.position());
    // Backwards: the brake held at a standstill.
    rig.run(1);
    runUntil(25, [&] {
        m.reverseKmh = std::fmax(m.reverseKmh, -v.signedSpeed);
        return false;
    });
    return m;
}

void BM_Handling(benchmark::State& state) {
    const int truck = int(state.range(0));
    const float cargo = float(state.range(1));
    Measures m;
    for (auto _ : state) m = measure(truck, cargo);
    state.counters["lateral_g"] = m.lateralG;
    state.counters["roll_deg"] = m.rollDeg;
    state.counters["corner_kmh"] = m.cornerKmh;
    state.counters["t0_50_s"] = m.t050;
    state.counters["brake_50_m"] = m.brake50;
    state.counters["reverse_kmh"] = m.reverseKmh;
    state.counters["upright"] = m.upright ? 1 : 0;
}
// Trucks 0-3; no trailer, the lightest and the heaviest job's load.
BENCHMARK(BM_Handling)
    ->ArgsProduct({{0, 1, 2, 3}, {0, 8000, 22500}})
    ->ArgNames({"truck", "cargo_kg"})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
}  // namespace hl
