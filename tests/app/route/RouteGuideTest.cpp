#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/autopilot/Autopilot.h"
#include "app/autopilot/AutopilotTypes.h"
#include "app/autopilot/DriveToStep.h"
#include "app/autopilot/RoadGraph.h"
#include "app/autopilot/RoadNetwork.h"
#include "app/runner/Runner.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Text.h"
#include "game/missions/NewGameManager.h"
#include "game/missions/RouteGuide.h"
#include "services/MiniMapComponent.h"

namespace hl {
namespace {

// Every job open, job mode, the play scene of the shipped content.
const char* kOpen = R"({"1001": 1, "Preview": 0, "FreeMode": 1, "MapSelected": 2, "SpawnPoint": 0,
    "job10": 1, "job11": 1, "job12": 1, "job13": 1, "job14": 1, "job20": 1, "job21": 1, "job22": 1, "job23": 1, "job24": 1,
    "job30": 1, "job31": 1, "job32": 1, "job33": 1, "job34": 1, "job40": 1, "job41": 1, "job42": 1, "job43": 1, "job44": 1})";

struct RouteOnContent : ::testing::Test {
    std::ostringstream out;
    std::unique_ptr<Runner> runner;

    void SetUp() override {
        Log::setEcho(false);
        Prefs::openInMemory();
        registerAutopilotTypes();
        registerDriveToStep();
        runner = std::make_unique<Runner>(out);
        runner->loadSceneList(std::string(HAULAGE_CONTENT_DIR) + "/scenes.json");
    }
    void TearDown() override { Log::setEcho(true); }

    void steps(const std::string& text) {
        ASSERT_EQ(runner->runScript(json::parse(R"({"steps": )" + text + "}")), 0) << out.str();
    }
    void playScene(const std::string& prefs = kOpen) {
        steps(R"([{"clear_prefs": true}, {"prefs": )" + prefs +
              R"(}, {"load": 3}, {"until": {"active:PlayPanel": true}, "timeout": 3}])");
    }
    void takeJob(int k) {
        steps(R"([{"drive_to": "JobBoard0", "timeout": 40}, {"until": {"active:JobPanel": true}, "timeout": 1},
                  {"click": "JobRow)" +
              std::to_string(k) + R"("}, {"click": "AcceptButton"}, {"frames": 3}])");
    }
    RouteGuide& guide() { return *runner->world().findFirst<RouteGuide>(); }
    MiniMapComponent& map() { return *runner->world().findFirst<MiniMapComponent>(true); }
    GameObject& truck() { return *runner->world().findWithTag("Player"); }
    std::string text(const std::string& name) { return runner->read("text:" + name).get<std::string>(); }
    float distanceToRouteStart() {
        const Vec3 p = truck().transform().position();
        return (guide().route().points.front() - Vec2{p.x, p.z}).length();
    }
};

// The way leads from where the truck is to the board, once the job is taken
// to the waiting trailer, once hitched to the drop; the minimap and the HUD
// show it while there is one, and the job page, where the truck stands
// still, shows none.
TEST_F(RouteOnContent, LeadsToTheBoardThenTheTrailerThenTheDrop) {
    playScene();
    steps(R"([{"frames": 2}])");
    ASSERT_NE(guide().target(), nullptr);
    EXPECT_EQ(guide().target()->name, "JobBoard0");
    EXPECT_TRUE(guide().route().found);
    EXPECT_TRUE(runner->read("active:RouteGuidePanel").get<bool>());
    EXPECT_GE(map().route.size(), 2u);
    EXPECT_FALSE(text("RouteTurnText").empty());
    EXPECT_EQ(text("RouteRemainText").rfind("剩余 To go ", 0), 0u) << text("RouteRemainText");

    steps(
        R"([{"drive_to": "JobBoard0", "timeout": 40}, {"until": {"active:JobPanel": true}, "timeout": 1}, {"frames": 2}])");
    EXPECT_EQ(guide().target(), nullptr);
    EXPECT_TRUE(map().route.empty());

    steps(R"([{"click": "JobRow0"}, {"click": "AcceptButton"}, {"frames": 2}])");
    ASSERT_NE(guide().target(), nullptr);
    EXPECT_EQ(guide().target()->name, "HitchPoint0");
    EXPECT_LT(distanceToRouteStart(), 6.0f);
    EXPECT_TRUE(runner->read("active:RouteGuidePanel").get<bool>());

    steps(R"([{"drive_to": "HitchPoint0", "timeout": 90}, {"until": {"active:PlayerTrailer0": false}, "timeout": 1},
              {"frames": 2}])");
    ASSERT_NE(guide().target(), nullptr);
    EXPECT_EQ(guide().target()->name, "DropTrigger");
    EXPECT_LT(distanceToRouteStart(), 8.0f);
    // Along the way the distance to go only shrinks, and the route stays the
    // one planned while the truck keeps to it.
    const int plans = guide().plans();
    const float before = guide().route().length - guide().progress();
    Autopilot& pilot = runner->world().createObject("Driver").addComponent<Autopilot>();
    pilot.vehicle = &truck();
    pilot.driveTo(runner->object("DropTrigger"));
    runner->advanceSeconds(12);
    pilot.stop();
    EXPECT_EQ(guide().plans(), plans);
    EXPECT_LT(guide().route().length - guide().progress(), before - 20.0f);
}

