#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/autopilot/AutopilotTypes.h"
#include "app/autopilot/PlaneMath.h"
#include "app/autopilot/RoadGraph.h"
#include "app/autopilot/RoadNetwork.h"
#include "app/autopilot/RoutePath.h"
#include "app/autopilot/RoutePlanner.h"
#include "engine/core/World.h"
#include "engine/data/SceneLoader.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "tools/worldgen/WorldLayout.h"
#include "tools/worldgen/WorldScene.h"

namespace hl {
namespace {

struct Footprint {
    std::string name;
    float x0, x1, z0, z1;
    float distance(Vec2 p) const {
        float dx = std::max({x0 - p.x, 0.0f, p.x - x1});
        float dz = std::max({z0 - p.y, 0.0f, p.y - z1});
        return std::sqrt(dx * dx + dz * dz);
    }
};

std::vector<Footprint> buildings(const WorldLayout& w) {
    std::vector<Footprint> out;
    for (const auto& p : w.pieces())
        if (p.solid && p.name != "Ground") {
            // The bounds on the ground of the piece as it is turned.
            float a = p.yaw * 3.14159265f / 180.0f;
            float hx = (std::fabs(std::cos(a)) * p.size.x + std::fabs(std::sin(a)) * p.size.z) / 2;
            float hz = (std::fabs(std::sin(a)) * p.size.x + std::fabs(std::cos(a)) * p.size.z) / 2;
            out.push_back({p.name, p.center.x - hx, p.center.x + hx, p.center.z - hz, p.center.z + hz});
        }
    return out;
}

std::vector<RoadNode> nodesOf(const WorldLayout& w) {
    std::vector<RoadNode> out;
    for (const auto& n : w.nodes()) out.push_back({n.position, n.city});
    return out;
}
std::vector<RoadLane> lanesOf(const WorldLayout& w) {
    std::vector<RoadLane> out;
    for (const auto& l : w.lanes()) out.push_back({l.from, l.to, l.speedLimit, l.points});
    return out;
}

Vec2 ground(const WorldLayout::Anchor& a) { return {a.position.x, a.position.z}; }

class WorldFile : public ::testing::Test {
protected:
    static void SetUpTestSuite() { registerAutopilotTypes(); }
    WorldLayout world{WorldLayout::standard()};
};

TEST_F(WorldFile, LoadsWithEveryPlaceTheGameNames) {
    std::string text = WorldScene::text(WorldScene::build(world));
    EXPECT_LT(text.size(), 2u * 1024 * 1024) << "the world file should stay small";
    EXPECT_EQ(text, WorldScene::text(WorldScene::build(WorldLayout(WorldLayout::standard()))))
        << "the same plan must write the same file";

    World w;
    w.makeCurrent();
    SceneLoader::loadText(text, "world.json")(w);
    std::vector<std::string> names = {"Ground", "RoadNetwork"};
    for (int c = 0; c < 4; ++c) {
        for (const char* p : {"SpawnPoints", "JobBoard", "PlayerTrailer", "HitchPoint", "PickPoints"})
            names.push_back(p + std::to_string(c));
        for (int k = 0; k < 4; ++k) names.push_back("T" + std::to_string(c + 1) + std::to_string(k));
    }
    for (int j = 0; j < 20; ++j) names.push_back("DropPosition" + std::to_string(j));
    for (const std::string& n : names) EXPECT_NE(w.findByName(n), nullptr) << n;

    // The hitch point rides on its waiting trailer, so hiding the trailer
    // hides the hitch point with it.
    for (int c = 0; c < 4; ++c) {
        GameObject* h = w.findByName("HitchPoint" + std::to_string(c));
        ASSERT_NE(h, nullptr);
        ASSERT_NE(h->transform().parent(), nullptr);
        EXPECT_EQ(h->transform().parent()->gameObject().name, "PlayerTrailer" + std::to_string(c));
        ASSERT_NE(h->getComponent<BoxCollider>(), nullptr);
        EXPECT_TRUE(h->getComponent<BoxCollider>()->isTrigger);
    }
    // The drop point is a template: not in the world until a job places it.
    EXPECT_EQ(w.findAnyByName("DropPoint"), nullptr);
    EXPECT_NE(
        text.find(
            "{\"components\":[{\"fields\":{\"center\":[0.0,2.0,0.0],\"isTrigger\":true,\"size\":[12.0,4.0,12.0]}"),
        std::string::npos);

    // Nothing of the static world is a moving body, and everything that
    // never hides is marked static for the renderer.
    EXPECT_TRUE(w.findAll<Rigidbody>(true).empty());
    int statics = 0;
    for (MeshRenderer* m : w.findAll<MeshRenderer>(true)) {
        bool place = false;
        for (Transform* t = &m->transform(); t; t = t->parent()) place = place || t->gameObject().name == "Places";
        if (place) continue;  // boards, trailers and markers come and go
        EXPECT_TRUE(m->isStatic) << m->gameObject().name;
        ++statics;
    }
    EXPECT_GT(statics, 1000);

    // The network in the file is the plan's, and makes a graph.
    RoadNetwork* net = w.findFirst<RoadNetwork>();
    ASSERT_NE(net, nullptr);
    EXPECT_EQ(net->lanes.size(), world.lanes().size());
    EXPECT_NO_THROW(net->graph());
}

TEST_F(WorldFile, LanesAndJunctionTurnsKeepClearOfBuildings) {
    RoadGraph g(nodesOf(world), lanesOf(world));
    auto blocks = buildings(world);
    ASSERT_GT(blocks.size(), 300u);
    RoutePath::Limits lim;
    // Every way through every junction, as the autopilot drives it with a
    // long trailer: the trailer's axles follow its kingpin and cut inside
    // a turn, and both must keep clear of the buildings with room to spare.
    const float truckClear = 1.25f + 2.0f, trailerClear = 1.3f + 1.0f,
                trailerAxles = 10.2f;  // kingpin to the middle of the trailer axles
    int turns = 0;
    for (size_t in = 0; in < g.laneCount(); ++in) {
        const auto& li = g.lane(static_cast<int>(in));
        for (int out : g.outgoing(li.to)) {
            if (out == li.reverse) continue;
            Route r;
            r.found = true;
            r.lanes = {static_cast<int>(in), out};
            r.start = {static_cast<int>(in), std::max(0.0f, li.length - 40), li.points.back(), 0};
            r.goal = {out, std::min(40.0f, g.lane(out).length), g.pointAt(out, 40), 0};
            RoutePath path(g, r, lim);
            ASSERT_FALSE(path.empty());
            Vec2 axles = path.samples().front().point - g.directionAt(static_cast<int>(in), r.start.s) * trailerAxles;
            for (const auto& s : path.samples()) {
                Vec2 pull = plane::normalized(s.point - axles);
                axles = s.point - pull * trailerAxles;
                for (const auto& b : blocks) {
                    ASSERT_GE(b.distance(s.point), truckClear)
                        << "lane " << in << " into lane " << out << ": the truck touches " << b.name;
                    ASSERT_GE(b.distance(axles), trailerClear)
                        << "lane " << in << " into lane " << out << ": the trailer cuts into " << b.name;
                }
            }
            ++turns;
        }
    }
    EXPECT_GT(turns, 400);
}

TEST_F(WorldFile, EveryJobCanBeDrivenFromTheBoardThroughThePickUpToItsDrop) {
    RoadGraph g(nodesOf(world), lanesOf(world));
    RoutePlanner planner(g);
    for (int c = 0; c < 4; ++c) {
        std::string cs = std::to_string(c);
        const auto* spawn = world.anchor("SpawnPoints" + cs);
        const auto* board = world.anchor("JobBoard" + cs);
        const auto* hitch = world.anchor("HitchPoint" + cs);
        ASSERT_TRUE(spawn && board && hitch);
        // The places that sit in the traffic sit on a lane.
        for (const auto* a : {spawn, board, hitch}) EXPECT_LT(g.nearest(ground(*a)).distance, 0.05f) << a->name;
        float yaw = spawn->euler.y * 3.14159265f / 180.0f;
        Vec2 heading{std::sin(yaw), std::cos(yaw)};
        Route toBoard = planner.plan(ground(*spawn), heading, ground(*board));
        ASSERT_TRUE(toBoard.found) << cs;
        EXPECT_LT(toBoard.length, 60.0f) << "the board is in sight of the spawn point";
        Route toPick = planner.plan(ground(*board), heading, ground(*hitch));
        ASSERT_TRUE(toPick.found) << cs;
        for (int k = 0; k < 5; ++k) {
            const auto* drop = world.anchor("DropPosition" + std::to_string(c * 5 + k));
            ASSERT_NE(drop, nullptr);
            EXPECT_LT(g.nearest(ground(*drop)).distance, 0.05f) << drop->name;
            RoadGraph::Position from = g.nearest(ground(*hitch));
            Route toDrop = planner.plan(from, g.nearest(ground(*drop)));
            EXPECT_TRUE(toDrop.found) << drop->name;
        }
    }
}

TEST_F(WorldFile, LimitsArePostedBelowTheSpeedingFine) {
    // The game fines anything above 60 km/h wherever it is driven, so no
    // road may invite more.
    for (const auto& l : world.lanes()) {
        ASSERT_LE(l.speedLimit, 60.0f);
        ASSERT_GT(l.speedLimit, 0.0f);
    }
}

}  // namespace
}  // namespace hl
