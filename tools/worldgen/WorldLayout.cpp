#include "tools/worldgen/WorldLayout.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/math/Quat.h"
#include "tools/worldgen/Terrain.h"

namespace hl {
namespace {

constexpr float kPi = 3.14159265358979f;

float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
Vec2 unit(Vec2 v) {
    float l = v.length();
    return l > 1e-6f ? v * (1.0f / l) : Vec2{0, 1};
}
Vec2 rightOf(Vec2 d) { return {d.y, -d.x}; }  // x is east of north
float yawOf(Vec2 d) { return std::atan2(d.x, d.y) * 180.0f / kPi; }

// The line `offset` metres to the right of a polyline, for a driver going
// from its first point to its last.
std::vector<Vec2> offsetRight(const std::vector<Vec2>& pts, float offset) {
    std::vector<Vec2> out;
    out.reserve(pts.size());
    for (size_t i = 0; i < pts.size(); ++i) {
        Vec2 dIn = i > 0 ? unit(pts[i] - pts[i - 1]) : unit(pts[1] - pts[0]);
        Vec2 dOut = i + 1 < pts.size() ? unit(pts[i + 1] - pts[i]) : dIn;
        Vec2 n = unit(rightOf(dIn) + rightOf(dOut));
        // Keep the lane width through a bend.
        float c = std::max(0.5f, dot(n, rightOf(dOut)));
        out.push_back(pts[i] + n * (offset / c));
    }
    return out;
}

// Corner cutting: each pass replaces every inner corner by two points a
// quarter of the way along its legs. The ends stay where they are.
std::vector<Vec2> smooth(const std::vector<Vec2>& pts, int passes) {
    std::vector<Vec2> cur = pts;
    for (int p = 0; p < passes; ++p) {
        std::vector<Vec2> next{cur.front()};
        for (size_t i = 0; i + 1 < cur.size(); ++i) {
            Vec2 a = cur[i], b = cur[i + 1];
            if (i > 0) next.push_back(a * 0.75f + b * 0.25f);
            if (i + 2 < cur.size()) next.push_back(a * 0.25f + b * 0.75f);
        }
        next.push_back(cur.back());
        cur = std::move(next);
    }
    return cur;
}

std::vector<Vec2> reversed(std::vector<Vec2> v) {
    std::reverse(v.begin(), v.end());
    return v;
}

float round3(float v) { return std::round(v * 1000.0f) / 1000.0f; }
Vec2 round3(Vec2 v) { return {round3(v.x), round3(v.y)}; }

const char* kBuildingColors[] = {"#b8a48c", "#9c8f80", "#c9c2b2", "#8a9aa6", "#a47b62",
                                 "#d8d0c0", "#7d8584", "#b3705a", "#c0b090", "#96a0a8"};

}  // namespace

WorldLayout::Settings WorldLayout::standard() {
    Settings s;
    // Harbour low by the sea, Hillside on a slope that climbs north (its
    // north-south streets at 6 %), Plainfield on a plain, Coastway
    // along the shore.
    s.cities = {{"City0", {0, 0}, 3, {0.004f, 0.002f}},
                {"City1", {1200, 0}, 30, {0.035f, 0.06f}},
                {"City2", {1200, 1200}, 12, {0.003f, -0.002f}},
                {"City3", {0, 1200}, 4.5f, {0.008f, 0.003f}}};
    s.hillHeight = 24;
    s.sea = true;
    s.shoreX = -236;
    // Grid nodes are numbered i + 4 j; the ring joins each city to the next
    // through a gentle bend.
    s.highways = {
        {0, 3 + 4 * 1, 1, 0 + 4 * 1, {{600, -150}}},
        {1, 2 + 4 * 3, 2, 2 + 4 * 0, {{1350, 600}}},
        {2, 0 + 4 * 2, 3, 3 + 4 * 2, {{600, 1350}}},
        {3, 1 + 4 * 0, 0, 1 + 4 * 3, {{-150, 600}}},
    };
    return s;
}

WorldLayout::Settings WorldLayout::testDistrict() {
    Settings s;
    s.cities = {{"City0", {0, 0}, 0, {0, 0}}};
    s.lines = 3;
    s.spacing = 110;
    return s;
}

WorldLayout::WorldLayout(const Settings& settings) : settings_(settings), rng_(settings.seed ? settings.seed : 1) {
    if (settings_.lines < 2) throw std::invalid_argument("a city needs at least two street lines each way");
    if (!(settings_.groundCell > 0.5f)) throw std::invalid_argument("the ground needs a cell of more than half a metre");
    Terrain::Options t;
    const float half = 0.5f * static_cast<float>(settings_.lines - 1) * settings_.spacing + frontage();
    for (const CitySettings& c : settings_.cities) t.towns.push_back({c.centre, half, c.height, c.grade});
    t.hillHeight = settings_.hillHeight;
    t.sea = settings_.sea;
    t.shoreX = settings_.shoreX;
    t.waterLevel = settings_.waterLevel;
    t.seed = settings_.seed;
    auto terrain = std::make_shared<Terrain>(t);
    terrain_ = terrain;
    for (size_t c = 0; c < settings_.cities.size(); ++c) buildCity(static_cast<int>(c));
    // Every road bed is cut before anything outside the towns is put down.
    for (const HighwaySettings& h : settings_.highways) {
        highwayLines_.push_back(highwayLine(h));
        terrain->addRoad(highwayLines_.back(), settings_.laneWidth + 0.5f);
    }
    for (size_t h = 0; h < settings_.highways.size(); ++h) buildHighway(settings_.highways[h], static_cast<int>(h));
    for (size_t c = 0; c < settings_.cities.size(); ++c) buildBlocks(static_cast<int>(c));
    if (settings_.anchors)
        for (size_t c = 0; c < settings_.cities.size(); ++c) buildAnchors(static_cast<int>(c));
    buildSigns();
    buildGround();
    buildShore();
}

void WorldLayout::buildGround() {

    // The ground under everything, with a margin.
    float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
    for (const Node& n : nodes_) {
        minX = std::min(minX, n.position.x);
        maxX = std::max(maxX, n.position.x);
        minZ = std::min(minZ, n.position.y);
        maxZ = std::max(maxZ, n.position.y);
    }
    for (const Lane& l : lanes_)
        for (Vec2 p : l.points) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minZ = std::min(minZ, p.y);
            maxZ = std::max(maxZ, p.y);
        }
    const float margin = 300;
    const float cell = settings_.groundCell;
    GroundGrid& g = ground_;
    g.cell = cell;
    g.columns = static_cast<int>(std::ceil((maxX - minX + 2 * margin) / cell)) + 1;
    g.rows = static_cast<int>(std::ceil((maxZ - minZ + 2 * margin) / cell)) + 1;
    g.origin = round3(Vec2{(minX + maxX) / 2, (minZ + maxZ) / 2} -
                      Vec2{static_cast<float>(g.columns - 1), static_cast<float>(g.rows - 1)} * (cell / 2));
    g.heights.resize(static_cast<size_t>(g.columns) * static_cast<size_t>(g.rows));
    for (int j = 0; j < g.rows; ++j)
        for (int i = 0; i < g.columns; ++i)
            g.heights[static_cast<size_t>(j * g.columns + i)] =
                std::round(groundHeight(g.origin + Vec2{static_cast<float>(i), static_cast<float>(j)} * cell) * 100) /
                100;

