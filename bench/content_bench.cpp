// One physics step of the real play scene (the four cities of the shipped
// content, every truck, trailer, page and behaviour of the game) with a job
// under way: the truck hitched and driven by the autopilot towards the drop
// point, the clock, fuel gauge and drive monitor running. Against it, bare
// Bullet stepping the very same bodies of the same world in the same state.
// The difference is what the whole game (behaviours, scene, colliders,
// contact events, vehicle package, UI model) adds to a step; it should stay
// within a tenth.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <sstream>

#include "app/autopilot/Autopilot.h"
#include "app/autopilot/AutopilotTypes.h"
#include "app/runner/Runner.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/Prefs.h"
#include "game/flow/PlayManager.h"
#include "game/missions/NewGameManager.h"
#include "game/missions/TImerScript.h"

namespace hl {
namespace {

// Enough steps to measure, few enough that the truck is still on its way.
constexpr int kSteps = 3000;

struct RealPlayScene {
    std::ostringstream out;
    std::unique_ptr<Runner> runner;
    Autopilot* pilot = nullptr;

    explicit RealPlayScene(bool driverLeaves = true) {
        Log::setEcho(false);
        Prefs::openInMemory();
        Prefs::setInt("1001", 1);
        Prefs::setInt("Preview", 0);
        Prefs::setInt("FreeMode", 1);
        Prefs::setInt("MapSelected", 2);
        registerAutopilotTypes();
        runner = std::make_unique<Runner>(out);
        runner->loadSceneList(std::string(HAULAGE_CONTENT_DIR) + "/scenes.json");
        runner->loadScene(3);
        runner->advanceSeconds(1.5);
        World& w = runner->world();
        // The job of the road: board, acceptance, hitch, then on the way.
        drive("JobBoard0");
        PlayManager& pm = *PlayManager::instance;
        pm.SelectedJob(4);
        pm.AcceptMission();
        drive("HitchPoint0");
        runner->advanceSeconds(1.0);
        TImerScript::instance->minutes = 1e6f;
        pilot->driveTo(*w.findByName("DropTrigger"));
        runner->advanceSeconds(5.0);
        // The driver is no part of the game: from here the controls stay
        // where the autopilot left them (the truck rolling on), and the
        // autopilot is gone.
        if (driverLeaves) {
            const float throttle = w.input().axis("throttle"), steer = w.input().axis("steer");
            w.destroyImmediate(pilot->gameObject());
            pilot = nullptr;
            w.input().setAxis("throttle", throttle * 0.5f);
            w.input().setAxis("steer", steer);
        }
    }
    void drive(const std::string& target) {
        World& w = runner->world();
        if (!pilot) pilot = &w.createObject("Autopilot").addComponent<Autopilot>();
        pilot->vehicle = w.findWithTag("Player");
        pilot->driveTo(*w.findByName(target));
        runner->advanceFrames(Runner::framesFor(120), [&] { return pilot->state() != Autopilot::State::Driving; });
    }
};

void BM_RealPlaySceneStepWithJob(benchmark::State& state) {
    RealPlayScene s;
    World& w = s.runner->world();
    for (auto _ : state) w.tick(World::kFixedStep);
    state.counters["missionActive"] = PlayManager::instance->MissionActive ? 1 : 0;
    Prefs::close();
}
BENCHMARK(BM_RealPlaySceneStepWithJob)->Iterations(kSteps)->Unit(benchmark::kMicrosecond);

void BM_RealPlaySceneBareBullet(benchmark::State& state) {
    RealPlayScene s;
    btDiscreteDynamicsWorld& bullet = s.runner->world().system<PhysicsWorld>().bulletWorld();
    for (auto _ : state) bullet.stepSimulation(World::kFixedStep, 0, World::kFixedStep);
    state.counters["bodies"] = bullet.getNumCollisionObjects();
    Prefs::close();
}
BENCHMARK(BM_RealPlaySceneBareBullet)->Iterations(kSteps)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hl
