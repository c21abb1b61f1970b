// The limits the generated play scene posts, against the limit its speeding
// fine names first: the roadside signs and the HUD's sign post that one and
// nothing higher, since the first fine falls above it on every road.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "tools/scenegen/GameScenes.h"
#include "tools/worldgen/WorldLayout.h"

namespace hl {
namespace {

using json = nlohmann::json;

const json* componentOf(const json& scene, const std::string& type) {
    for (const json& o : scene.at("objects")) {
        if (!o.contains("components")) continue;
        for (const json& c : o.at("components"))
            if (c.at("type") == type) return &c;
    }
    return nullptr;
}

TEST(PlaySceneLimits, EverySignPostsTheLimitTheFineNamesFirst) {
    WorldLayout world{WorldLayout::standard()};
    GameScenes scenes{world};
    const json scene = json::parse(scenes.play());
    const json* manager = componentOf(scene, "PlayManager");
    const json* hud = componentOf(scene, "RoadLimitSign");
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(hud, nullptr);
    const float fined = manager->at("fields").at("InCityLimit").get<float>();
    ASSERT_LT(fined, manager->at("fields").at("OutCityLimit").get<float>());

    EXPECT_EQ(hud->at("fields").at("TownLimit").get<float>(), fined);
    EXPECT_EQ(hud->at("fields").at("RoadLimit").get<float>(), fined) << "the HUD on a highway";

    // A roadside sign is named for the figure it shows ("SpeedLimit60").
    const std::string prefix = "SpeedLimit";
    int signs = 0;
    for (const json& o : scene.at("objects")) {
        const std::string name = o.value("name", "");
        if (name.rfind(prefix, 0) != 0 || name.size() == prefix.size() ||
            name.find_first_not_of("0123456789", prefix.size()) != std::string::npos)
            continue;
        ++signs;
        EXPECT_EQ(std::stof(name.substr(prefix.size())), fined)
            << "a sign under " << o.value("parent", "") << " at " << o.at("transform").at("position").dump();
    }
    // One leaving and one entering on each of the eight highway lanes, one
    // in sight of each spawn point.
    EXPECT_EQ(signs, 8 * 2 + 4);
}

}  // namespace
}  // namespace hl