    // The edges of the world: walls along the ground's rim that no truck
    // drives through, so nothing falls off the end of the ground. Each piece
    // reaches from below the lowest ground under it to above the highest;
    // out at sea the shore's wall keeps the trucks in.
    const float wallH = 4, wallT = 2, piece = 64;
    const Vec2 lo = g.origin;
    const Vec2 hi = g.origin + Vec2{static_cast<float>(g.columns - 1), static_cast<float>(g.rows - 1)} * cell;
    auto rim = [&](const std::string& name, Vec2 a, Vec2 b, Vec2 inward) {
        const float len = (b - a).length();
        const int n = std::max(1, static_cast<int>(std::ceil(len / piece)));
        for (int k = 0; k < n; ++k) {
            Vec2 p0 = a + (b - a) * (static_cast<float>(k) / static_cast<float>(n));
            Vec2 p1 = a + (b - a) * (static_cast<float>(k + 1) / static_cast<float>(n));
            float gLo = INFINITY, gHi = -INFINITY;
            for (int q = 0; q <= 8; ++q) {
                float h = groundHeight(p0 + (p1 - p0) * (static_cast<float>(q) / 8) + inward * (wallT / 2));
                gLo = std::min(gLo, h);
                gHi = std::max(gHi, h);
            }
            if (settings_.sea && gHi < settings_.waterLevel) continue;
            Vec2 m = (p0 + p1) * 0.5f + inward * (wallT / 2);
            const float bottom = gLo - 1, top = gHi + wallH;
            Piece w;
            w.name = name;
            w.center = {round3(m.x), round3((bottom + top) / 2), round3(m.y)};
            const bool alongX = std::fabs(b.x - a.x) > std::fabs(b.y - a.y);
            const float l = round3((p1 - p0).length());
            w.size = alongX ? Vec3{l, round3(top - bottom), wallT} : Vec3{wallT, round3(top - bottom), l};
            w.color = "#8a8f96";
            w.solid = true;
            pieces_.push_back(w);
        }
    };
    rim("WorldEdgeNorth", {lo.x, hi.y}, {hi.x, hi.y}, {0, -1});
    rim("WorldEdgeSouth", {lo.x, lo.y}, {hi.x, lo.y}, {0, 1});
    rim("WorldEdgeEast", {hi.x, lo.y}, {hi.x, hi.y}, {-1, 0});
    rim("WorldEdgeWest", {lo.x, lo.y}, {lo.x, hi.y}, {1, 0});
}

