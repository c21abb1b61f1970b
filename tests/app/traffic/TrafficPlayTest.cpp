// The traffic in the shipped play scene: what the truck meets there.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "app/autopilot/AutopilotTypes.h"
#include "app/autopilot/PlaneMath.h"
#include "app/autopilot/RoadGraph.h"
#include "app/autopilot/RoadNetwork.h"
#include "app/runner/Runner.h"
#include "app/traffic/Traffic.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Slider.h"
#include "game/flow/PlayManager.h"

namespace hl {
namespace {

// Starts the runner on the shipped content for each test and hands over once the play panel is up.
// Log echo and prefs are process-wide, so TearDown puts them back; the runner is destroyed first,
// while the prefs are still open.
class TrafficInPlay : public ::testing::Test {
protected:
    std::ostringstream out;
    std::unique_ptr<Runner> runner;

    void SetUp() override {
        Log::setEcho(false);
        Prefs::openInMemory();
        Prefs::setInt("1001", 1);
        Prefs::setInt("Preview", 0);
        Prefs::setInt("FreeMode", 1);
        registerAutopilotTypes();
        runner = std::make_unique<Runner>(out);
        runner->loadSceneList(std::string(HAULAGE_CONTENT_DIR) + "/scenes.json");
        runner->loadScene(3);
        // The wait ends as soon as the panel is active and is capped at the frames of five
        // seconds. Running into the cap gives no error here, so the assertion below is what
        // catches a scene that never came up.
        runner->advanceFrames(Runner::framesFor(5), [&] { return runner->object("PlayPanel").activeInHierarchy(); });
        ASSERT_TRUE(runner->object("PlayPanel").activeInHierarchy());
    }
    void TearDown() override {
        runner.reset();
        Prefs::close();
        Log::setEcho(true);
    }
    World& world() { return runner->world(); }
};

TEST_F(TrafficInPlay, TheTownHasItsTrafficAndNoneOfItAppearsNearTheTruck) {
    Traffic* traffic = world().findFirst<Traffic>();
    ASSERT_NE(traffic, nullptr);
    runner->advanceSeconds(3);
    GameObject* truck = world().findWithTag("Player");
    ASSERT_NE(truck, nullptr);
    // The town the truck starts in and the highways near it.
    EXPECT_GE(traffic->activeCount(), traffic->perTown + traffic->perHighway / 2);
    const Vec2 at = plane::ground(truck->transform().position());
    int cars = 0, vans = 0;
    for (size_t i = 0; i < traffic->vehicleCount(); ++i) {
        const Traffic::VehicleState v = traffic->vehicle(i);
        if (!v.active) continue;
        (v.van ? vans : cars)++;
        // The minimum distance holds when a vehicle appears, and by now it may have driven towards
        // the truck. The slack of 30 covers that: three seconds at 10 m/s.
        EXPECT_GT(plane::distance(v.position, at), traffic->spawnMinDistance - 30) << "vehicle " << i;
    }
    EXPECT_GT(cars, 0);
    EXPECT_GT(vans, 0);
}

TEST_F(TrafficInPlay, EveryVehicleStandsOnTheRollingGround) {
    Traffic* traffic = world().findFirst<Traffic>();
    const TerrainCollider* ground = world().findFirst<TerrainCollider>();
    ASSERT_NE(traffic, nullptr);
    ASSERT_NE(ground, nullptr);
    runner->advanceSeconds(3);
    int checked = 0, off = 0;
    for (size_t i = 0; i < traffic->vehicleCount(); ++i) {
        GameObject* o = traffic->vehicleObject(i);
        if (!traffic->vehicle(i).active || !o) continue;
        const Vec3 p = o->transform().position();
        ++checked;
        // If all the ground lay at height 0, vehicles left at y = 0 would pass the height check.
        // This count proves that some of them stand where the height really matters.
        if (ground->heightAt({p.x, p.z}) != 0) ++off;  // somewhere off the sea level
        EXPECT_NEAR(p.y, ground->heightAt({p.x, p.z}), 0.01f) << "vehicle " << i;
    }
    EXPECT_GT(checked, 0);
    EXPECT_GT(off, 0) << "the town's ground rolls";
}

TEST_F(TrafficInPlay, RunningIntoTrafficCostsTheLoadLikeAnyCollision) {
    Traffic* traffic = world().findFirst<Traffic>();
    ASSERT_NE(traffic, nullptr);
    // With spawning off and the set cleared, the car placed below is the only one that can touch
    // the truck.
    traffic->autoSpawn = false;
    traffic->clear();
    PlayManager& pm = *PlayManager::instance;
    pm.MissionActive = true;  // a job under way
    Slider* goods = runner->object("GoodsDamageSlider").getComponent<Slider>();
    ASSERT_NE(goods, nullptr);
    goods->setValue(100);

    // A car queued close behind the truck (it waits for the truck), and the
    // truck backing into it: the brake held at a standstill reverses.
    GameObject* truck = world().findWithTag("Player");
    const RoadGraph& graph = world().findFirst<RoadNetwork>()->graph();
    const Vec3 f = truck->transform().forward();
    const RoadGraph::Position at = graph.nearest(plane::ground(truck->transform().position()), {f.x, f.z});
    ASSERT_TRUE(at.valid());
    // Slot 0, in the truck's own lane, 9 m behind its position and at speed 0.
    ASSERT_TRUE(traffic->place(0, at.lane, at.s - 9, 0));
    // Half a second at rest shows that placing the car makes no contact by itself, so a later
    // collision comes from the reversing.
    runner->advanceSeconds(0.5);
    EXPECT_EQ(traffic->collisions(), 0);
    EXPECT_EQ(goods->value(), 100);
    // The axis keeps its value until it is set again, so the truck first reverses for the whole
    // four seconds and is then released.
    world().input().setAxis("brake", 1);
    runner->advanceSeconds(4);
    world().input().setAxis("brake", 0);

    EXPECT_GE(traffic->collisions(), 1);
    EXPECT_LT(goods->value(), 100) << "the load took the knock";
}

}  // namespace
}  // namespace hl
