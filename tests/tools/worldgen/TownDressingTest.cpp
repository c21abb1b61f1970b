#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/autopilot/AutopilotTypes.h"
#include "engine/core/World.h"
#include "engine/data/SceneLoader.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CylinderCollider.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/render/FacadeKind.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TerrainRenderer.h"
#include "tests/tools/worldgen/Footing.h"
#include "tools/worldgen/TownDressing.h"
#include "tools/worldgen/WorldLayout.h"
#include "tools/worldgen/WorldScene.h"

namespace hl {
namespace {

constexpr float kPi = 3.14159265358979f;

bool under(const std::string& group, const char* what) { return group.find(what) != std::string::npos; }

// The dressing put down beside the roads: everything but the roads, the
// buildings' own blocks and the ground.
bool isProp(const WorldLayout::Piece& p) {
    for (const char* g :
         {"/Props", "/Lights", "/Farms", "/Quay", "/Promenade", "/Containers", "Highways/Poles", "/Signs"})
        if (under(p.group, g)) return true;
    return false;
}

// The footprint of a piece on the ground: its four corners.
std::vector<Vec2> corners(const WorldLayout::Piece& p) {
    float a = p.yaw * kPi / 180.0f;
    Vec2 ax{std::cos(a) * p.size.x / 2, -std::sin(a) * p.size.x / 2};
    Vec2 az{std::sin(a) * p.size.z / 2, std::cos(a) * p.size.z / 2};
    Vec2 c{p.center.x, p.center.z};
    return {c + ax + az, c + ax - az, c - ax - az, c - ax + az};
}

float cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
float pointSegment(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 ab = b - a;
    float l2 = ab.x * ab.x + ab.y * ab.y;
    float t = l2 > 0 ? std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / l2, 0.0f, 1.0f) : 0;
    return (p - (a + ab * t)).length();
}
bool inside(Vec2 p, const std::vector<Vec2>& poly) {
    bool pos = false, neg = false;
    for (size_t i = 0; i < poly.size(); ++i) {
        float c = cross(poly[(i + 1) % poly.size()] - poly[i], p - poly[i]);
        pos = pos || c > 0;
        neg = neg || c < 0;
    }
    return !(pos && neg);
}
// Distance from a line segment to a footprint (0 when they meet).
float segmentToFootprint(Vec2 a, Vec2 b, const std::vector<Vec2>& poly) {
    if (inside(a, poly) || inside(b, poly)) return 0;
    float d = 1e9f;
    for (size_t i = 0; i < poly.size(); ++i) {
        Vec2 p = poly[i], q = poly[(i + 1) % poly.size()];
        // Crossing edges meet.
        float d1 = cross(q - p, a - p), d2 = cross(q - p, b - p), d3 = cross(b - a, p - a), d4 = cross(b - a, q - a);
        if (((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0))) return 0;
        d = std::min({d, pointSegment(p, a, b), pointSegment(a, p, q), pointSegment(b, p, q)});
    }
    return d;
}

class TownDressingTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { registerAutopilotTypes(); }
    WorldLayout world{WorldLayout::standard()};
};

TEST_F(TownDressingTest, PropsKeepOffLanesJunctionsAndTheGamesPlaces) {
    const float laneHalf = world.settings().laneWidth / 2;
    int props = 0;
    for (const auto& p : world.pieces()) {
        if (!isProp(p)) continue;
        ++props;
        const auto poly = corners(p);
        // Signs stand at the kerb on purpose; everything else keeps a
        // metre clear of the lane's edge.
        const float keep = laneHalf + (under(p.group, "/Signs") ? 0.5f : 1.0f);
        for (size_t li = 0; li < world.lanes().size(); ++li) {
            const auto& pts = world.lanes()[li].points;
            for (size_t i = 0; i + 1 < pts.size(); ++i)
                ASSERT_GE(segmentToFootprint(pts[i], pts[i + 1], poly), keep)
                    << p.group << "/" << p.name << " at " << p.center.x << "," << p.center.z << " on lane " << li;
        }
        if (under(p.group, "/Signs")) continue;
        for (const auto& n : world.nodes())
            ASSERT_GE((Vec2{p.center.x, p.center.z} - n.position).length(), 14.0f) << p.name << " blocks a junction";
        // The job board, the pick-up yard, the drop points and the spawn
        // point stay open: none of their volumes holds a prop.
        for (const auto& a : world.anchors()) {
            const bool place = a.name.rfind("JobBoard", 0) == 0 || a.name.rfind("PlayerTrailer", 0) == 0 ||
                               a.name.rfind("DropPosition", 0) == 0 || a.name.rfind("SpawnPoints", 0) == 0;
            if (!place) continue;
            float r = a.name.rfind("PlayerTrailer", 0) == 0 ? 8.0f : 7.0f;
            for (Vec2 c : poly)
                ASSERT_GE((c - Vec2{a.position.x, a.position.z}).length(), r) << p.name << " by " << a.name;
        }
    }
    EXPECT_GT(props, 1500);
}

