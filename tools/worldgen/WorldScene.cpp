/*
 * Turns a finished WorldLayout into a JSON scene: one flat list of objects, tied into a tree only
 * by the parent ids they carry. build starts with the World root and adds ground, pieces, road
 * network, the game's places and the drop template in that order; text then prints the list.
 * Objects added through the Builder get their missing group objects written just ahead of them,
 * while those pushed straight into its list must carry their own parent. Nothing is kept between
 * calls, so equal layouts give equal text.
 */
#include "tools/worldgen/WorldScene.h"

#include <cmath>
#include <map>
#include <set>

namespace hl {
namespace {

using json = nlohmann::json;
constexpr float kPi = 3.14159265358979f;

// Millimetres are plenty, and short numbers keep the file small.
double num(float v) { return std::round(static_cast<double>(v) * 1000.0) / 1000.0; }
// The rounding is done in double because a float widened as it is would print its binary tail,
// 0.1f as 0.10000000149011612.
json vec(float x, float y, float z) { return json::array({num(x), num(y), num(z)}); }
json vec(const Vec3& v) { return vec(v.x, v.y, v.z); }
float round3(float v) { return std::round(v * 1000.0f) / 1000.0f; }

json renderer(const std::string& shape, const std::string& color, bool emissive = false, bool isStatic = true) {
    json f = {{"shape", shape}, {"color", color}, {"isStatic", isStatic}};
    if (emissive) {
        f["emissive"] = true;
        f["emissionColor"] = color;
    }
    return {{"type", "MeshRenderer"}, {"fields", f}};
}

json trigger(const Vec3& center, const Vec3& size) {
    return {{"type", "BoxCollider"}, {"fields", {{"isTrigger", true}, {"center", vec(center)}, {"size", vec(size)}}}};
}

class Builder {
public:
    // Public because build also pushes objects here directly when they hang under another object's
    // id, or under nothing.
    json objects = json::array();

    // Group objects are made on first use, each under its parent group.
    std::string group(const std::string& path) {
        if (path.empty()) return "World";
        if (made_.count(path)) return path;
        auto slash = path.rfind('/');
        // Parents come first: "Places/City2" makes "Places" under World, then an object named
        // City2 whose id stays the full path, so equal last names in different groups don't clash.
        std::string parent = slash == std::string::npos ? "World" : group(path.substr(0, slash));
        std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        objects.push_back({{"id", path}, {"name", name}, {"parent", parent}});
        made_.insert(path);
        return path;
    }

