#include "tools/worldgen/WorldLayout.h"

#include "tools/worldgen/TownDressing.h"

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
    if (!(settings_.groundCell > 0.5f))
        throw std::invalid_argument("the ground needs a cell of more than half a metre");
    Terrain::Options t;
    const float half = 0.5f * static_cast<float>(settings_.lines - 1) * settings_.spacing + frontage();
    for (const CitySettings& c : settings_.cities) t.towns.push_back({c.centre, half, c.height, c.grade});
    t.hillHeight = settings_.hillHeight;
    t.sea = settings_.sea;
    t.shoreX = settings_.shoreX;
    t.waterLevel = settings_.waterLevel;
    t.seed = settings_.seed;
    t.flatMargin = 1.5f * settings_.groundCell;
    t.townMargin = settings_.groundCell;
    auto terrain = std::make_shared<Terrain>(t);
    terrain_ = terrain;
    for (size_t c = 0; c < settings_.cities.size(); ++c) buildCity(static_cast<int>(c));
    // Every road bed is cut before anything outside the towns is put down.
    for (const HighwaySettings& h : settings_.highways) {
        highwayLines_.push_back(highwayLine(h));
        terrain->addRoad(highwayLines_.back(), settings_.laneWidth + 0.5f);
    }
    // From here on the ground is the sampled grid, as the game meets it.
    sampleGround();
    for (size_t h = 0; h < settings_.highways.size(); ++h) buildHighway(settings_.highways[h], static_cast<int>(h));
    for (size_t c = 0; c < settings_.cities.size(); ++c) buildBlocks(static_cast<int>(c));
    if (settings_.anchors)
        for (size_t c = 0; c < settings_.cities.size(); ++c) buildAnchors(static_cast<int>(c));
    buildSigns();
    buildGround();
    buildShore();
}