// The panel's distance back in world units: "3.5 km" is 875, "896 m" 224.
float panelUnits(const std::string& text) {
    const float v = std::stof(text);
    return text.find(" km") != std::string::npos ? v * 250.0f : v / 4.0f;
}

// The route of a job as the guide leads it, board to trailer to drop, is as
// long as the job panel says the job is: every job of every city.
TEST_F(RouteOnContent, TheRouteIsAsLongAsTheJobSays) {
    // The city map's points in the order of the cities.
    const int pointOfCity[4] = {2, 0, 3, 1};
    for (int c = 0; c < 4; ++c) {
        for (int k = 0; k < 5; ++k) {
            SCOPED_TRACE("city " + std::to_string(c) + " job " + std::to_string(k));
            std::string prefs = kOpen;
            prefs.replace(prefs.find("\"MapSelected\": 2"), 16, "\"MapSelected\": " + std::to_string(pointOfCity[c]));
            playScene(prefs);
            const std::string n = std::to_string(c);
            steps(R"([{"drive_to": "JobBoard)" + n +
                  R"(", "timeout": 40}, {"until": {"active:JobPanel": true}, "timeout": 1},
                      {"click": "JobRow)" +
                  std::to_string(k) + R"("}, {"click": "AcceptButton"}, {"frames": 3}])");
            ASSERT_NE(guide().target(), nullptr);
            ASSERT_EQ(guide().target()->name, "HitchPoint" + n);
            const float toHitch = guide().route().length;
            steps(R"([{"teleport": {"tag": "Player", "to": "HitchPoint)" + n + R"("}},
                      {"until": {"active:PlayerTrailer)" +
                  n + R"(": false}, "timeout": 3}, {"frames": 3}])");
            ASSERT_NE(guide().target(), nullptr);
            ASSERT_EQ(guide().target()->name, "DropTrigger");
            const float route = toHitch + guide().route().length;
            const float said = panelUnits(text("CourierDest" + std::to_string(k)));
            EXPECT_NEAR(route, said, 0.10f * said) << text("CourierDest" + std::to_string(k));
        }
    }
}

// Off the route, the guide plans again from where the truck is within a
// second of game time.
TEST_F(RouteOnContent, AWrongTurnPlansAgainWithinASecond) {
    playScene();
    takeJob(2);
    ASSERT_EQ(guide().target()->name, "HitchPoint0");
    // Somewhere the route to the trailer does not go: the autopilot drives
    // there and the guide has to follow.
    World& w = runner->world();
    Autopilot& pilot = w.createObject("WrongWay").addComponent<Autopilot>();
    pilot.vehicle = &truck();
    pilot.driveTo(runner->object("JobBoard1"));
    const int plans = guide().plans();
    const std::vector<Vec2> planned = map().route;
    auto offPlanned = [&](Vec2 q) {
        float best = 1e9f;
        for (size_t i = 0; i + 1 < planned.size(); ++i) {
            Vec2 a = planned[i], ab = planned[i + 1] - planned[i];
            float l2 = ab.x * ab.x + ab.y * ab.y;
            float u = l2 > 0 ? std::clamp(((q.x - a.x) * ab.x + (q.y - a.y) * ab.y) / l2, 0.0f, 1.0f) : 0.0f;
            best = std::min(best, (q - (a + ab * u)).length());
        }
        return best;
    };
    double offAt = -1, replannedAt = -1, t = 0;
    const double dt = 1.0 / 60.0;
    for (int f = 0; f < 60 * 60 && (offAt < 0 || replannedAt < 0); ++f) {
        runner->advanceFrames(1);
        t += dt;
        const Vec3 p = truck().transform().position();
        if (offAt < 0 && offPlanned({p.x, p.z}) > guide().offRouteDistance) offAt = t;
        if (replannedAt < 0 && guide().plans() > plans) replannedAt = t;
    }
    pilot.stop();
    ASSERT_GE(offAt, 0) << "the truck never left the route";
    ASSERT_GE(replannedAt, 0) << "no new route";
    // Planned again no later than a second after the truck left the line
    // (and not before it had left it).
    EXPECT_LE(replannedAt - offAt, 1.0);
    EXPECT_GE(replannedAt - offAt, -0.1);
    EXPECT_LT(distanceToRouteStart(), 15.0f);
    EXPECT_EQ(guide().target()->name, "HitchPoint0");
}