void WorldLayout::buildShore() {
    if (!settings_.sea || ground_.heights.empty()) return;
    const Terrain& t = *terrain_;
    const GroundGrid& g = ground_;
    const float z0 = g.origin.y, z1 = g.origin.y + static_cast<float>(g.rows - 1) * g.cell;
    // The sea, out to the horizon; the land stands above it.
    float east = -INFINITY;
    for (float z = z0; z <= z1; z += 5) east = std::max(east, t.shoreAt(z));
    Piece sea;
    sea.name = "Sea";
    sea.shape = "Plane";
    const float west = g.origin.x - 1000;
    sea.center = {round3((west + east + 12) / 2), round3(settings_.waterLevel), round3((z0 + z1) / 2)};
    sea.size = {round3(east + 12 - west), 1, round3(z1 - z0 + 5000)};
    sea.color = "#2e6f8e";
    pieces_.push_back(sea);
    // A sea wall along the top of the beach, the length of the map: no truck
    // drives into the water.
    std::vector<Vec2> line;
    for (float z = z0; z < z1 + 5; z += 10) line.push_back({t.shoreAt(std::min(z, z1)) + 5.2f, std::min(z, z1)});
    for (size_t k = 0; k + 1 < line.size(); ++k) {
        Vec2 a = line[k], b = line[k + 1];
        Vec2 d = unit(b - a);
        Piece w;
        w.name = "SeaWall";
        w.group = "Shore";
        w.size = {0.6f, 2.0f, 1};
        w.color = "#bdb6a6";
        w.solid = true;
        addOnGround(w, a - d * 0.3f, b + d * 0.3f, 1.4f, true);
    }
}

uint32_t WorldLayout::random() {
    // xorshift32: the same numbers on every machine and compiler.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    return rng_;
}

float WorldLayout::random(float lo, float hi) {
    return lo + (hi - lo) * static_cast<float>(random() % 10000u) / 9999.0f;
}

int WorldLayout::addNode(Vec2 p, int city) {
    nodes_.push_back({round3(p), city});
    return static_cast<int>(nodes_.size()) - 1;
}

int WorldLayout::gridNode(int city, int i, int j) const {
    if (city < 0 || city >= static_cast<int>(cityFirstNode_.size()) || i < 0 || j < 0 || i >= settings_.lines ||
        j >= settings_.lines)
        throw std::out_of_range("no such grid node");
    return cityFirstNode_[static_cast<size_t>(city)] + i + settings_.lines * j;
}

