// What the route guide and the pay preview cost: planning a route across the
// map (done when the target changes or the truck leaves the line, never per
// frame), and timing a job's drive at the autopilot's pace (five of them
// each time the job panel is filled).
#include <benchmark/benchmark.h>

#include <memory>

#include "app/autopilot/AutopilotTypes.h"
#include "app/autopilot/RoadRouteService.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/SceneLoader.h"
#include "tools/worldgen/WorldLayout.h"
#include "tools/worldgen/WorldScene.h"

namespace {

using namespace hl;

std::unique_ptr<World> theWorld() {
    Log::setEcho(false);
    registerAutopilotTypes();
    auto w = std::make_unique<World>();
    w->makeCurrent();
    static const std::string text = WorldScene::text(WorldScene::build(WorldLayout(WorldLayout::standard())));
    SceneLoader::loadText(text, "world.json")(*w);
    return w;
}

Vec2 at(World& w, const char* name) {
    const Vec3 p = w.findByName(name)->transform().position();
    return {p.x, p.z};
}

void BM_RoutePlanToTheFarCity(benchmark::State& state) {
    auto w = theWorld();
    RoadRouteService& s = RoadRouteService::shared();
    GuideRoute route;
    const Vec2 from = at(*w, "JobBoard0"), to = at(*w, "DropPosition4");
    for (auto _ : state) benchmark::DoNotOptimize(s.plan(*w, from, {1, 0}, to, route));
    state.counters["metres"] = route.length;
}
BENCHMARK(BM_RoutePlanToTheFarCity)->Unit(benchmark::kMicrosecond);

void BM_AutopilotTimeOfTheLongestJob(benchmark::State& state) {
    auto w = theWorld();
    RoadRouteService& s = RoadRouteService::shared();
    RouteService::Leg legs[2];
    legs[0].to = at(*w, "HitchPoint0");
    legs[1].to = at(*w, "DropPosition4");
    legs[1].towing = true;
    legs[1].cargoKg = 21000;
    float seconds = 0;
    for (auto _ : state) benchmark::DoNotOptimize(seconds = s.driveSeconds(*w, at(*w, "JobBoard0"), {1, 0}, legs, 2));
    state.counters["seconds"] = seconds;
}
BENCHMARK(BM_AutopilotTimeOfTheLongestJob)->Unit(benchmark::kMicrosecond);

}  // namespace