// A truck away from every road is still shown the way from the nearest road,
// but the guide does not plan it again four times a second while it stays
// off every line: each plan waits twice as long as the one before, up to two
// seconds.
TEST_F(RouteOnContent, AwayFromEveryRoadThePlansSpaceOut) {
    playScene();
    takeJob(2);
    World& w = runner->world();
    const RoadGraph& graph = w.findFirst<RoadNetwork>()->graph();
    const TerrainCollider* land = runner->object("Ground").getComponent<TerrainCollider>();
    ASSERT_NE(land, nullptr);
    // A place on the ground at least 40 m from every lane, near the truck.
    const Vec3 at = truck().transform().position();
    Vec2 spot{};
    bool found = false;
    for (float r = 40; r < 1500 && !found; r += 20)
        for (int k = 0; k < 16 && !found; ++k) {
            const float a = 6.2831853f * static_cast<float>(k) / 16;
            const Vec2 p{at.x + r * std::cos(a), at.z + r * std::sin(a)};
            if (land->covers(p) && graph.nearest(p).distance > 40) {
                spot = p;
                found = true;
            }
        }
    ASSERT_TRUE(found) << "no place off the roads";
    truck().transform().setPosition({spot.x, land->heightAt(spot) + 1.0f, spot.y});
    runner->advanceFrames(1);
    const int plans = guide().plans();
    runner->advanceSeconds(10.0);
    // Planned again from here (the first within a quarter second), a few
    // times, not forty.
    EXPECT_GE(guide().plans() - plans, 3);
    EXPECT_LE(guide().plans() - plans, 9);
    EXPECT_TRUE(guide().route().found);
}

// Free drive has no job and no route: nothing on the map, no guide on the HUD.
TEST_F(RouteOnContent, FreeDriveShowsNoRoute) {
    std::string prefs = kOpen;
    prefs.replace(prefs.find("\"FreeMode\": 1"), 13, "\"FreeMode\": 2");
    playScene(prefs);
    steps(R"([{"hold": {"throttle": 1}, "for": 3}, {"frames": 2}])");
    EXPECT_EQ(guide().target(), nullptr);
    EXPECT_FALSE(guide().route().found);
    EXPECT_TRUE(map().route.empty());
    EXPECT_FALSE(runner->read("active:RouteGuidePanel").get<bool>());
}

// The job panel's expected total is what the tally pays when the job is
// driven at the autopilot's pace: the autopilot drives every job of the
// first city in the starter, the hilly haul to the next city too, and the
// total comes within 15 %. The heavy hauls (the last two jobs) are out of
// the starter's reach by design: the panel promises no time bonus for
// them, and indeed the clock runs out on the way. A player hauls them in
// the hauler (truck 0, owned: a truck key of 0 is a truck in the garage),
// and that total comes within 15 % too.
TEST_F(RouteOnContent, TheTallyPaysWhatThePanelPromisedAtTheAutopilotsPace) {
    struct Drive {
        int job;
        bool hauler;
        bool inTime;  // the starter's heavy hauls run out of time
    };
    const Drive drives[] = {{0, false, true},  {1, false, true}, {2, false, true}, {3, false, false},
                            {4, false, false}, {3, true, true},  {4, true, true}};
    for (const Drive& d : drives) {
        const int k = d.job;
        SCOPED_TRACE("job " + std::to_string(k) + (d.hauler ? " in the hauler" : " in the starter"));
        std::string prefs = kOpen;
        if (d.hauler)
            prefs.replace(prefs.find("\"SpawnPoint\": 0"), 15, "\"SpawnPoint\": 0, \"Truck0\": 0, \"ThisTruck\": 0");
        playScene(prefs);
        steps(R"([{"drive_to": "JobBoard0", "timeout": 40}, {"until": {"active:JobPanel": true}, "timeout": 1}])");
        const std::string preview = text("PreviewText" + std::to_string(k));
        ASSERT_EQ(preview.rfind("约$", 0), 0u) << preview;
        const float promised = std::stof(preview.substr(std::string("约$").size()));
        EXPECT_EQ(text("MassText" + std::to_string(k)).find(" 吨 t") != std::string::npos, true);
        const Missions& job = NewGameManager::get().rowJob(0, k);
        steps(R"([{"click": "JobRow)" + std::to_string(k) + R"("}, {"click": "AcceptButton"}, {"frames": 2},
                  {"drive_to": "HitchPoint0", "timeout": 120}, {"until": {"active:PlayerTrailer0": false}, "timeout": 1}])");
        if (!d.inTime) {
            // The pay and the distance bonus, nothing for the clock; and
            // driven at that pace, the clock does run out first.
            EXPECT_EQ(promised, job._cashPoints + 200) << preview;
            Autopilot& pilot = runner->world().createObject("Driver").addComponent<Autopilot>();
            pilot.vehicle = &truck();
            pilot.driveTo(runner->object("DropTrigger"));
            steps(R"([{"until": {"active:TimeOutPanel": true}, "timeout": 600}])");
            EXPECT_FALSE(runner->read("active:CompletePanel").get<bool>());
            pilot.stop();
            out.str("");
            continue;
        }
        steps(R"([{"drive_to": "DropTrigger", "timeout": 400}, {"until": {"active:CompletePanel": true}, "timeout": 2},
                  {"wait": 3.5}])");
        const float paid = runner->read("field:TotalLine/TotalRevenueBonus._earnedRewards").get<float>();
        std::printf("job %d%s: promised %.0f, paid %.0f\n", k, d.hauler ? " (hauler)" : "", promised, paid);
        out.str("");
        EXPECT_NEAR(promised, paid, 0.15f * paid);
    }
}

}  // namespace
}  // namespace hl