void WorldLayout::sampleGround() {
    // The ground under everything, with a margin.
    float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
    for (const Node& n : nodes_) {
        minX = std::min(minX, n.position.x);
        maxX = std::max(maxX, n.position.x);
        minZ = std::min(minZ, n.position.y);
        maxZ = std::max(maxZ, n.position.y);
    }
    for (const auto& line : highwayLines_)
        for (Vec2 p : line) {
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
            g.heights[static_cast<size_t>(j * g.columns + i)] = round3(
                terrain_->height(g.origin + Vec2{static_cast<float>(i), static_cast<float>(j)} * cell));
}

void WorldLayout::buildGround() {
    const GroundGrid& g = ground_;
    const float cell = g.cell;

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
    const int pieces = static_cast<int>(std::ceil((z1 - z0) / 10));
    for (int k = 0; k <= pieces; ++k) {
        const float z = z0 + (z1 - z0) * static_cast<float>(k) / static_cast<float>(pieces);
        line.push_back({t.shoreAt(z) + 5.2f, z});
    }
    for (size_t k = 0; k + 1 < line.size(); ++k) {
        Vec2 a = line[k], b = line[k + 1];
        Vec2 d = unit(b - a);
        Piece w;
        w.name = "SeaWall";
        w.group = "Shore";
        // Thick enough that a truck driven at it at speed cannot be pushed
        // through it in one physics step.
        w.size = {1.5f, 3.6f, 1};
        w.color = "#bdb6a6";
        w.solid = true;
        addOnGround(w, a - d * 0.75f, b + d * 0.75f, 2.8f, true);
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
    // An upright wall reaches into the ground, so it need not follow it so closely.
    const float tolerance = upright ? 0.15f : 0.003f;
    if (depth < 10 && len > 1.5f && std::fabs(gm - (ga + gb) * 0.5f) > tolerance) {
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

void WorldLayout::addStopLine(Vec2 junction, Vec2 heading, const std::string& group, const std::string& name) {
    // Across the right-hand lane, just short of the pavement's line.
    const Vec2 r = rightOf(heading);
    const Vec2 at = junction - heading * (frontage() + 1.5f) + r * laneOffset();
    const float half = settings_.laneWidth * 0.5f - 0.25f;
    Piece p;
    p.name = name;
    p.group = group;
    p.size = {0.5f, 0.02f, 1};
    p.color = "#eeeeee";
    addOnGround(std::move(p), at - r * half, at + r * half, 0.027f);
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
        addStrip(offsetRight(centre, half - 0.3f), 0.15f, 0.026f, 0.02f, "#e6e6e6", roads, name + "Edge", -walk, -walk);
        addStrip(offsetRight(reversed(centre), half - 0.3f), 0.15f, 0.026f, 0.02f, "#e6e6e6", roads, name + "Edge",
                 -walk, -walk);
        // Kerbs along both edges, dropped round the corners where a
        // trailer's wheels cut across the pavement.
        const float open = walk + 8;
        addStrip(offsetRight(centre, half + 0.15f), 0.3f, 0.14f, 0.18f, "#c9c5bb", roads, name + "Kerb", -open, -open);
        addStrip(offsetRight(reversed(centre), half + 0.15f), 0.3f, 0.14f, 0.18f, "#c9c5bb", roads, name + "Kerb",
                 -open, -open);
        // A stop line across each lane before the junction it meets.
        const Vec2 pa = centre.front(), pb = centre.back();
        addStopLine(pb, unit(pb - pa), roads, name + "Stop");
        addStopLine(pa, unit(pa - pb), roads, name + "Stop");
    };
    for (int j = 0; j < n; ++j)
        for (int i = 0; i + 1 < n; ++i)
            street(gridNode(c, i, j), gridNode(c, i + 1, j), "StreetEW" + std::to_string(j) + "_" + std::to_string(i));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j + 1 < n; ++j)
            street(gridNode(c, i, j), gridNode(c, i, j + 1), "StreetNS" + std::to_string(i) + "_" + std::to_string(j));
}

Vec2 WorldLayout::outward(int city, Vec2 p) const {
    const Vec2 d = p - settings_.cities[static_cast<size_t>(city)].centre;
    return std::fabs(d.x) > std::fabs(d.y) ? Vec2{d.x > 0 ? 1.0f : -1.0f, 0} : Vec2{0, d.y > 0 ? 1.0f : -1.0f};
}

std::vector<Vec2> WorldLayout::highwayLine(const HighwaySettings& h) const {
    int a = gridNode(h.cityA, h.nodeA % settings_.lines, h.nodeA / settings_.lines);
    int b = gridNode(h.cityB, h.nodeB % settings_.lines, h.nodeB / settings_.lines);
    Vec2 pa = nodes_[static_cast<size_t>(a)].position, pb = nodes_[static_cast<size_t>(b)].position;
    // Leave each city straight out of its grid, square to the edge street.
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
    const std::vector<Vec2>& rounded = highwayLines_[static_cast<size_t>(index)];
    addTwoWay(a, b, settings_.highwayLimit, rounded);

    const std::string group = "Highways";
    const std::string name = "Highway" + std::to_string(index);
    const float half = settings_.laneWidth + 0.5f;
    std::vector<Vec2> open(rounded.begin() + 1, rounded.end() - 1);
    open.insert(open.begin(), pa + outward(h.cityA, pa) * settings_.laneWidth);
    open.push_back(pb + outward(h.cityB, pb) * settings_.laneWidth);
    addStrip(open, 2 * half, 0.02f, 0.02f, "#35373a", group, name, 0, 0);
    addStopLine(pa, outward(h.cityA, pa) * -1.0f, group, name + "Stop");
    addStopLine(pb, outward(h.cityB, pb) * -1.0f, group, name + "Stop");
    addStrip(open, 0.2f, 0.026f, 0.02f, "#e8c547", group, name + "Line", 0, 0);
    addStrip(offsetRight(open, half - 0.4f), 0.15f, 0.026f, 0.02f, "#e6e6e6", group, name + "Edge", 0, 0);
    addStrip(offsetRight(reversed(open), half - 0.4f), 0.15f, 0.026f, 0.02f, "#e6e6e6", group, name + "Edge", 0, 0);
}

void WorldLayout::buildBlocks(int c) { TownDressing(*this).buildings(c); }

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
        add("T" + std::to_string(c + 1) + std::to_string(k), p, rise, Vec3{round3(pitch), round3(yawOf(look)), 0});
    }
}

void WorldLayout::buildSigns() {
    TownDressing dressing(*this);
    dressing.signs();
    for (size_t c = 0; c < settings_.cities.size(); ++c) dressing.props(static_cast<int>(c));
    dressing.highwayPoles();
}