int WorldLayout::laneBetween(int from, int to) const {
    for (size_t i = 0; i < lanes_.size(); ++i)
        if (lanes_[i].from == from && lanes_[i].to == to) return static_cast<int>(i);
    return -1;
}

WorldLayout::LaneSpot WorldLayout::spotOnStreet(int city, int i0, int j0, int i1, int j1, float s) const {
    int a = gridNode(city, i0, j0), b = gridNode(city, i1, j1);
    LaneSpot spot;
    spot.lane = laneBetween(a, b);
    if (spot.lane < 0) throw std::out_of_range("no street between those nodes");
    Vec2 pa = nodes_[static_cast<size_t>(a)].position, pb = nodes_[static_cast<size_t>(b)].position;
    spot.direction = unit(pb - pa);
    spot.point = round3(pa + spot.direction * s + rightOf(spot.direction) * laneOffset());
    return spot;
}

void WorldLayout::addTwoWay(int a, int b, float limit, const std::vector<Vec2>& centre) {
    auto lane = [&](int from, int to, const std::vector<Vec2>& line) {
        Lane l;
        l.from = from;
        l.to = to;
        l.speedLimit = limit;
        for (Vec2 p : offsetRight(line, laneOffset())) l.points.push_back(round3(p));
        lanes_.push_back(std::move(l));
    };
    lane(a, b, centre);
    lane(b, a, reversed(centre));
    MapRoad r;
    for (Vec2 p : centre) r.points.push_back(round3(p));
    r.width = 2 * settings_.laneWidth;
    mapRoads_.push_back(std::move(r));
}

void WorldLayout::addOnGround(Piece p, Vec2 a, Vec2 b, float lift, bool upright, int depth) {
    const float len = (b - a).length();
    if (len <= 0.05f) return;
    const Vec2 d = unit(b - a), r = rightOf(d), m = (a + b) * 0.5f;
    const float ga = groundHeight(a), gb = groundHeight(b), gm = groundHeight(m);
    // Split while the ground under the middle strays from the straight line
    // between the ends (a crest or a dip), down to a few metres.
    if (depth < 10 && len > 1.5f && std::fabs(gm - (ga + gb) * 0.5f) > 0.003f) {
        addOnGround(p, a, m + d * 0.3f, lift, upright, depth + 1);
        addOnGround(p, m - d * 0.3f, b, lift, upright, depth + 1);
        return;
    }
    const float w = std::max(p.size.x, 0.5f);
    const float across = upright ? 0 : (groundHeight(m + r * (w / 2)) - groundHeight(m - r * (w / 2))) / w;
    const Vec3 forward = Vec3{d.x, (gb - ga) / len, d.y}.normalized();
    const Vec3 right = Vec3{r.x, across, r.y}.normalized();
    const Vec3 up = forward.cross(right).normalized();
    const Vec3 e = Quat::lookRotation(forward, up).eulerAngles();
    auto signedDeg = [](float v) { return round3(v > 180 ? v - 360 : v); };
    p.size.z = round3(len);
    const Vec3 centre = Vec3{m.x, gm + lift, m.y} - up * (p.size.y * 0.5f);
    p.center = {round3(centre.x), round3(centre.y), round3(centre.z)};
    p.pitch = signedDeg(e.x);
    p.yaw = signedDeg(e.y);
    p.roll = signedDeg(e.z);
    pieces_.push_back(std::move(p));
}

void WorldLayout::addStrip(const std::vector<Vec2>& centre, float width, float lift, float thick,
                           const std::string& color, const std::string& group, const std::string& name,
                           float extendStart, float extendEnd) {
    for (size_t k = 0; k + 1 < centre.size(); ++k) {
        Vec2 a = centre[k], b = centre[k + 1];
        Vec2 d = unit(b - a);
        // Inner joints overlap a little so bends show no gaps.
        float e0 = k == 0 ? extendStart : 0.6f;
        float e1 = k + 2 == centre.size() ? extendEnd : 0.6f;
        a = a - d * e0;
        b = b + d * e1;
        if ((b - a).length() <= 0.05f) continue;
        Piece p;
        p.name = name;
        p.group = group;
        p.size = {round3(width), round3(thick), 1};
        p.color = color;
        addOnGround(std::move(p), a, b, lift);
    }
}