    json& add(json o, const std::string& parentGroup) {
        o["parent"] = group(parentGroup);
        objects.push_back(std::move(o));
        // The reference holds only until the next object is added, as the array may then move its
        // elements.
        return objects.back();
    }

private:
    std::set<std::string> made_;
};

// Pieces of the world that never move or hide are static, so the renderer
// may batch them; the game's places come and go, so theirs are not.
json shapeObject(const std::string& name, const std::string& shape, const Vec3& pos, const Vec3& scale, float yaw,
                 const std::string& color, bool solid = false, bool emissive = false, bool isStatic = true) {
    json o = {{"name", name}, {"transform", {{"position", vec(pos)}, {"scale", vec(scale)}}}};
    if (yaw != 0) o["transform"]["rotation"] = vec(0, yaw, 0);
    // The renderer has to stay the first component: build reaches it by index to set a facade.
    o["components"] = json::array({renderer(shape, color, emissive, isStatic)});
    if (solid) o["components"].push_back({{"type", "BoxCollider"}});
    return o;
}

// A position in the frame of a parent standing at `origin` turned by `yaw`.
Vec3 localTo(const Vec3& origin, float yawDeg, const Vec3& world) {
    // With the parent turned 90 degrees, a point 10 m east of it has dx = 10 and dz = 0, which
    // gives lx = 0 and lz = 10: straight ahead of the parent. Only the yaw is undone, so the
    // parent must not be pitched or rolled.
    float a = yawDeg * kPi / 180.0f;
    float dx = world.x - origin.x, dz = world.z - origin.z;
    // Undo the turn: a yaw turns +z towards +x.
    float lx = dx * std::cos(a) - dz * std::sin(a);
    float lz = dx * std::sin(a) + dz * std::cos(a);
    return {round3(lx), round3(world.y - origin.y), round3(lz)};
}

// The waiting trailer as it stands in the yard: box trailer on two axles,
// nose (+z) towards the lane's direction of travel.
json trailerParts(const std::string& id) {
    json kids = json::array();
    auto part = [&](const std::string& name, const std::string& shape, Vec3 p, Vec3 s, const std::string& c) {
        json o = shapeObject(name, shape, p, s, 0, c, false, false, false);
        o["parent"] = id;
        kids.push_back(o);
    };
    // The box spans heights 0.9 to 3.8, so its underside meets the top of the legs, which are 0.9
    // high and stand on the origin's level.
    part("Box", "Box", {0, 2.35f, 0}, {2.5f, 2.9f, 12.4f}, "#d9dde2");
    // Two centimetres wider than the box, so that its sides stand proud instead of sharing the
    // box's faces.
    part("Stripe", "Box", {0, 1.2f, 0}, {2.52f, 0.25f, 12.2f}, "#2a5db0");
    part("Legs", "Box", {0, 0.45f, 4.2f}, {2.0f, 0.9f, 0.3f}, "#4a4a4a");
    for (float z : {-4.4f, -5.7f})
        for (float x : {-1.05f, 1.05f}) {
            json o = shapeObject("Wheel", "Cylinder", {x, 0.5f, z}, {1.0f, 0.35f, 1.0f}, 0, "#1e1e1e", false, false,
                                 false);
            // A cylinder's axis is its y; the quarter turn about z lays it along the axle.
            o["transform"]["rotation"] = vec(0, 0, 90);
            o["parent"] = id;
            kids.push_back(o);
        }
    return kids;
}

}  // namespace

nlohmann::json WorldScene::build(const WorldLayout& layout) {
    Builder b;
    b.objects.push_back({{"id", "World"}, {"name", "World"}});

    // The ground: its heights serve the collider the wheels meet and the
    // renderer alike.
    const WorldLayout::GroundGrid& g = layout.ground();
    // A layout without height samples gets no ground object at all.
    if (!g.heights.empty()) {
        json heights = json::array();
        for (float h : g.heights) heights.push_back(num(h));
        // Without a sea the level still has to be given, so it is put a kilometre down.
        json look = {{"waterLevel", num(layout.settings().sea ? layout.settings().waterLevel : -1000.0f)}};
        b.add({{"name", "Ground"},
               {"transform", {{"position", vec(g.origin.x, 0, g.origin.y)}}},
               {"components",
                json::array(
                    {{{"type", "TerrainCollider"},
                      {"fields",
                       {{"columns", g.columns}, {"rows", g.rows}, {"cellSize", num(g.cell)}, {"heights", heights}}}},
                     {{"type", "TerrainRenderer"}, {"fields", look}}})}},
              "");
    }
    for (const WorldLayout::Piece& p : layout.pieces()) {
        // Solid is passed as false because shapeObject knows only box colliders; the right one is
        // appended below.
        json o = shapeObject(p.name, p.shape, p.center, p.size, p.yaw, p.color, false, p.emissive);
        if (p.facade != 0) o["components"][0]["fields"]["facade"] = p.facade;
        if (p.solid)
            o["components"].push_back({{"type", p.collider == "Cylinder" ? "CylinderCollider" : "BoxCollider"}});
        // Replaces the yaw-only rotation from shapeObject, so the yaw has to be written again
        // here.
        if (p.pitch != 0 || p.roll != 0) o["transform"]["rotation"] = vec(p.pitch, p.yaw, p.roll);
        b.add(std::move(o), p.group);
    }

    // The road network, for the autopilot.
    json nodes = json::array(), lanes = json::array();
    // Lanes refer to nodes by index, so the nodes must keep the layout's order.
    for (const auto& n : layout.nodes())
        nodes.push_back({{"position", {num(n.position.x), num(n.position.y)}}, {"city", n.city}});
    for (const auto& l : layout.lanes()) {
        json pts = json::array();
        // Appends one [x, z] pair, not two separate numbers.
        for (Vec2 p : l.points) pts.push_back({num(p.x), num(p.y)});
        lanes.push_back({{"from", l.from}, {"to", l.to}, {"speedLimit", num(l.speedLimit)}, {"points", pts}});
    }
    b.objects.push_back(
        {{"id", "RoadNetwork"},
         {"name", "RoadNetwork"},
         {"components", json::array({{{"type", "RoadNetwork"}, {"fields", {{"nodes", nodes}, {"lanes", lanes}}}}})}});

    // The game's places.
    const float laneW = layout.settings().laneWidth;
    // The start of an anchor's name decides what is built at it; its id is the same name, which
    // lets child parts point to it.
    for (const WorldLayout::Anchor& a : layout.anchors()) {
        std::string city = "Places/City" + std::to_string(a.city);
        json o = {{"id", a.name}, {"name", a.name}, {"transform", {{"position", vec(a.position)}}}};
        if (a.euler.x != 0 || a.euler.y != 0 || a.euler.z != 0) o["transform"]["rotation"] = vec(a.euler);
        const std::string& n = a.name;
        if (n.rfind("JobBoard", 0) == 0) {
            // The volume covers the lane; the board itself stands on the pavement.
            o["components"] = json::array({trigger({0, 2, 0}, {2 * laneW, 4, 10})});
            b.add(o, city);
            auto part = [&](const std::string& name, const std::string& shape, Vec3 p, Vec3 s, const std::string& c,
                            bool glow = false) {
                json k = shapeObject(name, shape, p, s, 0, c, false, glow, false);
                k["parent"] = a.name;
                b.objects.push_back(k);
            };
            // With 4 m lanes this is 2 + 3.5 = 5.5 m along the anchor's x axis.
            float side = laneW * 0.5f + 3.5f;
            part("BoardPostA", "Box", {side, 1.6f, -1.4f}, {0.2f, 3.2f, 0.2f}, "#5a5a5a");
            part("BoardPostB", "Box", {side, 1.6f, 1.4f}, {0.2f, 3.2f, 0.2f}, "#5a5a5a");
            part("Board", "Box", {side, 3.4f, 0}, {0.25f, 1.8f, 3.6f}, "#1f6f3a");
            part("BoardMark", "Cylinder", {0, 0.03f, 0}, {7.0f, 0.02f, 7.0f}, "#f0c020", true);
            continue;
        }
        if (n.rfind("PlayerTrailer", 0) == 0) {
            b.add(o, city);
            for (auto& k : trailerParts(a.name)) b.objects.push_back(k);
            // The hitch point hangs under the waiting trailer and reaches
            // over the lane beside its nose.
            std::string hitchName = "HitchPoint" + n.substr(std::string("PlayerTrailer").size());
            // PlayerTrailer2 looks for HitchPoint2; if there is none, the trailer is written
            // without a hitch.
            const WorldLayout::Anchor* h = layout.anchor(hitchName);
            if (h) {
                json k = {{"id", hitchName},
                          {"name", hitchName},
                          {"parent", a.name},
                          {"transform", {{"position", vec(localTo(a.position, a.euler.y, h->position))}}},
                          {"components", json::array({trigger({0, 2, 0}, {laneW + 1, 4, 8})})}};
                b.objects.push_back(k);
            }
            continue;
        }
        if (n.rfind("HitchPoint", 0) == 0) continue;  // made with its trailer
        if (n.rfind("PickPoints", 0) == 0) {
            b.add(o, city);
            json k = shapeObject("PickMark", "Cylinder", {0, 0.03f, 0}, {16, 0.02f, 16}, 0, "#2ab0f0", false, true,
                                 false);
            k["parent"] = a.name;
            b.objects.push_back(k);
            continue;
        }
        // Other anchors are bare poses without components.
        b.add(o, city);
    }

    // Cloned where a job's goods go; the volume is square, as the clone is
    // placed without a turn.
    if (!layout.anchors().empty()) {
        json t = {{"id", "DropPoint"},
                  {"name", "DropPoint"},
                  {"template", true},
                  {"components", json::array({trigger({0, 2, 0}, {12, 4, 12})})}};
        b.objects.push_back(t);
        json mark = shapeObject("DropMark", "Cylinder", {0, 0.03f, 0}, {12, 0.02f, 12}, 0, "#40d060", false, true,
                                false);
        mark["id"] = "DropMark";
        mark["parent"] = "DropPoint";
        b.objects.push_back(mark);
    }
    return {{"objects", b.objects}};
}

std::string WorldScene::text(const nlohmann::json& scene) {
    std::string out = "{\"objects\": [\n";
    const json& objs = scene.at("objects");
    for (size_t i = 0; i < objs.size(); ++i) {
        // dump without an indent writes no line breaks and escapes those inside strings, which
        // keeps each object on one line.
        out += objs[i].dump();
        // JSON allows no comma after the last element.
        out += i + 1 < objs.size() ? ",\n" : "\n";
    }
    out += "]}\n";
    return out;
}

}  // namespace hl