const WorldLayout::Anchor* WorldLayout::anchor(const std::string& name) const {
    for (const Anchor& a : anchors_)
        if (a.name == name) return &a;
    return nullptr;
}

float WorldLayout::groundHeight(Vec2 p) const {
    const GroundGrid& g = ground_;
    if (g.heights.empty()) return terrain_->height(p);
    // The grid's own triangles, split as the game's collider splits them
    // (south-east to north-west), so what stands on this stands on what the
    // wheels meet.
    const float u = std::clamp((p.x - g.origin.x) / g.cell, 0.0f, static_cast<float>(g.columns - 1));
    const float v = std::clamp((p.y - g.origin.y) / g.cell, 0.0f, static_cast<float>(g.rows - 1));
    const int i = std::min(static_cast<int>(u), g.columns - 2), j = std::min(static_cast<int>(v), g.rows - 2);
    const float fu = u - static_cast<float>(i), fv = v - static_cast<float>(j);
    auto at = [&](int a, int b) { return g.heights[static_cast<size_t>(b * g.columns + a)]; };
    const float h00 = at(i, j), h10 = at(i + 1, j), h01 = at(i, j + 1), h11 = at(i + 1, j + 1);
    return fu + fv <= 1 ? h00 + fu * (h10 - h00) + fv * (h01 - h00)
                        : h11 + (1 - fu) * (h01 - h11) + (1 - fv) * (h10 - h11);
}

std::pair<float, float> WorldLayout::groundRange(Vec2 centre, float yaw, float sx, float sz) const {
    const float a = yaw * kPi / 180.0f;
    const Vec2 ax{std::cos(a), -std::sin(a)}, az{std::sin(a), std::cos(a)};
    const Vec2 corner[4] = {centre + ax * (sx / 2) + az * (sz / 2), centre + ax * (sx / 2) - az * (sz / 2),
                            centre - ax * (sx / 2) - az * (sz / 2), centre - ax * (sx / 2) + az * (sz / 2)};
    float lo = groundHeight(centre), hi = lo;
    auto take = [&](Vec2 p) {
        const float h = groundHeight(p);
        lo = std::min(lo, h);
        hi = std::max(hi, h);
    };
    for (Vec2 c : corner) take(c);
    const GroundGrid& g = ground_;
    if (g.heights.empty()) return {lo, hi};
    // The ground is flat within each triangle of its grid, so its lowest and
    // highest points over the footprint lie where the footprint's edges cross
    // the grid's lines (across, along and the diagonals), or on a grid point
    // inside it.
    auto grid = [&](Vec2 p) { return (p - g.origin) * (1.0f / g.cell); };
    for (int e = 0; e < 4; ++e) {
        const Vec2 p = corner[e], q = corner[(e + 1) % 4];
        const Vec2 gp = grid(p), gq = grid(q);
        for (int k = 0; k < 3; ++k) {
            const float f0 = k == 0 ? gp.x : k == 1 ? gp.y : gp.x + gp.y;
            const float f1 = k == 0 ? gq.x : k == 1 ? gq.y : gq.x + gq.y;
            if (std::fabs(f1 - f0) < 1e-6f) continue;
            for (float n = std::ceil(std::min(f0, f1)); n <= std::max(f0, f1); n += 1)
                take(p + (q - p) * ((n - f0) / (f1 - f0)));
        }
    }
    float u0 = INFINITY, u1 = -INFINITY, v0 = INFINITY, v1 = -INFINITY;
    for (Vec2 c : corner) {
        const Vec2 gc = grid(c);
        u0 = std::min(u0, gc.x), u1 = std::max(u1, gc.x), v0 = std::min(v0, gc.y), v1 = std::max(v1, gc.y);
    }
    for (float j = std::ceil(v0); j <= v1; j += 1)
        for (float i = std::ceil(u0); i <= u1; i += 1) {
            const Vec2 p = g.origin + Vec2{i, j} * g.cell, d = p - centre;
            if (std::fabs(d.x * ax.x + d.y * ax.y) <= sx / 2 && std::fabs(d.x * az.x + d.y * az.y) <= sz / 2) take(p);
        }
    return {lo, hi};
}

}  // namespace hl
