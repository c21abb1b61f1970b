// The play scene's minimap as the scene generator writes it: the world's
// whole road network, streets and highways, as the lines the map draws, and
// a map plane that the full-screen map shows whole.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "tools/scenegen/GameScenes.h"
#include "tools/worldgen/WorldLayout.h"

namespace hl {
namespace {

using json = nlohmann::json;

const json* miniMapOf(const json& scene) {
    for (const json& o : scene.at("objects")) {
        if (!o.contains("components")) continue;
        for (const json& c : o.at("components"))
            if (c.at("type") == "MiniMapComponent") return &c;
    }
    return nullptr;
}

TEST(PlaySceneMiniMap, DrawsEveryStreetAndHighwayOfTheWorld) {
    WorldLayout world{WorldLayout::standard()};
    GameScenes scenes{world};
    const json scene = json::parse(scenes.play());
    const json* map = miniMapOf(scene);
    ASSERT_NE(map, nullptr);
    const json& roads = map->at("fields").at("roads");

    // One line per two-way road of the network the autopilot drives.
    ASSERT_EQ(roads.size() * 2, world.lanes().size());
    ASSERT_EQ(roads.size(), world.mapRoads().size());
    int highways = 0;
    for (size_t i = 0; i < roads.size(); ++i) {
        const auto& want = world.mapRoads()[i];
        const json& got = roads[i];
        ASSERT_EQ(got.at("points").size(), want.points.size()) << "road " << i;
        for (size_t p = 0; p < want.points.size(); ++p) {
            EXPECT_FLOAT_EQ(got["points"][p][0].get<float>(), want.points[p].x) << "road " << i;
            EXPECT_FLOAT_EQ(got["points"][p][1].get<float>(), want.points[p].y) << "road " << i;
        }
        EXPECT_FLOAT_EQ(got.at("width").get<float>(), want.width);
        // A highway leaves the city squares somewhere along its line.
        bool outside = false;
        for (const auto& p : want.points) {
            bool inCity = false;
            for (const auto& c : world.settings().cities)
                inCity |= std::fabs(p.x - c.centre.x) <= 200 && std::fabs(p.y - c.centre.y) <= 200;
            outside |= !inCity;
        }
        highways += outside;
    }
    EXPECT_EQ(highways, static_cast<int>(world.settings().highways.size()));
    EXPECT_GT(roads.size(), world.settings().highways.size());
}

const json* objectNamed(const json& scene, const std::string& name) {
    for (const json& o : scene.at("objects"))
        if (o.value("name", "") == name) return &o;
    return nullptr;
}

// The game hands the minimap its plane through PlayManager.MapTransform; without
// one the full-screen map showed only the truck's surroundings.
TEST(PlaySceneMiniMap, TheMapPlaneTheGameHandsOverCoversEveryRoad) {
    WorldLayout world{WorldLayout::standard()};
    const json scene = json::parse(GameScenes{world}.play());
    std::string planeName;
    for (const json& o : scene.at("objects"))
        for (const json& c : o.value("components", json::array()))
            if (c.at("type") == "PlayManager") planeName = c.at("fields").value("MapTransform", "");
    ASSERT_FALSE(planeName.empty());
    const json* plane = objectNamed(scene, planeName);
    ASSERT_NE(plane, nullptr);
    const json& t = plane->at("transform");
    const float cx = t.at("position")[0], cz = t.at("position")[2];
    const float hx = t.at("scale")[0].get<float>() / 2, hz = t.at("scale")[2].get<float>() / 2;
    for (const auto& road : world.mapRoads())
        for (const auto& p : road.points) {
            EXPECT_LE(std::fabs(p.x - cx), hx);
            EXPECT_LE(std::fabs(p.y - cz), hz);
        }
}

}  // namespace
}  // namespace hl
