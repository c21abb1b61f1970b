// One fixed step of a truck with its trailer hitched, in a city of 200
// static buildings: once through the vehicle package (the world's frame with
// the controller, the trailer and the body sync) and once as the same bodies,
// wheels and joint driven by bare Bullet. The difference is what the package
// costs on top of the physics; it should stay within a few per cent.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "vehicle/BulletMath.h"
#include "vehicle/TrailerPhysics.h"
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleTypes.h"
#include "vehicle/VehicleWorld.h"
#include "vehicle/WheelRaycaster.h"

namespace hl {
namespace {

constexpr int kBuildings = 200;
constexpr float kThrottle = 0.3f;  // a slow circle that stays clear of the buildings

// Buildings on a grid of blocks, leaving the middle free to drive in.
template <class AddBox>
void buildCity(AddBox add) {
    int placed = 0;
    for (int i = -10; i <= 10 && placed < kBuildings; ++i) {
        for (int j = -10; j <= 10 && placed < kBuildings; ++j) {
            if (std::abs(i) < 3 && std::abs(j) < 3) continue;
            float h = 6.0f + float((i * 7 + j * 13) & 15);
            add(Vec3{i * 30.0f, h * 0.5f, j * 30.0f}, Vec3{9, h * 0.5f, 9});
            ++placed;
        }
    }
}

void BM_TruckAndTrailerStep_Package(benchmark::State& state) {
    Log::setEcho(false);
    registerVehicleTypes();
    World world;
    VehicleWorld& vw = VehicleWorld::of(world);
    vw.addGroundPlane(0);
    buildCity([&](Vec3 c, Vec3 h) { vw.addStaticBox(c, h); });
    GameObject& truckObject = world.createObject("Truck");
    truckObject.transform().setPosition({0, 0.6f, 0});
    auto& truck = truckObject.addComponent<VehicleController>();
    GameObject& trailerObject = world.createObject("Trailer", &truckObject);
    trailerObject.addComponent<TrailerPhysics>();
    truck.touch.accelerator = kThrottle;
    truck.touch.steerRight = 1;
    for (int i = 0; i < 200; ++i) world.tick(World::kFixedStep);
    for (auto _ : state) world.tick(World::kFixedStep);
    state.counters["speed_kmh"] = truck.speed;
}
BENCHMARK(BM_TruckAndTrailerStep_Package);

// The same rig without the package: bodies, wheels and joint built and
// driven directly, with the same tuning and the same world settings.
struct BareRig {
    std::unique_ptr<btDefaultCollisionConfiguration> config = std::make_unique<btDefaultCollisionConfiguration>();
    std::unique_ptr<btCollisionDispatcher> dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
    std::unique_ptr<btDbvtBroadphase> broadphase = std::make_unique<btDbvtBroadphase>();
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    std::unique_ptr<btDiscreteDynamicsWorld> world =
        std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::unique_ptr<btVehicleRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> truck, trailer;
    std::unique_ptr<btGeneric6DofSpring2Constraint> joint;
    VehicleController truckTuning;
    TrailerPhysics trailerTuning;

    btRigidBody* addBody(float mass, btCollisionShape* shape, const btTransform& t) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform = t;
        bodies.push_back(std::make_unique<btRigidBody>(info));
        btRigidBody* b = bodies.back().get();
        if (mass > 0) b->setActivationState(DISABLE_DEACTIVATION);
        world->addRigidBody(b);
        return b;
    }
    btRigidBody* addChassis(float mass, Vec3 boxCenter, Vec3 half, Vec3 com, Vec3 at) {
        shapes.push_back(std::make_unique<btBoxShape>(toBt(half)));
        auto* box = shapes.back().get();
        auto compound = std::make_unique<btCompoundShape>(false, 1);
        compound->addChildShape(btTransform(btQuaternion::getIdentity(), toBt(boxCenter - com)), box);
        shapes.push_back(std::move(compound));
        return addBody(mass, shapes.back().get(), btTransform(btQuaternion::getIdentity(), toBt(at + com)));
    }
    std::unique_ptr<btRaycastVehicle> addWheels(btRigidBody* chassis, const std::vector<WheelSpec>& wheels,
                                                const SuspensionSpec& s, Vec3 com) {
        btRaycastVehicle::btVehicleTuning t;
        t.m_suspensionStiffness = s.stiffness;
        t.m_suspensionCompression = s.compressionDamping;
        t.m_suspensionDamping = s.relaxationDamping;
        t.m_maxSuspensionTravelCm = s.maxTravel * 100;
        t.m_frictionSlip = s.friction;
        t.m_maxSuspensionForce = s.maxForce;
        auto v = std::make_unique<btRaycastVehicle>(t, chassis, raycaster.get());
        v->setCoordinateSystem(0, 1, 2);
        for (const WheelSpec& w : wheels) {
            btWheelInfo& info = v->addWheel(toBt(w.position - com), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                            s.restLength, w.radius, t, w.steered);
            info.m_rollInfluence = s.rollInfluence;
        }
        world->addAction(v.get());
        return v;
    }