TEST_F(TownDressingTest, WhatATruckCanHitCollidesAsItIsDrawn) {
    // Everything dressed that reaches down to a truck's height is solid.
    for (const auto& p : world.pieces()) {
        if (isProp(p) && p.center.y - p.size.y / 2 < 2.0f && p.size.y > 0.2f) {
            EXPECT_TRUE(p.solid) << p.group << "/" << p.name << " can be driven through";
        }
    }

    World w;
    w.makeCurrent();
    SceneLoader::loadText(WorldScene::text(WorldScene::build(world)), "world.json")(w);
    int boxes = 0, cylinders = 0, grounds = 0;
    for (Collider* c : w.findAll<Collider>(true)) {
        if (c->isTrigger) continue;
        GameObject& o = c->gameObject();
        if (auto* ground = dynamic_cast<TerrainCollider*>(c)) {
            // The ground is drawn from its own collider's heights, which are
            // the heights everything was put down on.
            auto* look = o.getComponent<TerrainRenderer>();
            ASSERT_NE(look, nullptr) << o.name << " collides unseen";
            EXPECT_EQ(look->surface(), ground) << o.name;
            for (Vec2 at : {Vec2{100, 200}, Vec2{-300, 50}, world.settings().cities[1].centre})
                EXPECT_NEAR(ground->heightAt(at), world.groundHeight(at), 0.002f) << o.name;
            ++grounds;
            continue;
        }
        auto* look = o.getComponent<MeshRenderer>();
        ASSERT_NE(look, nullptr) << o.name << " collides unseen";
        const Vec3 s = o.transform().localScale();
        auto shape = c->makeShape(s, false);
        btVector3 lo, hi;
        btTransform id;
        id.setIdentity();
        shape->getAabb(id, lo, hi);
        // Bullet's bounds carry the margin; the shape is within it of the drawn size.
        const float tol = 0.05f;
        if (dynamic_cast<BoxCollider*>(c)) {
            ASSERT_EQ(look->shape, PrimitiveShape::Box) << o.name;
            ++boxes;
        } else if (dynamic_cast<CylinderCollider*>(c)) {
            ASSERT_EQ(look->shape, PrimitiveShape::Cylinder) << o.name;
            ASSERT_NEAR(s.x, s.z, 1e-3f) << o.name << " is round";
            ++cylinders;
        } else {
            FAIL() << o.name << " collides with a shape not drawn";
        }
        EXPECT_NEAR(hi.x() - lo.x(), s.x, tol) << o.name;
        EXPECT_NEAR(hi.y() - lo.y(), s.y, tol) << o.name;
        EXPECT_NEAR(hi.z() - lo.z(), s.z, tol) << o.name;
    }
    EXPECT_EQ(grounds, 1);
    EXPECT_GT(boxes, 1000);
    EXPECT_GE(cylinders, 4) << "the silos";
}

struct Sign {
    Vec2 at;
    float yaw;
    int limit;
    int figures;
};

std::vector<Sign> signsOf(const WorldLayout& world) {
    std::vector<Sign> out;
    for (const auto& p : world.pieces())
        if (under(p.group, "/Signs") && p.name.rfind("SpeedLimit", 0) == 0 &&
            p.name.find_first_not_of("0123456789", 10) == std::string::npos)
            out.push_back({{p.center.x, p.center.z}, p.yaw, std::stoi(p.name.substr(10)), 0});
    for (const auto& p : world.pieces())
        if (p.name.size() > 6 && p.name.compare(p.name.size() - 6, 6, "Figure") == 0)
            for (Sign& s : out)
                if ((Vec2{p.center.x, p.center.z} - s.at).length() < 0.6f) ++s.figures;
    return out;
}

int segmentsFor(int limit) {
    int n = 0;
    for (char d : std::to_string(limit)) n += static_cast<int>(std::string(TownDressing::segmentsOf(d - '0')).size());
    return n;
}

