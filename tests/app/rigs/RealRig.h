#pragma once
// The shipped play scene with one of its trucks, alone or hitched to one of
// its trailer looks, on a flat pad of its own away from the cities: the rigs
// exactly as the scene generator writes them, run by the game's frame loop.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/autopilot/AutopilotTypes.h"
#include "app/runner/Runner.h"
#include "app/traffic/Traffic.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "game/missions/TrailerManager.h"
#include "vehicle/TrailerPhysics.h"
#include "vehicle/VehicleBody.h"
#include "vehicle/VehicleController.h"
#include "vehicle/WheelSystem.h"

namespace hl::test {

class RealRig {
public:
    static constexpr int kTrucks = 4, kLooks = 3;
    // The top of the pad: out over the sea west of the shore, far from the
    // cities but inside the world, where the game leaves a truck be (off
    // the world's ground it would put the player's truck back on a road).
    static inline const Vec3 kPad{-430, 0.6f, 600};

    // `padTop`: where the top of the pad is, `padSize` its width either way.
    explicit RealRig(Vec3 padTop = kPad, float padSize = 400) : pad_(padTop) {
        Log::setEcho(false);
        Prefs::openInMemory();
        Prefs::setInt("1001", 1);
        Prefs::setInt("Preview", 0);
        Prefs::setInt("FreeMode", 1);
        registerAutopilotTypes();
        runner_ = std::make_unique<Runner>(out_);
        runner_->loadSceneList(std::string(HAULAGE_CONTENT_DIR) + "/scenes.json");
        runner_->loadScene(3);
        // The rigs stand alone on their pad: no traffic comes round them.
        if (auto* t = runner_->world().findFirst<Traffic>()) t->autoSpawn = false;
        runner_->advanceSeconds(1.0);
        World& w = world();
        GameObject& pad = w.createObject("RigPad");
        pad.transform().setPosition(pad_ - Vec3{0, 0.5f, 0});
        pad.transform().setLocalScale({padSize, 1, padSize});
        pad.addComponent<BoxCollider>();
        auto& look = pad.addComponent<MeshRenderer>();
        look.color = {0.42f, 0.45f, 0.48f, 1};
        look.isStatic = true;
    }
    ~RealRig() { Log::setEcho(true); }

    World& world() { return runner_->world(); }
    // Any object of the scene by name, shown or hidden.
    GameObject& object(const std::string& name) { return runner_->object(name); }

    // Truck number `which` alone (look < 0) or hitched to trailer look
    // `look`, standing at rest on the pad, facing +z.
    void use(int which, int look) {
        for (int i = 0; i < kTrucks; ++i) object("playerTruck" + std::to_string(i)).setActive(false);
        truckObject = &object("playerTruck" + std::to_string(which));
        truckObject->transform().setPositionAndRotation(pad_ + Vec3{0, 0.05f, 0}, Quat{});
        truckObject->setActive(true);
        truck = truckObject->getComponent<VehicleController>();
        truck->body()->place(pad_ + Vec3{0, 0.05f, 0}, Quat{});
        auto* holder = truckObject->getComponent<TrailerManager>();
        trailerObject = holder->Trailer.get();
        trailer = trailerObject->getComponent<TrailerPhysics>();
        hands(0, 0, 0);
        if (look >= 0) {
            holder->TrailerOn();
            holder->GetTrailer(look);
        } else {
            holder->TrailerOff();
        }
        hitched = look >= 0;
        run(2.5f);
    }

    void hands(float throttle, float brake, float steer) {
        Input& in = world().input();
        in.setAxis("throttle", throttle);
        in.setAxis("brake", brake);
        in.setAxis("steer", steer);
    }
    void frame() { world().tick(World::kFixedStep); }
    void run(float seconds) {
        for (int i = 0, n = int(std::lround(seconds / World::kFixedStep)); i < n; ++i) frame();
    }

    // The drawn parts of a body that give it its shape: its renderers that
    // are shown, other than tyres, lamps and trim (under a tenth of a cubic
    // metre), and none of another body's.
    std::vector<MeshRenderer*> drawnShape(GameObject& body) const {
        std::vector<MeshRenderer*> out;
        for (MeshRenderer* r : body.getComponentsInChildren<MeshRenderer>()) {
            GameObject& o = r->gameObject();
            if (o.name.size() > 4 && o.name.compare(o.name.size() - 4, 4, "Tyre") == 0) continue;
            if (bodyOf(o) != &body) continue;
            Vec3 s = o.transform().lossyScale();
            if (std::fabs(s.x * s.y * s.z) < 0.1f) continue;
            out.push_back(r);
        }
        return out;
    }

    // Distance along a ray to the first drawn part of the list it meets
    // (each shape taken as the box it fills), or infinity.
    static float drawnHit(const std::vector<MeshRenderer*>& parts, const Vec3& from, const Vec3& dir) {
        float best = std::numeric_limits<float>::infinity();
        for (MeshRenderer* r : parts) {
            Mat4 m = r->localToWorld();
            Mat4 inv = m.inverse();
            Vec3 o = inv.transformPoint(from), d = inv.transformVector(dir);
            float t0 = 0, t1 = std::numeric_limits<float>::infinity();
            bool miss = false;
            for (int k = 0; k < 3 && !miss; ++k) {
                float ok = k == 0 ? o.x : k == 1 ? o.y : o.z, dk = k == 0 ? d.x : k == 1 ? d.y : d.z;
                if (std::fabs(dk) < 1e-9f) {
                    miss = std::fabs(ok) > 0.5f;
                    continue;
                }
                float a = (-0.5f - ok) / dk, b = (0.5f - ok) / dk;
                if (a > b) std::swap(a, b);
                t0 = std::max(t0, a);
                t1 = std::min(t1, b);
                miss = t0 > t1;
            }
            if (!miss) best = std::min(best, t0);  // t is in world units: the matrix keeps the ray's length
        }
        return best;
    }

    // Distance along a ray to the body's own solid shape in the physics
    // world, or infinity.
    float solidHit(GameObject& body, const Vec3& from, const Vec3& dir, float reach) {
        struct OnlyBody : btCollisionWorld::ClosestRayResultCallback {
            const btCollisionObject* only;
            OnlyBody(const btVector3& a, const btVector3& b, const btCollisionObject* o)
                : ClosestRayResultCallback(a, b), only(o) {}
            bool needsCollision(btBroadphaseProxy* p) const override {
                return p->m_clientObject == only && ClosestRayResultCallback::needsCollision(p);
            }
        };
        PhysicsWorld& physics = world().system<PhysicsWorld>();
        btRigidBody* b = physics.bulletBodyOf(*body.getComponent<Rigidbody>());
        Vec3 to = from + dir * reach;
        btVector3 a(from.x, from.y, from.z), c(to.x, to.y, to.z);
        OnlyBody cb(a, c, b);
        physics.bulletWorld().rayTest(a, c, cb);
        return cb.hasHit() ? cb.m_closestHitFraction * reach : std::numeric_limits<float>::infinity();
    }

    GameObject* truckObject = nullptr;
    VehicleController* truck = nullptr;
    GameObject* trailerObject = nullptr;
    TrailerPhysics* trailer = nullptr;
    bool hitched = false;

private:
    Vec3 pad_;
    GameObject* bodyOf(GameObject& o) const {
        for (Transform* t = &o.transform(); t; t = t->parent())
            if (t->gameObject().getComponent<Rigidbody>()) return &t->gameObject();
        return nullptr;
    }

    std::ostringstream out_;
    std::unique_ptr<Runner> runner_;
};

}  // namespace hl::test