void WorldLayout::buildCity(int c) {
    const CitySettings& city = settings_.cities[static_cast<size_t>(c)];
    const int n = settings_.lines;
    std::vector<float> xs, zs;
    for (int i = 0; i < n; ++i) {
        float off = (static_cast<float>(i) - static_cast<float>(n - 1) / 2) * settings_.spacing;
        xs.push_back(city.centre.x + off);
        zs.push_back(city.centre.y + off);
    }
    cityXs_.push_back(xs);
    cityZs_.push_back(zs);
    cityFirstNode_.push_back(static_cast<int>(nodes_.size()));
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) addNode({xs[static_cast<size_t>(i)], zs[static_cast<size_t>(j)]}, c);

    const std::string roads = city.name + "/Roads";
    const float half = settings_.laneWidth;  // carriageway half width
    const float walk = frontage();
    // Paved city floor, the pavements, then the carriageways and their lines.
    Piece floor;
    floor.name = "Pavement";
    floor.group = city.name;
    float extent = (xs.back() - xs.front()) + 2 * walk;
    floor.size = {round3(extent), 0.02f, 1};
    floor.color = "#a9a59c";
    addOnGround(floor, city.centre - Vec2{0, extent / 2}, city.centre + Vec2{0, extent / 2}, 0.012f);
    auto street = [&](int a, int b, const std::string& name) {
        std::vector<Vec2> centre{nodes_[static_cast<size_t>(a)].position, nodes_[static_cast<size_t>(b)].position};
        addTwoWay(a, b, settings_.townLimit, centre);
        addStrip(centre, 2 * half, 0.02f, 0.02f, "#3b3d40", roads, name, half, half);
        addStrip(centre, 0.2f, 0.026f, 0.02f, "#e8c547", roads, name + "Line", -walk - 2, -walk - 2);
        addStrip(offsetRight(centre, half - 0.3f), 0.15f, 0.026f, 0.02f, "#e6e6e6", roads, name + "Edge",
                 -walk, -walk);
        addStrip(offsetRight(reversed(centre), half - 0.3f), 0.15f, 0.026f, 0.02f, "#e6e6e6", roads,
                 name + "Edge", -walk, -walk);
    };
    for (int j = 0; j < n; ++j)
        for (int i = 0; i + 1 < n; ++i)
            street(gridNode(c, i, j), gridNode(c, i + 1, j), "StreetEW" + std::to_string(j) + "_" + std::to_string(i));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j + 1 < n; ++j)
            street(gridNode(c, i, j), gridNode(c, i, j + 1), "StreetNS" + std::to_string(i) + "_" + std::to_string(j));
}

std::vector<Vec2> WorldLayout::highwayLine(const HighwaySettings& h) const {
    int a = gridNode(h.cityA, h.nodeA % settings_.lines, h.nodeA / settings_.lines);
    int b = gridNode(h.cityB, h.nodeB % settings_.lines, h.nodeB / settings_.lines);
    Vec2 pa = nodes_[static_cast<size_t>(a)].position, pb = nodes_[static_cast<size_t>(b)].position;
    // Leave each city straight out of its grid, square to the edge street.
    auto outward = [&](int city, Vec2 p) {
        Vec2 c = settings_.cities[static_cast<size_t>(city)].centre;
        Vec2 d = p - c;
        return std::fabs(d.x) > std::fabs(d.y) ? Vec2{d.x > 0 ? 1.0f : -1.0f, 0} : Vec2{0, d.y > 0 ? 1.0f : -1.0f};
    };
    const float straight = 60;
    std::vector<Vec2> ctrl{pa + outward(h.cityA, pa) * straight};
    for (Vec2 v : h.via) ctrl.push_back(v);
    ctrl.push_back(pb + outward(h.cityB, pb) * straight);
    std::vector<Vec2> line = smooth(ctrl, 4);
    line.insert(line.begin(), pa);
    line.push_back(pb);
    std::vector<Vec2> rounded;
    for (Vec2 p : line) rounded.push_back(round3(p));
    return rounded;
}

