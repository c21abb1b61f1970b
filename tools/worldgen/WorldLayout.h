#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"

namespace hl {

class Terrain;

// The plan of the game's world, worked out from a handful of numbers: the
// cities as grids of two-way streets with buildings on the blocks, the
// highways between them, the road network the autopilot and the minimap use,
// and the places the game's objects stand (spawn points, job boards, pick-up
// yards, drop points, intro camera points, speed signs). One unit is one
// metre; y is up (the ground's height comes from groundHeight); x is east, z
// is north.
//
// Everything is a pure function of these settings, so the generated files only
// change when the plan does.
class WorldLayout {
public:
    struct CitySettings {
        std::string name;
        Vec2 centre;
        float height = 0;  // of the town's ground at its centre
        Vec2 grade;        // its rise per metre east (x) and north (y)
    };
    // A highway from one city's edge node to another's, through the given
    // points (smoothed).
    struct HighwaySettings {
        int cityA = 0, nodeA = 0;  // node index within the city's grid
        int cityB = 0, nodeB = 0;
        std::vector<Vec2> via;
    };
    struct Settings {
        std::vector<CitySettings> cities;
        std::vector<HighwaySettings> highways;
        int lines = 4;        // street lines each way per city
        float spacing = 110;  // metres between street lines
        float laneWidth = 4;  // one lane; streets have one each way
        float sidewalk = 5;
        float cornerClear = 26;   // no building nearer a junction than this, along the street
        float townLimit = 50;     // km/h posted in the cities
        float highwayLimit = 60;  // km/h posted between them
        // The limits the speeding fine prints for its lower and upper band
        // (the play scene's manager takes them from here). The fines fall on
        // the same speeds everywhere, so every roadside sign and the HUD's
        // sign show the first: none posts a speed that is fined.
        float finedInTown = 60;
        float finedOutOfTown = 80;
        bool anchors = true;   // spawn, board, pick-up, drops, cameras
        float hillHeight = 0;  // rolling ground between the towns; 0 keeps it flat
        bool sea = false;      // water west of the shore
        float shoreX = 0;      // the shore's mean line
        float waterLevel = 0;
        float groundCell = 16;  // metres between the ground's height samples
        uint32_t seed = 20240601;
    };

    // A solid or painted box (or another primitive) of the static world.
    struct Piece {
        std::string name;
        std::string group;  // the parent object it hangs under
        std::string shape = "Box";
        Vec3 center;
        Vec3 size{1, 1, 1};
        float yaw = 0;    // degrees, positive from north to east
        float pitch = 0;  // degrees, nose down; with roll, to lie on a slope
        float roll = 0;
        std::string color;   // "#rrggbb"
        bool solid = false;  // a static collider
        bool emissive = false;
        int facade = 0;  // a building's front (FacadeKind), drawn by the app
        // The collider's shape when solid: "Box", or "Cylinder" for posts,
        // trunks and silos, so it matches what is drawn.
        std::string collider = "Box";
    };
    // A named place the game's objects take their pose from.
    struct Anchor {
        std::string name;
        int city = -1;
        Vec3 position;
        Vec3 euler;  // degrees
    };
    struct Node {
        Vec2 position;
        int city = -1;
    };
    struct Lane {
        int from = -1, to = -1;
        float speedLimit = 50;
        std::vector<Vec2> points;
    };
    // A street or highway as the minimap draws it: its centre line.
    struct MapRoad {
        std::vector<Vec2> points;
        float width = 8;
    };
    // The ground as the game gets it: heights on a square grid, row by row
    // from the south, the first sample at origin (x, z).
    struct GroundGrid {
        Vec2 origin;
        float cell = 16;
        int columns = 0, rows = 0;
        std::vector<float> heights;
    };
    // A place on a lane, for anchors that sit in the traffic.
    struct LaneSpot {
        Vec2 point;
        Vec2 direction;
        int lane = -1;
    };