    // groundRays: the package's wheel rays (which skip the rig's own bodies)
    // instead of Bullet's default ones, to tell the two costs apart.
    explicit BareRig(bool groundRays) {
        world->setGravity(btVector3(0, -9.81f, 0));
        world->getSolverInfo().m_numIterations = 20;
        world->setForceUpdateAllAabbs(false);
        WheelRaycaster* ours = nullptr;
        if (groundRays) {
            auto r = std::make_unique<WheelRaycaster>(*world);
            ours = r.get();
            raycaster = std::move(r);
        } else {
            raycaster = std::make_unique<btDefaultVehicleRaycaster>(world.get());
        }
        shapes.push_back(std::make_unique<btStaticPlaneShape>(btVector3(0, 1, 0), 0));
        addBody(0, shapes.back().get(), btTransform::getIdentity());
        buildCity([&](Vec3 c, Vec3 h) {
            shapes.push_back(std::make_unique<btBoxShape>(toBt(h)));
            addBody(0, shapes.back().get(), btTransform(btQuaternion::getIdentity(), toBt(c)));
        });
        const VehicleController& tt = truckTuning;
        const TrailerPhysics& rt = trailerTuning;
        Vec3 truckAt{0, 0.6f, 0};
        Vec3 trailerAt = truckAt + tt.fifthWheel - rt.kingpin;
        btRigidBody* a = addChassis(tt.mass, tt.bodyCenter, tt.bodyHalfExtents, tt.centerOfMass, truckAt);
        btRigidBody* b = addChassis(rt.mass, rt.bodyCenter, rt.bodyHalfExtents, rt.defaultCenterOfMass, trailerAt);
        if (ours) {
            ours->ignore(a);
            ours->ignore(b);
        }
        truck = addWheels(a, VehicleController::defaultWheels(), tt.suspension, tt.centerOfMass);
        trailer = addWheels(b, TrailerPhysics::defaultWheels(), rt.suspension, rt.defaultCenterOfMass);
        joint = std::make_unique<btGeneric6DofSpring2Constraint>(
            *a, *b, btTransform(btQuaternion::getIdentity(), toBt(tt.fifthWheel - tt.centerOfMass)),
            btTransform(btQuaternion::getIdentity(), toBt(rt.kingpin - rt.defaultCenterOfMass)), RO_YXZ);
        joint->setLinearLowerLimit(btVector3(0, 0, 0));
        joint->setLinearUpperLimit(btVector3(0, 0, 0));
        joint->setAngularLowerLimit(btVector3(-0.2f, -1.4f, 0));
        joint->setAngularUpperLimit(btVector3(0.2f, 1.4f, 0));
        world->addConstraint(joint.get(), true);
    }
    ~BareRig() {
        world->removeConstraint(joint.get());
        world->removeAction(truck.get());
        world->removeAction(trailer.get());
        for (auto& b : bodies) world->removeRigidBody(b.get());
    }
    void step() {
        // The same driving the controller does each step, written out: drive
        // force by engine power, the lock narrowing with speed, air drag.
        const VehicleController& tt = truckTuning;
        btRigidBody* chassis = truck->getRigidBody();
        btVector3 vel = chassis->getLinearVelocity();
        float v = vel.length();
        float force = kThrottle * std::min(tt.maxEngineForce, tt.enginePower / std::max(v, 1.0f));
        for (int i = 0; i < truck->getNumWheels(); ++i) {
            const bool front = truck->getWheelInfo(i).m_bIsFrontWheel;
            truck->applyEngineForce(front ? 0.0f : force / 4, i);
            if (front) truck->setSteeringValue(truckTuning.steerLimit(v * 3.6f) * Quat::kDegToRad, i);
        }
        if (v > 0.1f) chassis->applyCentralForce(vel * (-(0.5f * 1.2f * tt.dragArea * v * v) / v));
        world->stepSimulation(World::kFixedStep, 0, World::kFixedStep);
    }
};

void BM_TruckAndTrailerStep_BareBullet(benchmark::State& state) {
    Log::setEcho(false);
    registerVehicleTypes();
    BareRig rig(state.range(0) != 0);
    for (int i = 0; i < 200; ++i) rig.step();
    for (auto _ : state) rig.step();
    state.counters["speed_kmh"] = std::fabs(rig.truck->getCurrentSpeedKmHour());
}
BENCHMARK(BM_TruckAndTrailerStep_BareBullet)->ArgName("groundRays")->Arg(0)->Arg(1);

}  // namespace
}  // namespace hl