void WorldLayout::buildHighway(const HighwaySettings& h, int index) {
    int a = gridNode(h.cityA, h.nodeA % settings_.lines, h.nodeA / settings_.lines);
    int b = gridNode(h.cityB, h.nodeB % settings_.lines, h.nodeB / settings_.lines);
    Vec2 pa = nodes_[static_cast<size_t>(a)].position, pb = nodes_[static_cast<size_t>(b)].position;
    auto outward = [&](int city, Vec2 p) {
        Vec2 c = settings_.cities[static_cast<size_t>(city)].centre;
        Vec2 d = p - c;
        return std::fabs(d.x) > std::fabs(d.y) ? Vec2{d.x > 0 ? 1.0f : -1.0f, 0} : Vec2{0, d.y > 0 ? 1.0f : -1.0f};
    };
    const std::vector<Vec2>& rounded = highwayLines_[static_cast<size_t>(index)];
    addTwoWay(a, b, settings_.highwayLimit, rounded);

    const std::string group = "Highways";
    const std::string name = "Highway" + std::to_string(index);
    const float half = settings_.laneWidth + 0.5f;
    std::vector<Vec2> open(rounded.begin() + 1, rounded.end() - 1);
    open.insert(open.begin(), pa + outward(h.cityA, pa) * settings_.laneWidth);
    open.push_back(pb + outward(h.cityB, pb) * settings_.laneWidth);
    addStrip(open, 2 * half, 0.02f, 0.02f, "#35373a", group, name, 0, 0);
    addStrip(open, 0.2f, 0.026f, 0.02f, "#e8c547", group, name + "Line", 0, 0);
    addStrip(offsetRight(open, half - 0.4f), 0.15f, 0.026f, 0.02f, "#e6e6e6", group, name + "Edge", 0, 0);
    addStrip(offsetRight(reversed(open), half - 0.4f), 0.15f, 0.026f, 0.02f, "#e6e6e6", group, name + "Edge", 0, 0);
}

void WorldLayout::buildBlocks(int c) {
    const CitySettings& city = settings_.cities[static_cast<size_t>(c)];
    const auto& xs = cityXs_[static_cast<size_t>(c)];
    const auto& zs = cityZs_[static_cast<size_t>(c)];
    const std::string group = city.name + "/Buildings";
    const float f = frontage();
    const float clear = settings_.cornerClear;
    const float maxDepth = 22;
    int count = 0;
    auto building = [&](float x0, float x1, float z0, float z1) {
        Piece p;
        p.name = "Building" + std::to_string(count++);
        p.group = group;
        float h = random(9, 34);
        // Footed below the lowest corner of its lot, its roof h above the highest.
        float lo = INFINITY, hi = -INFINITY;
        for (Vec2 c : {Vec2{x0, z0}, Vec2{x1, z0}, Vec2{x0, z1}, Vec2{x1, z1}}) {
            lo = std::min(lo, groundHeight(c));
            hi = std::max(hi, groundHeight(c));
        }
        const float base = lo - 0.5f, top = hi + h;
        p.center = {round3((x0 + x1) / 2), round3((base + top) / 2), round3((z0 + z1) / 2)};
        p.size = {round3(x1 - x0), round3(top - base), round3(z1 - z0)};
        p.color = kBuildingColors[random() % (sizeof kBuildingColors / sizeof kBuildingColors[0])];
        p.solid = true;
        pieces_.push_back(std::move(p));
    };
    // Lots along one side of a block: [u0, u1] along the street, fronting at
    // `front`, going `dir` metres deep (negative: towards lower coordinates).
    auto side = [&](bool alongX, float u0, float u1, float front, float dir) {
        int lots = 2 + static_cast<int>(random() % 2u);
        std::vector<float> w;
        float total = 0;
        for (int k = 0; k < lots; ++k) total += w.emplace_back(random(0.7f, 1.3f));
        float gap = 2;
        float u = u0;
        for (int k = 0; k < lots; ++k) {
            float len = (u1 - u0) * w[static_cast<size_t>(k)] / total;
            float depth = random(13, maxDepth);
            float a = u + gap / 2, b = u + len - gap / 2;
            float v0 = front, v1 = front + dir * depth;
            if (alongX)
                building(a, b, std::min(v0, v1), std::max(v0, v1));
            else
                building(std::min(v0, v1), std::max(v0, v1), a, b);
            u += len;
        }
    };
    for (size_t j = 0; j + 1 < zs.size(); ++j)
        for (size_t i = 0; i + 1 < xs.size(); ++i) {
            float x0 = xs[i], x1 = xs[i + 1], z0 = zs[j], z1 = zs[j + 1];
            // South and north sides run the block's width between the clear
            // corners; west and east sides fit between them.
            side(true, x0 + clear, x1 - clear, z0 + f, +1);
            side(true, x0 + clear, x1 - clear, z1 - f, -1);
            side(false, z0 + f + maxDepth + 2, z1 - f - maxDepth - 2, x0 + f, +1);
            side(false, z0 + f + maxDepth + 2, z1 - f - maxDepth - 2, x1 - f, -1);
        }
}

