#pragma once
#include <string>
#include <vector>

#include "tools/worldgen/WorldLayout.h"

namespace hl {

// What makes each town itself, put down on a world plan whose streets and
// highways are laid: the buildings of its blocks (a mix of kinds of its
// own, with roofs and fronts), its character (Harbour's quays, cranes and
// container stacks; Hillside's stepped terraces; Plainfield's fields and
// farms; Coastway's promenade and boathouses on the sea side), the props
// along its streets (trees, fences, street lights, parked cars), the poles
// along the highways and the speed signs wherever the limit changes.
//
// Towns take their character from their place in the ring: 0 Harbour,
// 1 Hillside, 2 Plainfield, 3 Coastway. The sea lies west of the map, so
// Harbour's quays and Coastway's promenade are on their towns' west edges.
//
// Everything stands on the ground height of its footprint (its lowest
// corner, sunk a little) and keeps off the lanes, the junctions and the
// game's places; whatever a truck can hit is solid with a collider of the
// drawn shape. Props are boxes wherever a box reads as well: the software
// rasteriser pays for every triangle of every tree and post in view.
class TownDressing {
public:
    enum class Character { Harbour, Hillside, Plainfield, Coastway };

    explicit TownDressing(WorldLayout& world) : w_(world) {}

    static Character characterOf(int city) { return static_cast<Character>(city % 4); }

    void buildings(int city);
    void props(int city);
    void signs();
    void highwayPoles();

    // The limit sign's figures: segments lit for each digit, a to g.
    static const char* segmentsOf(int digit);

private:
    using Piece = WorldLayout::Piece;

    Piece& put(const std::string& name, const std::string& group, const std::string& shape, Vec2 at, float yaw,
               Vec3 size, float lift, const std::string& color, bool solid = false);
    float groundUnder(Vec2 at, float yaw, float sx, float sz) const;
    bool clearOfPlaces(Vec2 at, float radius) const;
    bool clearOfLanes(Vec2 at, float radius) const;

    void building(int city, int kind, Vec2 front, Vec2 inward, float width, float depth, float height,
                  const std::string& color, const std::string& roof);
    void treeCrown(const std::string& group, Vec2 at, float diameter, float lift, const std::string& color);
    void containerStack(int city, Vec2 at, float yaw, int high);
    void harbourQuay(int city);
    void hillsideGardens(int city);
    void farms(int city);
    void promenade(int city);
    void streetTrees(int city, float every);
    void streetLights(int city);
    void carPark(int city, Vec2 corner, Vec2 alongDir, Vec2 inDir);
    void limitSign(Vec2 lanePoint, Vec2 dir, float limit, const std::string& group);

    WorldLayout& w_;
};

}  // namespace hl
