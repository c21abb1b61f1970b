#include "vehicle/TrailerPhysics.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "vehicle/TrailerAxles.h"
#include "vehicle/VehicleBody.h"
#include "vehicle/VehicleController.h"
#include "vehicle/WheelSystem.h"

namespace hl {

namespace {
// Solver passes for the hitch. Bullet gives every contact in the hitch's
// batch as many passes as its busiest joint asks for, so passes beyond what
// the hitch needs are paid for all round; ten hold the kingpin on the fifth
// wheel to a few millimetres, heavy loads and jackknives included.
constexpr int kHitchIterations = 10;
}  // namespace

TrailerPhysics::TrailerPhysics() = default;
TrailerPhysics::~TrailerPhysics() = default;

std::vector<WheelSpec> TrailerPhysics::defaultWheels() {
    std::vector<WheelSpec> w;
    for (float z : {-3.9f, -5.2f}) {
        for (float x : {-1.05f, 1.05f}) {
            WheelSpec s;
            s.position = {x, -0.78f, z};
            w.push_back(s);
        }
    }
    return w;
}

Vec3 TrailerPhysics::kingpinWorld() const { return transform().transformPoint(kingpin); }

float TrailerPhysics::articulation() const {
    if (!truck_) return 0;
    Vec3 f = truck_->transform().inverseTransformDirection(transform().forward());
    return std::atan2(f.x, f.z) * Quat::kRadToDeg;
}

Vec3 TrailerPhysics::wantedCenterOfMass() const {
    GameObject* c = centerOfMass.get();
    if (!c) return defaultCenterOfMass;
    // Asked every step. The marker is normally somewhere below the trailer:
    // its place in the trailer's frame is then its local poses put together,
    // which the trailer rolling along never changes, and there is no need to
    // go out to the world and back through the whole chain of parents.
    const Transform& own = transform();
    Vec3 p{};
    for (const Transform* t = &c->transform(); t; t = t->parent()) {
        if (t == &own) return p;
        p = t->localRotation() * p.scaled(t->localScale()) + t->localPosition();
    }
    return own.inverseTransformPoint(c->transform().position());
}

void TrailerPhysics::onCreate() {
    if (wheels.empty()) wheels = defaultWheels();
    for (TrailerAxles* a : gameObject().getComponentsInChildren<TrailerAxles>(true)) looks_.emplace_back(a);
    VehicleBody::Shape shape;
    shape.mass = totalMass();
    shape.boxCenter = bodyCenter;
    shape.boxHalfExtents = bodyHalfExtents;
    shape.centerOfMass = wantedCenterOfMass();
    body_ = std::make_unique<VehicleBody>(gameObject(), shape);
    axles_ = shownAxles();
    wheels_ = std::make_unique<WheelSystem>(*body_, axles_ ? axles_->wheels : wheels, suspension);
}

const TrailerAxles* TrailerPhysics::shownAxles() const {
    for (const Ref<TrailerAxles>& a : looks_)
        if (const TrailerAxles* p = a.get(); p && p->gameObject().activeInHierarchy()) return p;
    return nullptr;
}

void TrailerPhysics::followAxles() {
    const TrailerAxles* now = shownAxles();
    if (now == axles_) return;
    // The game shows another look (a long trailer for a short one): the
    // trailer stands on that look's wheels from this step on.
    axles_ = now;
    wheels_ = std::make_unique<WheelSystem>(*body_, axles_ ? axles_->wheels : wheels, suspension);
    if (wheels_->sync() && truck_ && truckBody_) wheels_->ignore(truckBody_);
}

void TrailerPhysics::applyMass() {
    Rigidbody* rb = body_->rigidbody();
    const float m = std::max(1.0f, totalMass());
    if (rb && rb->mass != m) rb->mass = m;
}

void TrailerPhysics::onEnable() {
    wantAttach_ = true;
    tryAttach();
}

void TrailerPhysics::onDisable() {
    wantAttach_ = false;
    detach();
    if (wheels_) wheels_->remove();
}

void TrailerPhysics::onDestroy() {
    wantAttach_ = false;
    detach();
    wheels_.reset();
    body_.reset();
}

void TrailerPhysics::applyCenterOfMass() {
    Rigidbody* rb = body_->rigidbody();
    if (!rb) return;
    Vec3 c = wantedCenterOfMass();
    if ((c - rb->centerOfMass).lengthSquared() < 1e-8f) return;
    // The body turns about a new point: keep the velocity of the material
    // there, so moving the reference does not kick the trailer.
    Vec3 v = rb->pointVelocity(transform().transformPoint(c));
    rb->centerOfMass = c;
    if (!body_->bullet()) return;  // taken up when the body is next live
    rb->setVelocity(v);
    wheels_->sync();
    setJointFrames();
}

void TrailerPhysics::setJointFrames() {
    if (!joint_ || !truck_) return;
    btTransform a(btQuaternion::getIdentity(), toBullet(truck_->fifthWheel - truck_->body()->centerOfMass()));
    btTransform b(btQuaternion::getIdentity(), toBullet(kingpin - body_->centerOfMass()));
    joint_->setFrames(a, b);
}

bool TrailerPhysics::tryAttach() {
    if (attached() || !body_) return attached();
    VehicleController* t = controllerSource ? controllerSource()
                                            : gameObject().getComponentInParent<VehicleController>();
    if (!t || !t->isActiveAndEnabled() || !t->body() || !t->wheelSystem()) return false;
    VehicleBody& tb = *t->body();
    btRigidBody* truckBody = tb.bullet();
    btRigidBody* ownBody = body_->bullet();
    if (!truckBody || !ownBody || truckBody == ownBody) return false;
    // A truck put somewhere else this frame (the game places it at a spawn
    // point and shows its trailer at once) still has its body where it was:
    // hitching there would line the trailer up at the old place and the
    // joint would drag both back. Take the truck's body to where the truck
    // now stands first.
    const Transform& truckPose = t->transform();
    if (Vec3::distance(truckPose.position(), tb.position()) > 0.5f)
        tb.place(truckPose.position(), truckPose.rotation(), tb.velocity(), tb.angularVelocity());
    t->wheelSystem()->sync();
    followAxles();
    applyMass();
    wheels_->sync();

    // Line the trailer up behind the truck with the kingpin on the fifth
    // wheel, moving as the truck moves there: no jolt when it appears.
    applyCenterOfMass();
    // The trailer takes the truck's heading but not its pitch: the truck
    // nodding by a degree would lift the trailer's tail ten centimetres
    // off the road, and it would land with a thump.
    Quat tr = tb.rotation();
    Vec3 ahead = tr * Vec3::forward();
    ahead.y = 0;
    Quat r = ahead.lengthSquared() > 1e-6f ? Quat::lookRotation(ahead, tr * Vec3::up()) : tr;
    Vec3 p = tb.position() + tr * t->fifthWheel - r * kingpin;
    body_->place(p, r);
    body_->place(p, r, tb.pointVelocity(body_->rigidbody()->worldCenterOfMass()), tb.angularVelocity());
    wheels_->resetSuspension();

    btTransform fa(btQuaternion::getIdentity(), toBullet(t->fifthWheel - tb.centerOfMass()));
    btTransform fb(btQuaternion::getIdentity(), toBullet(kingpin - body_->centerOfMass()));
    // Yaw first, then pitch, then roll: the pitch stays small, so the angle
    // decomposition never meets its singular pose even deep in a jackknife.
    joint_ = std::make_unique<btGeneric6DofSpring2Constraint>(*truckBody, *ownBody, fa, fb, RO_YXZ);
    joint_->setLinearLowerLimit(btVector3(0, 0, 0));
    joint_->setLinearUpperLimit(btVector3(0, 0, 0));
    const float pitch = maxPitch * Quat::kDegToRad, yaw = maxYaw * Quat::kDegToRad;
    joint_->setAngularLowerLimit(btVector3(-pitch, -yaw, 0));
    joint_->setAngularUpperLimit(btVector3(pitch, yaw, 0));
    // A heavy tractor pulling a heavier trailer through one joint: enough
    // solver passes keep the hitch tight without softening it.
    joint_->setOverrideNumSolverIterations(kHitchIterations);
    body_->physics().bulletWorld().addConstraint(joint_.get(), true);

    t->wheelSystem()->ignore(ownBody);
    wheels_->ignore(truckBody);
    truck_ = t;
    truckRef_ = t;
    truckBody_ = truckBody;
    ownBody_ = ownBody;
    t->coupled(*this);
    settle_ = 0;
    return true;
}

void TrailerPhysics::easeNoseLoad(float dt) {
    // Dropping the trailer's nose onto the fifth wheel at once would slam
    // the truck's rear springs. Its weight there is handed over gradually:
    // at first the nose is held up from outside, then let down.
    if (settle_ >= 1 || !truck_) return;
    settle_ = std::fmin(1.0f, settle_ + dt / 0.8f);
    float axles = 0;
    for (int i = 0; i < wheels_->count(); ++i) axles += wheels_->spec(i).position.z;
    axles /= std::max(1, wheels_->count());
    const Vec3 com = body_->centerOfMass();
    float share = kingpin.z != axles ? std::clamp((com.z - axles) / (kingpin.z - axles), 0.0f, 1.0f) : 0.0f;
    float ease = 1 - settle_ * settle_ * (3 - 2 * settle_);
    btRigidBody& rb = *wheels_->chassis();
    btVector3 arm = toBullet(kingpinWorld()) - rb.getWorldTransform().getOrigin();
    rb.applyForce(btVector3(0, body_->mass() * 9.81f * share * ease, 0), arm);
}

bool TrailerPhysics::jointInWorld() const {
    if (!joint_ || !body_) return false;
    // Asked of the world, never of the joint: its bodies may be gone.
    btDiscreteDynamicsWorld& w = body_->physics().bulletWorld();
    for (int i = w.getNumConstraints() - 1; i >= 0; --i)
        if (w.getConstraint(i) == joint_.get()) return true;
    return false;
}

void TrailerPhysics::detach() {
    if (joint_) {
        // Either body leaving the physics world took the joint out with it;
        // only one still in the world may (and must) be taken out here.
        if (jointInWorld()) body_->physics().bulletWorld().removeConstraint(joint_.get());
        joint_.reset();
    }
    if (truck_ && truckRef_) {
        truck_->uncoupled(*this);
        if (WheelSystem* tw = truck_->wheelSystem(); tw && tw->chassis() == truckBody_) tw->unignore(ownBody_);
    }
    if (wheels_ && wheels_->chassis() == ownBody_) wheels_->unignore(truckBody_);
    truck_ = nullptr;
    truckRef_.reset();
    truckBody_ = ownBody_ = nullptr;
}

void TrailerPhysics::onFixedStep() {
    if (!body_) return;
    // The truck went away under us, or either body left the physics world
    // (and took the hitch with it): the old hitch holds nothing any more.
    if (truck_ && (!truckRef_ || !jointInWorld())) detach();
    followAxles();
    applyMass();
    if (!wheels_->sync()) return;
    if (!truck_ && wantAttach_) tryAttach();
    applyCenterOfMass();
    easeNoseLoad(world().deltaTime());

    // Trailer brakes work with the truck's (one air line for both).
    const int n = std::max(1, wheels_->count());
    float level = truck_ ? truck_->brakeLevel() : 1.0f;
    wheels_->setDrive(0, level * brakeDeceleration * body_->mass() / n, 0, world().deltaTime());
    wheels_->setParked(!truck_ || truck_->wheelSystem()->parked());
    body_->applyHold(*wheels_->chassis());

    btRigidBody& rb = *wheels_->chassis();
    if (rb.isStaticOrKinematicObject()) return;
    if (!body_->groundHold() && rb.getActivationState() == ISLAND_SLEEPING) body_->rigidbody()->wakeUp();
    btVector3 vel = rb.getLinearVelocity();
    float vl = vel.length();
    if (vl > 0.1f) rb.applyCentralForce(vel * (-rollingResistance * body_->mass() * 9.81f / vl));
}

void TrailerPhysics::onFrame() {
    if (wheels_ && body_ && body_->inWorld()) wheels_->syncModels(!world().headless());
}

void TrailerPhysics::reflect(TypeBuilder<TrailerPhysics>& t) {
    t.field("centerOfMass", &TrailerPhysics::centerOfMass)
        .field("tareMass", &TrailerPhysics::tareMass)
        .field("cargoMass", &TrailerPhysics::cargoMass)
        .field("bodyCenter", &TrailerPhysics::bodyCenter)
        .field("bodyHalfExtents", &TrailerPhysics::bodyHalfExtents)
        .field("defaultCenterOfMass", &TrailerPhysics::defaultCenterOfMass)
        .field("kingpin", &TrailerPhysics::kingpin)
        .field("wheels", &TrailerPhysics::wheels)
        .field("suspension", &TrailerPhysics::suspension)
        .field("maxYaw", &TrailerPhysics::maxYaw)
        .field("maxPitch", &TrailerPhysics::maxPitch)
        .field("brakeDeceleration", &TrailerPhysics::brakeDeceleration)
        .field("rollingResistance", &TrailerPhysics::rollingResistance);
}

}  // namespace hl
