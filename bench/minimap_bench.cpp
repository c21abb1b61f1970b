// The app builds the minimap's draw model once per rendered frame; a city
// scene has a few hundred objects, some dozen markers and a few hundred road
// pieces. This keeps that cost visible.
#include <benchmark/benchmark.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "services/MiniMapComponent.h"
#include "services/MiniMapItem.h"

namespace {

void BM_MiniMapDrawModel(benchmark::State& state) {
    hl::Log::setEcho(false);
    hl::World world;
    const int objects = static_cast<int>(state.range(0));
    hl::GameObject& truck = world.createObject("Truck");
    hl::GameObject& plane = world.createObject("MapPlane");
    plane.transform().setLocalScale({2000, 1, 2000});
    auto& map = world.createObject("MiniMap").addComponent<hl::MiniMapComponent>();
    map.target = &truck;
    map.mapTransform = &plane;
    for (int i = 0; i < objects; ++i) {
        hl::GameObject& o = world.createObject("Prop");
        o.transform().setPosition({static_cast<float>(i % 40) * 50 - 1000, 0, static_cast<float>(i / 40) * 50 - 1000});
        if (i % 10 == 0) o.addComponent<hl::MiniMapItem>();
    }
    for (int i = 0; i < 300; ++i) {
        float x = static_cast<float>(i % 20) * 100 - 1000, z = static_cast<float>(i / 20) * 130 - 1000;
        map.roads.push_back(hl::MiniMapRoad{{{x, z}, {x + 100, z}, {x + 100, z + 130}}, 8});
    }
    world.tick(0.016);
    for (auto _ : state) {
        hl::MiniMapDraw d = map.drawModel();
        benchmark::DoNotOptimize(d.markers.data());
    }
}
BENCHMARK(BM_MiniMapDrawModel)->Arg(500)->Arg(2000);

}  // namespace