void WorldLayout::buildAnchors(int c) {
    const std::string cs = std::to_string(c);
    const int cityCount = static_cast<int>(settings_.cities.size());
    // Heights are above the ground where the anchor stands.
    auto add = [&](const std::string& name, Vec2 p, float y, Vec3 euler) {
        anchors_.push_back({name, c, {round3(p.x), round3(groundHeight(p) + y), round3(p.y)}, euler});
    };
    auto facing = [&](Vec2 d) { return Vec3{0, round3(yawOf(d)), 0}; };
    // Facing d and lying with the ground under a few metres round p.
    auto lying = [&](Vec2 p, Vec2 d) {
        const Vec2 r = rightOf(d);
        const float along = (groundHeight(p + d * 3.0f) - groundHeight(p - d * 3.0f)) / 6;
        const float across = (groundHeight(p + r * 3.0f) - groundHeight(p - r * 3.0f)) / 6;
        const Vec3 f = Vec3{d.x, along, d.y}.normalized();
        const Vec3 up = f.cross(Vec3{r.x, across, r.y}.normalized()).normalized();
        const Vec3 e = Quat::lookRotation(f, up).eulerAngles();
        auto sd = [](float v) { return round3(v > 180 ? v - 360 : v); };
        return Vec3{sd(e.x), sd(e.y), sd(e.z)};
    };

    // The truck starts in the lane, facing the job board fifty metres on.
    LaneSpot spawn = spotOnStreet(c, 0, 1, 1, 1, 30);
    add("SpawnPoints" + cs, spawn.point, 0.8f, facing(spawn.direction));
    LaneSpot board = spotOnStreet(c, 0, 1, 1, 1, 80);
    add("JobBoard" + cs, board.point, 0, lying(board.point, board.direction));

    // The pick-up yard: the trailer waits on the pavement with its nose by
    // the lane; the hitch point covers the lane beside the nose.
    LaneSpot pick = spotOnStreet(c, 2, 1, 2, 2, 55);
    Vec2 trailer = pick.point + rightOf(pick.direction) * 4.5f;
    add("PlayerTrailer" + cs, trailer, 0, lying(trailer, pick.direction));
    add("PickPoints" + cs, trailer, 0, lying(trailer, pick.direction));
    LaneSpot hitch = spotOnStreet(c, 2, 1, 2, 2, 59);
    add("HitchPoint" + cs, hitch.point, 0, facing(hitch.direction));

    // Drop points: two in town, two in the next city, one in the city after.
    struct Drop {
        int cityStep, i0, j0, i1, j1;
        float s;
    };
    const int last = settings_.lines - 1;
    const Drop drops[5] = {
        {0, last, 0, last, 1, 55}, {0, 1, last, 0, last, 55}, {1, 1, 0, 2, 0, 55},
        {1, 0, 2, 0, 1, 55},       {2, 2, last, 1, last, 55},
    };
    for (int k = 0; k < 5; ++k) {
        const Drop& d = drops[k];
        int target = (c + d.cityStep) % cityCount;
        LaneSpot spot = spotOnStreet(target, d.i0, d.j0, d.i1, d.j1, d.s);
        add("DropPosition" + std::to_string(c * 5 + k), spot.point, 0, facing(spot.direction));
    }

    // Intro camera points circle the spawn point, looking down at it.
    Vec2 at = spawn.point;
    for (int k = 0; k < 4; ++k) {
        float ang = (45.0f + 90.0f * static_cast<float>(k)) * kPi / 180.0f;
        float radius = 34, height = 9 + 2.5f * static_cast<float>(k);
        Vec2 p = at + Vec2{std::sin(ang), std::cos(ang)} * radius;
        Vec2 look = at - p;
        // As high over the spawn point's ground as the point is far above it.
        float rise = height + groundHeight(at) - groundHeight(p);
        float pitch = std::atan2(rise - 1, look.length()) * 180.0f / kPi;
        add("T" + std::to_string(c + 1) + std::to_string(k), p, rise,
            Vec3{round3(pitch), round3(yawOf(look)), 0});
    }
}