    static Settings standard();      // the game's four cities
    static Settings testDistrict();  // one small city, for tests

    explicit WorldLayout(const Settings& settings);

    const Settings& settings() const { return settings_; }
    const std::vector<Node>& nodes() const { return nodes_; }
    const std::vector<Lane>& lanes() const { return lanes_; }
    const std::vector<Piece>& pieces() const { return pieces_; }
    const std::vector<Anchor>& anchors() const { return anchors_; }
    const std::vector<MapRoad>& mapRoads() const { return mapRoads_; }
    const GroundGrid& ground() const { return ground_; }
    const Terrain& terrain() const { return *terrain_; }
    // The highways' centre lines, in the order of the settings.
    const std::vector<std::vector<Vec2>>& highwayLines() const { return highwayLines_; }
    const Anchor* anchor(const std::string& name) const;

    // Node of a city's grid: column i (west to east), row j (south to north).
    int gridNode(int city, int i, int j) const;
    // The lane from one grid node to a neighbour, s metres from its start.
    LaneSpot spotOnStreet(int city, int i0, int j0, int i1, int j1, float s) const;
    int laneBetween(int from, int to) const;

    // Height of the ground at a point of the map. Everything the world puts
    // down (roads, buildings, props, anchors) stands on this.
    float groundHeight(Vec2 p) const;
    // The lowest and the highest ground under a footprint `sx` wide and `sz`
    // deep about `centre`, turned by `yaw` degrees: read at every corner the
    // ground's triangles make inside it, so no dip or crest between its
    // corners is missed.
    std::pair<float, float> groundRange(Vec2 centre, float yaw, float sx, float sz) const;
    // Whatever stands on the ground has its foot at the lowest ground of its
    // footprint, so it floats nowhere; a building goes this far deeper, so
    // no gap shows under its walls.
    static constexpr float kFootSink = 0.15f;

    float roadHalfWidth() const { return settings_.laneWidth; }
    float laneOffset() const { return settings_.laneWidth * 0.5f; }
    // Distance from a street's centre line to the building line.
    float frontage() const { return settings_.laneWidth + settings_.sidewalk; }

private:
    friend class TownDressing;
    void buildCity(int c);
    std::vector<Vec2> highwayLine(const HighwaySettings& h) const;
    // The way out of a city's grid at edge node p: square to its edge street.
    Vec2 outward(int city, Vec2 p) const;
    void buildHighway(const HighwaySettings& h, int index);
    void sampleGround();
    void buildGround();
    void buildShore();
    // A box from a to b along its length (size.z is set to that), its top
    // `lift` above the ground, lying with the ground (upright: only pitched
    // along its length); split where the ground bends under it.
    void addOnGround(Piece p, Vec2 a, Vec2 b, float lift, bool upright = false, int depth = 0);
    void buildBlocks(int c);
    void buildAnchors(int c);
    void buildSigns();
    int addNode(Vec2 p, int city);
    void addTwoWay(int a, int b, float limit, const std::vector<Vec2>& centre);
    // A stop line for traffic heading into a junction.
    void addStopLine(Vec2 junction, Vec2 heading, const std::string& group, const std::string& name);
    void addStrip(const std::vector<Vec2>& centre, float width, float lift, float thick, const std::string& color,
                  const std::string& group, const std::string& name, float trimStart = 0, float trimEnd = 0);
    uint32_t random();
    float random(float lo, float hi);

    Settings settings_;
    std::vector<Node> nodes_;
    std::vector<Lane> lanes_;
    std::vector<Piece> pieces_;
    std::vector<Anchor> anchors_;
    std::vector<MapRoad> mapRoads_;
    std::vector<std::vector<Vec2>> highwayLines_;
    GroundGrid ground_;
    std::shared_ptr<const Terrain> terrain_;
    std::vector<int> cityFirstNode_;
    std::vector<std::vector<float>> cityXs_, cityZs_;
    uint32_t rng_;
};

}  // namespace hl
