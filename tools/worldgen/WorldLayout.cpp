#include "tools/worldgen/WorldLayout.h"

#include "tools/worldgen/TownDressing.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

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
    s.cities = {{"City0", {0, 0}}, {"City1", {1200, 0}}, {"City2", {1200, 1200}}, {"City3", {0, 1200}}};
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
    s.cities = {{"City0", {0, 0}}};
    s.lines = 3;
    s.spacing = 110;
    return s;
}

WorldLayout::WorldLayout(const Settings& settings) : settings_(settings), rng_(settings.seed ? settings.seed : 1) {
    if (settings_.lines < 2) throw std::invalid_argument("a city needs at least two street lines each way");
    for (size_t c = 0; c < settings_.cities.size(); ++c) buildCity(static_cast<int>(c));
    for (size_t h = 0; h < settings_.highways.size(); ++h) buildHighway(settings_.highways[h], static_cast<int>(h));
    for (size_t c = 0; c < settings_.cities.size(); ++c) buildBlocks(static_cast<int>(c));
    if (settings_.anchors)
        for (size_t c = 0; c < settings_.cities.size(); ++c) buildAnchors(static_cast<int>(c));
    buildSigns();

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
    Piece g;
    g.name = "Ground";
    g.group = "";
    g.center = {round3((minX + maxX) / 2), -0.5f, round3((minZ + maxZ) / 2)};
    g.size = {round3(maxX - minX + 2 * margin), 1, round3(maxZ - minZ + 2 * margin)};
    g.color = "#6f8f4e";
    g.solid = true;
    // The edges of the world: walls along the ground's rim that no truck
    // drives through, so nothing falls off the end of the ground.
    const float wallH = 4, wallT = 2;
    const float hx = g.size.x / 2, hz = g.size.z / 2;
    const Piece rims[] = {
        {"WorldEdgeNorth", "", "Box", {g.center.x, wallH / 2, round3(g.center.z + hz - wallT / 2)}, {g.size.x, wallH, wallT}, 0, "#8a8f96", true, false},
        {"WorldEdgeSouth", "", "Box", {g.center.x, wallH / 2, round3(g.center.z - hz + wallT / 2)}, {g.size.x, wallH, wallT}, 0, "#8a8f96", true, false},
        {"WorldEdgeEast", "", "Box", {round3(g.center.x + hx - wallT / 2), wallH / 2, g.center.z}, {wallT, wallH, g.size.z}, 0, "#8a8f96", true, false},
        {"WorldEdgeWest", "", "Box", {round3(g.center.x - hx + wallT / 2), wallH / 2, g.center.z}, {wallT, wallH, g.size.z}, 0, "#8a8f96", true, false},
    };
    pieces_.insert(pieces_.begin(), std::begin(rims), std::end(rims));
    pieces_.insert(pieces_.begin(), g);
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

void WorldLayout::addStrip(const std::vector<Vec2>& centre, float width, float y, float thick,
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
        float len = (b - a).length();
        if (len <= 0.05f) continue;
        Vec2 m = (a + b) * 0.5f;
        Piece p;
        p.name = name;
        p.group = group;
        p.center = {round3(m.x), round3(y), round3(m.y)};
        p.size = {round3(width), round3(thick), round3(len)};
        p.yaw = round3(yawOf(d));
        p.color = color;
        pieces_.push_back(std::move(p));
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
    floor.center = {round3(city.centre.x), 0.002f, round3(city.centre.y)};
    float extent = (xs.back() - xs.front()) + 2 * walk;
    floor.size = {round3(extent), 0.004f, round3(extent)};
    floor.color = "#a9a59c";
    pieces_.push_back(floor);
    auto street = [&](int a, int b, const std::string& name) {
        std::vector<Vec2> centre{nodes_[static_cast<size_t>(a)].position, nodes_[static_cast<size_t>(b)].position};
        addTwoWay(a, b, settings_.townLimit, centre);
        addStrip(centre, 2 * half, 0.006f, 0.004f, "#3b3d40", roads, name, half, half);
        addStrip(centre, 0.2f, 0.01f, 0.004f, "#e8c547", roads, name + "Line", -walk - 2, -walk - 2);
        addStrip(offsetRight(centre, half - 0.3f), 0.15f, 0.01f, 0.004f, "#e6e6e6", roads, name + "Edge",
                 -walk, -walk);
        addStrip(offsetRight(reversed(centre), half - 0.3f), 0.15f, 0.01f, 0.004f, "#e6e6e6", roads,
                 name + "Edge", -walk, -walk);
    };
    for (int j = 0; j < n; ++j)
        for (int i = 0; i + 1 < n; ++i)
            street(gridNode(c, i, j), gridNode(c, i + 1, j), "StreetEW" + std::to_string(j) + "_" + std::to_string(i));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j + 1 < n; ++j)
            street(gridNode(c, i, j), gridNode(c, i, j + 1), "StreetNS" + std::to_string(i) + "_" + std::to_string(j));
}

