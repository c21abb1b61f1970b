#pragma once
#include <nlohmann/json.hpp>
#include <string>

#include "tools/worldgen/WorldLayout.h"

namespace hl {

// Writes a world plan as a scene file: the static world (ground, roads and
// their markings, buildings, signs) as static shapes, the road network, and
// the game's places (spawn points, job boards with their trigger volumes,
// waiting trailers with their hitch points, pick-up markers, drop positions,
// the drop-point template, intro camera points).
class WorldScene {
public:
    static nlohmann::json build(const WorldLayout& layout);
    // The scene file as text: one object a line, so a change to the plan
    // reads as a short diff.
    static std::string text(const nlohmann::json& scene);
};

}  // namespace hl