TEST_F(TownDressingTest, EveryTownEntryAndExitIsSignedWithTheSpeedFinedFirst) {
    const auto signs = signsOf(world);
    ASSERT_FALSE(signs.empty());
    // The fines fall on the same speeds in town and out: a sign showing more
    // than the first (the open road once read 80 with the first fine above
    // 60) posts a speed the player is fined for.
    const int fined = static_cast<int>(world.settings().finedInTown);
    for (const Sign& s : signs) {
        EXPECT_EQ(s.figures, segmentsFor(s.limit)) << "a sign shows its figures";
        EXPECT_EQ(s.limit, fined) << "a sign at " << s.at.x << ", " << s.at.y;
    }
    // Along a lane: the signs on its right, facing its traffic, by how far
    // along they stand.
    auto signed_ = [&](const WorldLayout::Lane& l, float from, float to, int limit) {
        float s0 = 0;
        for (size_t i = 0; i + 1 < l.points.size(); ++i) {
            Vec2 a = l.points[i], b = l.points[i + 1];
            Vec2 d = (b - a) * (1.0f / (b - a).length());
            for (const Sign& s : signs) {
                Vec2 rel = s.at - a;
                float along = rel.x * d.x + rel.y * d.y, right = rel.x * d.y - rel.y * d.x;
                if (along < 0 || along > (b - a).length() || right < 2 || right > 7) continue;
                float facing = std::atan2(-d.x, -d.y) * 180 / kPi;
                float turn = std::fabs(std::remainder(s.yaw - facing, 360.0f));
                if (s.limit == limit && turn < 10 && s0 + along >= from && s0 + along <= to) return true;
            }
            s0 += (b - a).length();
        }
        return false;
    };
    auto length = [](const WorldLayout::Lane& l) {
        float n = 0;
        for (size_t i = 0; i + 1 < l.points.size(); ++i) n += (l.points[i + 1] - l.points[i]).length();
        return n;
    };
    int entries = 0, exits = 0;
    for (const auto& l : world.lanes()) {
        const auto& from = world.nodes()[static_cast<size_t>(l.from)];
        const auto& to = world.nodes()[static_cast<size_t>(l.to)];
        if (from.city == to.city) continue;
        // A lane between towns: signed soon after leaving, and before
        // arriving while there is still time to slow.
        const float len = length(l);
        EXPECT_TRUE(signed_(l, len - 120, len - 30, fined)) << "entering city " << to.city;
        EXPECT_TRUE(signed_(l, 0, 90, fined)) << "leaving city " << from.city;
        ++entries;
        ++exits;
    }
    EXPECT_EQ(entries, 8);
    EXPECT_EQ(exits, 8);
}

TEST_F(TownDressingTest, EveryTownHasItsOwnBuildingsAndCharacter) {
    std::map<int, std::map<int, int>> mix;  // city -> facade kind -> count
    std::map<int, std::map<std::string, int>> groups;
    for (const auto& p : world.pieces()) {
        for (int c = 0; c < 4; ++c) {
            const std::string city = "City" + std::to_string(c) + "/";
            if (p.group.rfind(city, 0) != 0) continue;
            if (p.group == city + "Buildings") ++mix[c][p.facade];
            ++groups[c][p.group.substr(city.size()) + ":" + p.name];
        }
    }
    for (int a = 0; a < 4; ++a) {
        EXPECT_GE(mix[a].size(), 3u) << "city " << a << " has a few kinds of building";
        EXPECT_EQ(mix[a].count(0), 0u) << "city " << a << " has plain boxes";
        for (int b = a + 1; b < 4; ++b) {
            std::set<int> ka, kb;
            for (auto [k, n] : mix[a]) ka.insert(k);
            for (auto [k, n] : mix[b]) kb.insert(k);
            EXPECT_NE(ka, kb) << "cities " << a << " and " << b << " are built alike";
        }
    }
    struct Case {
        int city;
        const char* piece;
        int atLeast;
    };
    const Case cases[] = {
        {0, "Quay:CraneBoom", 3},    {0, "Containers:Container", 60}, {1, "Props:GardenWall", 10},
        {2, "Farms:Silo", 4},        {2, "Farms:Field", 5},           {2, "Farms:Fence", 20},
        {3, "Promenade:Railing", 1}, {3, "Promenade:Bench", 8},
    };
    for (const Case& c : cases) EXPECT_GE(groups[c.city][c.piece], c.atLeast) << "city " << c.city << ": " << c.piece;
    for (int c = 0; c < 4; ++c) {
        EXPECT_GE(groups[c]["Props:TreeTrunk"], 10) << c;
        EXPECT_GE(groups[c]["Lights:LampPost"], 40) << c;
        EXPECT_GE(groups[c]["Props:ParkedCar"], 5) << c;
    }
    // Hillside's terraces step up their street, house by house.
    int steps = 0;
    const WorldLayout::Piece* last = nullptr;
    for (const auto& p : world.pieces()) {
        if (p.group != "City1/Buildings") continue;
        if (last && p.facade == static_cast<int>(FacadeKind::Terrace) && last->facade == p.facade &&
            last->yaw == p.yaw && p.size.y > last->size.y + 0.5f)
            ++steps;
        last = &p;
    }
    EXPECT_GT(steps, 20);
}

TEST_F(TownDressingTest, BuildingsStandOnTheGroundOfTheirFootprint) {
    // A building's foot is under the ground everywhere in its footprint and
    // only a little under its lowest point; on a slope the uphill walls reach
    // into the ground, and their roof line still clears it by the building's
    // height (no building is lower than a beach hut).
    int sloped = 0;
    for (const auto& p : world.pieces()) {
        if (p.facade == 0) continue;
        const float bottom = p.center.y - p.size.y / 2;
        const auto [lo, hi] = footing::groundUnder(world, p);
        EXPECT_LT(bottom, lo) << p.name << " floats";
        EXPECT_GE(bottom, lo - WorldLayout::kFootSink - 0.01f) << p.name << " is buried";
        EXPECT_GT(p.center.y + p.size.y / 2 - hi, 2.5f) << p.name << " is buried uphill";  // a beach hut's height
        if (hi - lo > 1) ++sloped;
    }
    EXPECT_GT(sloped, 20) << "Hillside's buildings stand on its slope";
}

}  // namespace
}  // namespace hl
