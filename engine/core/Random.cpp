#include "engine/core/Random.h"

#include <random>

#include "engine/core/World.h"

namespace hl {
namespace {
std::mt19937& gen() {
    World* w = World::current();
    if (!w) throw ConfigError("no world is running");
    return w->random();
}
}  // namespace

int Random::range(int lo, int hi) {
    if (hi <= lo) return lo;
    // Drawn from the generator's raw output so the sequence is the same with
    // every standard library.
    unsigned span = static_cast<unsigned>(hi - lo);
    unsigned limit = 0xFFFFFFFFu - (0xFFFFFFFFu % span);
    unsigned v;
    do v = static_cast<unsigned>(gen()());
    while (v >= limit);
    return lo + static_cast<int>(v % span);
}

float Random::range(float lo, float hi) { return lo + (hi - lo) * value(); }

float Random::value() { return static_cast<float>(gen()() >> 8) / static_cast<float>(0xFFFFFF); }

}  // namespace hl