void WorldLayout::buildHighway(const HighwaySettings& h, int index) {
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
    addTwoWay(a, b, settings_.highwayLimit, rounded);

    const std::string group = "Highways";
    const std::string name = "Highway" + std::to_string(index);
    const float half = settings_.laneWidth + 0.5f;
    std::vector<Vec2> open(rounded.begin() + 1, rounded.end() - 1);
    open.insert(open.begin(), pa + outward(h.cityA, pa) * settings_.laneWidth);
    open.push_back(pb + outward(h.cityB, pb) * settings_.laneWidth);
    addStrip(open, 2 * half, 0.006f, 0.004f, "#35373a", group, name, 0, 0);
    addStrip(open, 0.2f, 0.01f, 0.004f, "#e8c547", group, name + "Line", 0, 0);
    addStrip(offsetRight(open, half - 0.4f), 0.15f, 0.01f, 0.004f, "#e6e6e6", group, name + "Edge", 0, 0);
    addStrip(offsetRight(reversed(open), half - 0.4f), 0.15f, 0.01f, 0.004f, "#e6e6e6", group, name + "Edge", 0, 0);
}

void WorldLayout::buildBlocks(int c) { TownDressing(*this).buildings(c); }

void WorldLayout::buildAnchors(int c) {
    const std::string cs = std::to_string(c);
    const int cityCount = static_cast<int>(settings_.cities.size());
    auto add = [&](const std::string& name, Vec2 p, float y, Vec3 euler) {
        anchors_.push_back({name, c, {round3(p.x), round3(y), round3(p.y)}, euler});
    };
    auto facing = [&](Vec2 d) { return Vec3{0, round3(yawOf(d)), 0}; };

    // The truck starts in the lane, facing the job board fifty metres on.
    LaneSpot spawn = spotOnStreet(c, 0, 1, 1, 1, 30);
    add("SpawnPoints" + cs, spawn.point, 0.8f, facing(spawn.direction));
    LaneSpot board = spotOnStreet(c, 0, 1, 1, 1, 80);
    add("JobBoard" + cs, board.point, 0, facing(board.direction));

    // The pick-up yard: the trailer waits on the pavement with its nose by
    // the lane; the hitch point covers the lane beside the nose.
    LaneSpot pick = spotOnStreet(c, 2, 1, 2, 2, 55);
    Vec2 trailer = pick.point + rightOf(pick.direction) * 4.5f;
    add("PlayerTrailer" + cs, trailer, 0, facing(pick.direction));
    add("PickPoints" + cs, trailer, 0, facing(pick.direction));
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
        float pitch = std::atan2(height - 1, look.length()) * 180.0f / kPi;
        add("T" + std::to_string(c + 1) + std::to_string(k), p, height,
            Vec3{round3(pitch), round3(yawOf(look)), 0});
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

float WorldLayout::groundHeight(Vec2 /*p*/) const {
    return 0;  // flat for now
}

}  // namespace hl
