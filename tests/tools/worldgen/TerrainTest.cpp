#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/tools/worldgen/Footing.h"
#include "tools/worldgen/Terrain.h"
#include "tools/worldgen/WorldLayout.h"

namespace hl {
namespace {

float chebyshev(Vec2 a, Vec2 b) { return std::max(std::fabs(a.x - b.x), std::fabs(a.y - b.y)); }

struct Ground : ::testing::Test {
    static const WorldLayout& world() {
        static const WorldLayout w{WorldLayout::standard()};
        return w;
    }
    static float townHalf() {
        const auto& s = world().settings();
        return 0.5f * static_cast<float>(s.lines - 1) * s.spacing + world().frontage();
    }
    static bool inTown(Vec2 p, float margin) {
        for (const auto& c : world().settings().cities)
            if (chebyshev(p, c.centre) <= townHalf() + margin) return true;
        return false;
    }
};

TEST_F(Ground, IsOneSurfaceWithoutStepsAndTheSameForTheSamePlan) {
    const WorldLayout& w = world();
    const auto& g = w.ground();
    ASSERT_GT(g.columns, 100);
    // A walk over the whole map in short strides: no cliff anywhere, and the
    // grid the game gets is the function sampled.
    float steepest = 0;
    for (int j = 0; j < g.rows; j += 3)
        for (int i = 0; i < g.columns; i += 3) {
            Vec2 p = g.origin + Vec2{static_cast<float>(i), static_cast<float>(j)} * g.cell;
            ASSERT_NEAR(g.heights[static_cast<size_t>(j * g.columns + i)], w.terrain().height(p), 0.001f);
            for (Vec2 d : {Vec2{0.25f, 0}, Vec2{0, 0.25f}, Vec2{0.18f, 0.18f}})
                steepest = std::max(steepest, std::fabs(w.groundHeight(p + d) - w.groundHeight(p)) / d.length());
        }
    EXPECT_LT(steepest, 1.3f) << "no slope steeper than a cutting's bank";
    // There are hills, and a sea.
    auto [lo, hi] = std::minmax_element(g.heights.begin(), g.heights.end());
    EXPECT_LT(*lo, w.settings().waterLevel - 3);
    EXPECT_GT(*hi, 40.0f);
    WorldLayout again{WorldLayout::standard()};
    EXPECT_EQ(again.ground().heights, g.heights);
    // The test district stays flat.
    WorldLayout district{WorldLayout::testDistrict()};
    for (float h : district.ground().heights) ASSERT_EQ(h, 0.0f);
}

TEST_F(Ground, TownsLieOnTheirPlanesAndHillsideStreetsClimb) {
    const WorldLayout& w = world();
    const float half = townHalf();
    for (const auto& c : w.settings().cities)
        for (float u = -half; u <= half; u += 29)
            for (float v = -half; v <= half; v += 31) {
                Vec2 p = c.centre + Vec2{u, v};
                ASSERT_NEAR(w.groundHeight(p), c.height + c.grade.x * u + c.grade.y * v, 1e-3f) << c.name;
            }
    // Hillside's streets: the north-south ones at about 6 %, the east-west
    // ones at a few per cent.
    const auto& hill = w.settings().cities[1];
    EXPECT_GE(hill.grade.y, 0.055f);
    EXPECT_LE(hill.grade.y, 0.08f);
    EXPECT_GT(hill.grade.x, 0.02f);
}

TEST_F(Ground, HighwaysClimbGentlyAndTheirSurfaceLiesOnTheGround) {
    const WorldLayout& w = world();
    ASSERT_EQ(w.highwayLines().size(), 4u);
    const float limit = 0.06f;
    for (size_t k = 0; k < w.highwayLines().size(); ++k) {
        const auto& line = w.highwayLines()[k];
        // The drive along the centre line, in 5 m steps, out of town (where
        // leaving a town the road still keeps the town's grade a little).
        std::vector<Vec2> pts;
        for (size_t i = 0; i + 1 < line.size(); ++i) {
            Vec2 a = line[i], b = line[i + 1];
            int n = std::max(1, static_cast<int>((b - a).length() / 5));
            for (int s = 0; s < n; ++s) pts.push_back(a + (b - a) * (static_cast<float>(s) / static_cast<float>(n)));
        }
        float steepest = 0, climb = 0, lowest = INFINITY;
        for (size_t i = 1; i < pts.size(); ++i) {
            if (inTown(pts[i - 1], 30) || inTown(pts[i], 30)) continue;
            const float rise = w.groundHeight(pts[i]) - w.groundHeight(pts[i - 1]);
            steepest = std::max(steepest, std::fabs(rise) / (pts[i] - pts[i - 1]).length());
            climb += std::max(rise, 0.0f);
            lowest = std::min(lowest, w.groundHeight(pts[i]));
        }
        EXPECT_LE(steepest, limit) << "highway " << k;
        EXPECT_GT(steepest, 0.01f) << "highway " << k << " should follow the land, not run level";
        EXPECT_GT(lowest, w.settings().waterLevel + 1.5f) << "highway " << k;
        (void)climb;
    }
    // Every piece of road surface lies on the ground: its top within a few
    // centimetres over the ground at both ends and the middle, never under it.
    int checked = 0;
    for (const auto& p : w.pieces()) {
        const bool road = p.group.find("Roads") != std::string::npos || p.group == "Highways";
        if (!road || p.name.find("Line") != std::string::npos || p.name.find("Edge") != std::string::npos ||
            p.name.find("Kerb") != std::string::npos)
            continue;
        const float yaw = p.yaw * 3.14159265f / 180.0f;
        const Vec2 d{std::sin(yaw), std::cos(yaw)};
        const Vec2 m{p.center.x, p.center.z};
        const float pitch = p.pitch * 3.14159265f / 180.0f;
        for (float s : {-0.45f, 0.0f, 0.45f}) {
            const float along = s * p.size.z;
            const Vec2 q = m + d * (along * std::cos(pitch));
            const float top = p.center.y + p.size.y / 2 - along * std::sin(pitch);
            const float over = top - w.groundHeight(q);
            ASSERT_GT(over, 0.0f) << p.name << " sinks under the ground at " << q.x << ", " << q.y;
            ASSERT_LT(over, 0.06f) << p.name << " floats over the ground";
        }
        ++checked;
    }
    EXPECT_GT(checked, 300);
}

TEST_F(Ground, EveryPlaceStandsOnTheGround) {
    const WorldLayout& w = world();
    struct Kind {
        const char* prefix;
        float over;  // metres over the ground
    } kinds[] = {{"SpawnPoints", 0.8f}, {"JobBoard", 0},   {"PlayerTrailer", 0},
                 {"PickPoints", 0},     {"HitchPoint", 0}, {"DropPosition", 0}};
    int seen = 0;
    for (const auto& a : w.anchors()) {
        const Vec2 p{a.position.x, a.position.z};
        const float g = w.groundHeight(p);
        if (a.name.size() == 3 && a.name[0] == 'T') {
            EXPECT_GT(a.position.y - g, 5.0f) << a.name << " should look down from above the ground";
            continue;
        }
        bool known = false;
        for (const Kind& k : kinds)
            if (a.name.rfind(k.prefix, 0) == 0) {
                EXPECT_NEAR(a.position.y, g + k.over, 0.002f) << a.name;
                known = true;
            }

        EXPECT_TRUE(known) << a.name;
        ++seen;
    }
    EXPECT_EQ(seen, 4 * 5 + 20);
    // Buildings are footed in the ground all round, under the whole of their
    // turned footprint; sign poles stand on it.
    for (const auto& p : w.pieces()) {
        if (p.name.rfind("Building", 0) == 0) {
            const float bottom = p.center.y - p.size.y / 2;
            EXPECT_LT(bottom, footing::groundUnder(w, p).first) << p.name;
        }
        if (p.name.rfind("SpeedLimit", 0) == 0 && p.name.find("Pole") != std::string::npos) {
            // On the lowest ground of its footprint, like everything else.
            EXPECT_NEAR(p.center.y - p.size.y / 2, footing::groundUnder(w, p).first, 0.002f) << p.name;
        }
    }
}

TEST_F(Ground, AFootprintsGroundIsReadOverTheWholeOfIt) {
    // The footprints of everything put down in the towns, large and small,
    // turned and not: the lowest and highest ground under each is what a
    // close walk over it finds, however the ground's triangles bend between
    // its corners.
    const WorldLayout& w = world();
    int bent = 0, checked = 0;
    for (const auto& p : w.pieces()) {
        if (p.group.rfind("City", 0) != 0 || p.pitch != 0 || p.roll != 0) continue;
        const Vec2 at{p.center.x, p.center.z};
        const auto [lo, hi] = w.groundRange(at, p.yaw, p.size.x, p.size.z);
        const auto [walkLo, walkHi] = footing::groundUnder(w, p);
        ASSERT_LE(lo, walkLo + 1e-4f) << p.name << " at " << at.x << ", " << at.y;
        ASSERT_GE(hi, walkHi - 1e-4f) << p.name << " at " << at.x << ", " << at.y;
        ASSERT_NEAR(lo, walkLo, 0.2f) << p.name << " at " << at.x << ", " << at.y;
        ASSERT_NEAR(hi, walkHi, 0.2f) << p.name << " at " << at.x << ", " << at.y;
        ++checked;
        // Over a dip the corners alone say too little.
        float cornersLo = w.groundHeight(at);
        const float a = p.yaw * 3.14159265f / 180.0f;
        for (float s : {-0.5f, 0.5f})
            for (float t : {-0.5f, 0.5f})
                cornersLo = std::min(cornersLo, w.groundHeight(at + Vec2{std::cos(a), -std::sin(a)} * (s * p.size.x) +
                                                               Vec2{std::sin(a), std::cos(a)} * (t * p.size.z)));
        if (cornersLo - lo > 0.02f) ++bent;
    }
    EXPECT_GT(checked, 2000);
    EXPECT_GT(bent, 0) << "some footprint lies over a dip its corners miss";
}

TEST_F(Ground, TheSeaIsWalledOffFromEveryRoad) {
    const WorldLayout& w = world();
    const float water = w.settings().waterLevel;
    std::vector<const WorldLayout::Piece*> wall;
    for (const auto& p : w.pieces())
        if (p.name == "SeaWall") wall.push_back(&p);
    ASSERT_GT(wall.size(), 50u);
    std::sort(wall.begin(), wall.end(), [](auto* a, auto* b) { return a->center.z < b->center.z; });
    // From one end of the map to the other without a gap, standing on land
    // and reaching over a truck's wheels.
    const auto& g = w.ground();
    const float z0 = g.origin.y, z1 = g.origin.y + static_cast<float>(g.rows - 1) * g.cell;
    auto ends = [](const WorldLayout::Piece& p) {
        const float yaw = p.yaw * 3.14159265f / 180.0f;
        const Vec2 d = Vec2{std::sin(yaw), std::cos(yaw)} * (p.size.z / 2);
        return std::pair<Vec2, Vec2>{Vec2{p.center.x, p.center.z} - d, Vec2{p.center.x, p.center.z} + d};
    };
    EXPECT_LE(ends(*wall.front()).first.y, z0 + 0.01f);
    EXPECT_GE(ends(*wall.back()).second.y, z1 - 0.01f);
    for (size_t k = 0; k < wall.size(); ++k) {
        const auto& p = *wall[k];
        const Vec2 m{p.center.x, p.center.z};
        const float ground = w.groundHeight(m);
        EXPECT_GT(ground, water + 0.5f) << "wall " << k << " stands in the water";
        EXPECT_GT(p.center.y + p.size.y / 2 - ground, 0.8f) << "wall " << k;
        EXPECT_LT(p.center.y - p.size.y / 2, ground) << "wall " << k;
        if (k + 1 < wall.size()) {
            // The next piece starts before this one ends, in line with it.
            const Vec2 d = ends(p).second - ends(p).first, step = ends(*wall[k + 1]).first - ends(p).second;
            const Vec2 dir = d * (1.0f / d.length());
            EXPECT_LE(step.x * dir.x + step.y * dir.y, 0.0f) << "gap after " << k;
            EXPECT_LT(std::fabs(step.x * dir.y - step.y * dir.x), 0.3f) << "out of line after " << k;
        }
    }
    // Every lane is on dry land east of the wall, and the sea lies west of it.
    const Terrain& t = w.terrain();
    for (const auto& l : w.lanes())
        for (Vec2 p : l.points) {
            ASSERT_GT(w.groundHeight(p), water + 1.5f);
            ASSERT_GT(p.x, t.shoreAt(p.y) + 20);
        }
    for (float z = z0; z <= z1; z += 50) EXPECT_LT(w.groundHeight({t.shoreAt(z) - 10, z}), water - 1) << z;
}

}  // namespace
}  // namespace hl