void WorldLayout::buildSigns() {
    // A limit sign stands on the right a little after every place the limit
    // changes: leaving a city onto a highway, and entering a city from one.
    int count = 0;
    auto sign = [&](Vec2 lanePoint, Vec2 dir, float limit, const std::string& group) {
        Vec2 p = lanePoint + rightOf(dir) * (laneOffset() + settings_.sidewalk * 0.5f + 0.5f);
        std::string name = "SpeedLimit" + std::to_string(static_cast<int>(limit));
        float yaw = round3(yawOf(dir * -1.0f));  // the face looks at the traffic
        Piece pole;
        pole.name = name + "Pole";
        pole.group = group;
        pole.shape = "Cylinder";
        const float g = groundHeight(p);
        pole.center = {round3(p.x), round3(g + 1.3f), round3(p.y)};
        pole.size = {0.12f, 2.6f, 0.12f};
        pole.color = "#8c8c8c";
        pieces_.push_back(pole);
        Piece ring = pole;
        ring.name = name;
        ring.shape = "Cylinder";
        ring.center.y = round3(g + 2.9f);
        ring.size = {0.9f, 0.06f, 0.9f};
        ring.color = limit > settings_.townLimit ? "#2a5db0" : "#d22b2b";
        ring.yaw = yaw;
        pieces_.push_back(ring);
        ++count;
    };
    for (const Lane& l : lanes_) {
        const Node& from = nodes_[static_cast<size_t>(l.from)];
        const Node& to = nodes_[static_cast<size_t>(l.to)];
        if (l.speedLimit == settings_.highwayLimit && from.city >= 0 && to.city >= 0 && from.city != to.city) {
            // Out of town: the highway limit once clear of the junction.
            Vec2 d = unit(l.points[2] - l.points[1]);
            sign(l.points[1] + d * 0.0f, d, settings_.highwayLimit, "Highways/Signs");
            // Into town: the town limit before the junction.
            size_t n = l.points.size();
            Vec2 e = unit(l.points[n - 2] - l.points[n - 3]);
            sign(l.points[n - 2], e, settings_.townLimit, settings_.cities[static_cast<size_t>(to.city)].name + "/Signs");
        }
    }
    // And at each spawn point, so the limit is in sight from the start.
    for (const Anchor& a : anchors_)
        if (a.name.rfind("SpawnPoints", 0) == 0) {
            float yaw = a.euler.y * kPi / 180.0f;
            Vec2 d{std::sin(yaw), std::cos(yaw)};
            sign(Vec2{a.position.x, a.position.z} + d * 12.0f, d, settings_.townLimit,
                 settings_.cities[static_cast<size_t>(a.city)].name + "/Signs");
        }
    (void)count;
}

const WorldLayout::Anchor* WorldLayout::anchor(const std::string& name) const {
    for (const Anchor& a : anchors_)
        if (a.name == name) return &a;
    return nullptr;
}

float WorldLayout::groundHeight(Vec2 p) const { return terrain_->height(p); }

}  // namespace hl
