// One physics step of the real play scene (the four cities of the shipped
// content, every truck, trailer, page and behaviour of the game) with a job
// under way: the truck hitched and rolling on towards the drop point, the
// clock, fuel gauge and drive monitor running. Against it, bare Bullet
// stepping the very same bodies from the same state with the same inputs:
// what the game handed Bullet at each step of a recorded run (forces, axis
// locks, wheel forces, brakes and steering, the poses of the triggers a truck
// carries) is laid back on the bodies before each bare step, so both trucks
// drive the same road. The difference is what the whole game (behaviours,
// scene, colliders, contact events, vehicle package, UI model) adds to a
// step; it should stay within a tenth.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <vector>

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
#include "vehicle/TrailerPhysics.h"
#include "vehicle/VehicleBody.h"
#include "vehicle/VehicleController.h"
#include "vehicle/WheelSystem.h"

namespace hl {
namespace {

// Enough steps to measure, few enough that the truck is still on its way.
constexpr int kSteps = 3000;

// The measured steps, kept out of line so that an instruction count can be
// taken of them alone, without the scene's set-up:
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*measured*Step*'
//       build/release/bench/haulage_bench --benchmark_filter=RealPlayScene
// (callgrind_annotate then gives each measured function's count: divide by
// the steps).
[[gnu::noinline]] void measuredGameStep(World& w) { w.tick(World::kFixedStep); }
[[gnu::noinline]] void measuredBareStep(btDiscreteDynamicsWorld& bullet) {
    bullet.stepSimulation(World::kFixedStep, 0, World::kFixedStep);
}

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
        // As the headless game runs it: nothing is drawn.
        runner->world().setHeadless(true);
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

btRigidBody& playerBody(World& w) {
    return *w.findWithTag("Player")->getComponent<VehicleController>()->body()->bullet();
}

// What the game hands Bullet for its steps, as Bullet holds it when a step
// begins (gravity already added): per moving body the gathered force and
// torque, the axis locks and the activation; per kinematic object (the
// triggers a truck carries) its pose; per wheel its engine force, brake and
// steering. Recorded on a game run, laid back on a bare one.
class StepInputs {
public:
    // Takes the bodies of the world as they stand now, in the world's order,
    // which a scene built the same way repeats.
    void bind(btDiscreteDynamicsWorld& bullet, World& w) {
        moving_.clear();
        kinematic_.clear();
        vehicles_.clear();
        for (btCollisionObject* o : collisionObjects(bullet)) {
            if (o->isStaticObject()) continue;
            if (o->isKinematicObject())
                kinematic_.push_back(o);
            else if (auto* b = btRigidBody::upcast(o))
                moving_.push_back(b);
        }
        auto addWheels = [&](WheelSystem* ws) {
            if (btRaycastVehicle* v = ws ? ws->raycastVehicle() : nullptr) vehicles_.push_back(v);
        };
        for (VehicleController* c : w.findAll<VehicleController>()) addWheels(c->wheelSystem());
        for (TrailerPhysics* t : w.findAll<TrailerPhysics>()) addWheels(t->wheelSystem());
        wheels_ = 0;
        for (btRaycastVehicle* v : vehicles_) wheels_ += static_cast<size_t>(v->getNumWheels());
    }
    bool sameShape(const StepInputs& o) const {
        return moving_.size() == o.moving_.size() && kinematic_.size() == o.kinematic_.size() &&
               vehicles_.size() == o.vehicles_.size() && wheels_ == o.wheels_;
    }
    std::vector<btVector3> positions() const {
        std::vector<btVector3> p;
        for (btRigidBody* b : moving_) p.push_back(b->getCenterOfMassPosition());
        return p;
    }
    size_t steps() const { return steps_; }

    void record() {
        for (btRigidBody* b : moving_)
            bodies_.push_back({b->getTotalForce(), b->getTotalTorque(), b->getLinearFactor(), b->getAngularFactor(),
                               b->getActivationState()});
        for (btCollisionObject* o : kinematic_) poses_.push_back(o->getWorldTransform());
        for (btRaycastVehicle* v : vehicles_)
            for (int i = 0; i < v->getNumWheels(); ++i) {
                const btWheelInfo& wi = v->getWheelInfo(i);
                wheelInputs_.push_back({wi.m_engineForce, wi.m_brake, wi.m_steering});
            }
        ++steps_;
    }

    // Lays one recorded step on the bodies bound here.
    void replay(const StepInputs& trace, size_t step) const {
        const Body* body = &trace.bodies_[step * moving_.size()];
        for (btRigidBody* b : moving_) {
            const Body& r = *body++;
            if (b->getLinearFactor() != r.linearFactor) {
                b->setLinearFactor(r.linearFactor);
                b->setLinearVelocity(b->getLinearVelocity() * r.linearFactor);
            }
            if (b->getAngularFactor() != r.angularFactor) {
                b->setAngularFactor(r.angularFactor);
                b->setAngularVelocity(b->getAngularVelocity() * r.angularFactor);
            }
            if (b->getActivationState() != r.activation) b->forceActivationState(r.activation);
            b->clearForces();
            b->applyCentralForce(r.force);
            b->applyTorque(r.torque);
        }
        const btTransform* pose = &trace.poses_[step * kinematic_.size()];
        for (btCollisionObject* o : kinematic_) {
            o->setWorldTransform(*pose);
            o->setInterpolationWorldTransform(*pose++);
        }
        const Wheel* wheel = &trace.wheelInputs_[step * wheels_];
        for (btRaycastVehicle* v : vehicles_)
            for (int i = 0; i < v->getNumWheels(); ++i, ++wheel) {
                v->applyEngineForce(wheel->engine, i);
                v->setBrake(wheel->brake, i);
                v->setSteeringValue(wheel->steering, i);
            }
    }

private:
    struct Body {
        btVector3 force, torque, linearFactor, angularFactor;
        int activation;
    };
    struct Wheel {
        btScalar engine, brake, steering;
    };
    static std::vector<btCollisionObject*> collisionObjects(btDiscreteDynamicsWorld& bullet) {
        btCollisionObjectArray& all = bullet.getCollisionObjectArray();
        return std::vector<btCollisionObject*>(&all[0], &all[0] + all.size());
    }

    std::vector<btRigidBody*> moving_;
    std::vector<btCollisionObject*> kinematic_;
    std::vector<btRaycastVehicle*> vehicles_;
    size_t wheels_ = 0;
    std::vector<Body> bodies_;
    std::vector<btTransform> poses_;
    std::vector<Wheel> wheelInputs_;
    size_t steps_ = 0;
};

// One game run of kSteps frames, its inputs recorded at the start of every
// Bullet step, with where the bodies stood before it and the truck after.
struct GameRun {
    StepInputs inputs;
    std::vector<btVector3> start;
    btVector3 truckStart, truckEnd;
};

const GameRun& recordedGameRun() {
    static const GameRun run = [] {
        GameRun r;
        RealPlayScene s;
        World& w = s.runner->world();
        btDiscreteDynamicsWorld& bullet = w.system<PhysicsWorld>().bulletWorld();
        r.inputs.bind(bullet, w);
        r.start = r.inputs.positions();
        r.truckStart = playerBody(w).getCenterOfMassPosition();
        bullet.setInternalTickCallback(
            [](btDynamicsWorld* bw, btScalar) { static_cast<StepInputs*>(bw->getWorldUserInfo())->record(); },
            &r.inputs, true);
        for (int i = 0; i < kSteps; ++i) w.tick(World::kFixedStep);
        bullet.setInternalTickCallback(nullptr, nullptr, true);
        r.truckEnd = playerBody(w).getCenterOfMassPosition();
        Prefs::close();
        return r;
    }();
    return run;
}

// How far apart two sets of body positions are, at most (metres).
double largestGap(const std::vector<btVector3>& a, const std::vector<btVector3>& b) {
    if (a.size() != b.size()) return INFINITY;
    double gap = 0;
    for (size_t i = 0; i < a.size(); ++i) gap = std::max(gap, double(a[i].distance(b[i])));
    return gap;
}

void BM_RealPlaySceneStepWithJob(benchmark::State& state) {
    const GameRun& recorded = recordedGameRun();
    RealPlayScene s;
    World& w = s.runner->world();
    for (auto _ : state) measuredGameStep(w);
    state.counters["missionActive"] = PlayManager::instance->MissionActive ? 1 : 0;
    // The game repeats itself: this run ends where the recorded one did.
    state.counters["truckGap_m"] = playerBody(w).getCenterOfMassPosition().distance(recorded.truckEnd);
    Prefs::close();
}
BENCHMARK(BM_RealPlaySceneStepWithJob)->Iterations(kSteps)->Unit(benchmark::kMicrosecond);

void BM_RealPlaySceneBareBullet(benchmark::State& state) {
    const GameRun& recorded = recordedGameRun();
    RealPlayScene s;
    World& w = s.runner->world();
    btDiscreteDynamicsWorld& bullet = w.system<PhysicsWorld>().bulletWorld();
    struct Replay {
        StepInputs bodies;
        const StepInputs* trace;
        size_t step = 0;
    } replay;
    replay.bodies.bind(bullet, w);
    replay.trace = &recorded.inputs;
    if (!replay.bodies.sameShape(recorded.inputs) || recorded.inputs.steps() != size_t(kSteps)) {
        state.SkipWithError("the scene's bodies differ from the recorded run's");
        Prefs::close();
        return;
    }
    const double startGap = largestGap(replay.bodies.positions(), recorded.start);
    bullet.setInternalTickCallback(
        [](btDynamicsWorld* bw, btScalar) {
            auto& r = *static_cast<Replay*>(bw->getWorldUserInfo());
            r.bodies.replay(*r.trace, r.step++);
        },
        &replay, true);
    for (auto _ : state) measuredBareStep(bullet);
    bullet.setInternalTickCallback(nullptr, nullptr, true);
    state.counters["bodies"] = bullet.getNumCollisionObjects();
    // Same start, same inputs: the bare truck ends where the game's did.
    state.counters["startGap_m"] = startGap;
    state.counters["truckGap_m"] = playerBody(w).getCenterOfMassPosition().distance(recorded.truckEnd);
    state.counters["truckTravel_m"] = recorded.truckEnd.distance(recorded.truckStart);
    Prefs::close();
}
BENCHMARK(BM_RealPlaySceneBareBullet)->Iterations(kSteps)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hl
