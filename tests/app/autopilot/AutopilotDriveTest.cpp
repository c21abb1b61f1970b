#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/autopilot/Autopilot.h"
#include "app/autopilot/AutopilotTypes.h"
#include "app/autopilot/PlaneMath.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/SceneLoader.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "tools/worldgen/WorldLayout.h"
#include "tools/worldgen/WorldScene.h"
#include "vehicle/TrailerPhysics.h"
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleTypes.h"
#include "vehicle/VehicleWorld.h"

namespace hl {
namespace {

// Notes which objects entered a trigger volume.
class EntryRecorder : public Behaviour {
public:
    std::vector<std::string> entered;
    void onTriggerEnter(Collider& other) override { entered.push_back(other.gameObject().tag); }
};

struct Rect {
    std::string name;
    float x0, x1, z0, z1;
    bool contains(Vec2 p, float margin) const {
        return p.x > x0 - margin && p.x < x1 + margin && p.y > z0 - margin && p.y < z1 + margin;
    }
};

// The generated test district loaded from its scene file, with a truck at
// the spawn point and the autopilot at its wheel.
class DistrictDrive : public ::testing::Test {
protected:
    World world;
    WorldLayout layout{WorldLayout::testDistrict()};
    GameObject* truck = nullptr;
    VehicleController* controller = nullptr;
    GameObject* trailer = nullptr;
    Autopilot* pilot = nullptr;
    std::vector<Rect> buildings;

    void SetUp() override {
        Log::setEcho(false);
        registerAutopilotTypes();
        registerVehicleTypes();
        world.makeCurrent();
        SceneLoader::loadText(WorldScene::text(WorldScene::build(layout)), "district.json")(world);
        // The truck's wheels and body meet the scenery in the vehicle world.
        VehicleWorld& vw = VehicleWorld::of(world);
        for (BoxCollider* b : world.findAll<BoxCollider>()) {
            if (b->isTrigger) continue;
            const Transform& t = b->transform();
            Vec3 half = b->size.scaled(t.lossyScale()) * 0.5f;
            vw.addStaticBox(t.transformPoint(b->center), half, t.rotation());
            if (b->gameObject().name != "Ground") {
                Vec3 c = t.position();
                buildings.push_back({b->gameObject().name, c.x - half.x, c.x + half.x, c.z - half.z, c.z + half.z});
            }
        }
        GameObject* spawn = world.findByName("SpawnPoints0");
        truck = &world.createObject("Truck");
        truck->tag = "Player";
        truck->transform().setPosition(spawn->transform().position());
        truck->transform().setRotation(spawn->transform().rotation());
        controller = &truck->addComponent<VehicleController>();
        // What the game's triggers see of the truck.
        GameObject& contact = world.createObject("TruckContact", truck);
        contact.tag = "mainTruck";
        contact.transform().setLocalPosition({0, 1.35f, 0.2f});
        auto& box = contact.addComponent<BoxCollider>();
        box.size = {2.5f, 2.0f, 6.6f};
        contact.addComponent<Rigidbody>().isKinematic = true;
        trailer = &world.createObject("Trailer", truck);
        trailer->setActive(false);
        trailer->addComponent<TrailerPhysics>();
        for (int i = 0; i < 75; ++i) world.tick(World::kFixedStep);

        pilot = &world.createObject("Autopilot").addComponent<Autopilot>();
        pilot->vehicle = truck;
    }
    void TearDown() override { Log::setEcho(true); }

    struct Drive {
        bool arrived = false;
        float seconds = 0;
        float topSpeed = 0;            // km/h as the truck reports it
        std::string touched;           // a building the truck or trailer came near
    };

    static void corners(const Transform& t, Vec3 centre, Vec3 half, std::vector<Vec2>& out) {
        for (float fx : {-1.0f, 0.0f, 1.0f})
            for (float fz : {-1.0f, -0.5f, 0.0f, 0.5f, 1.0f})
                if (fx != 0 || fz != 0)
                    out.push_back(plane::ground(t.transformPoint(centre + Vec3{half.x * fx, 0, half.z * fz})));
    }

    Drive driveTo(GameObject& target, float maxSeconds) {
        Drive d;
        pilot->driveTo(target);
        std::vector<Vec2> outline;
        for (float t = 0; t < maxSeconds && pilot->state() == Autopilot::State::Driving; t += World::kFixedStep) {
            world.tick(World::kFixedStep);
            d.topSpeed = std::max(d.topSpeed, controller->speed);
            outline.clear();
            corners(truck->transform(), controller->bodyCenter, controller->bodyHalfExtents, outline);
            if (trailer->activeSelf()) {
                auto* tp = trailer->getComponent<TrailerPhysics>();
                corners(trailer->transform(), tp->bodyCenter, tp->bodyHalfExtents, outline);
            }
            for (Vec2 p : outline)
                for (const Rect& b : buildings)
                    if (d.touched.empty() && b.contains(p, 0.3f)) d.touched = b.name;
        }
        d.arrived = pilot->state() == Autopilot::State::Arrived;
        d.seconds = pilot->stats().seconds;
        return d;
    }
};

TEST_F(DistrictDrive, ReachesEachTriggerVolumeWithoutTouchingABuildingOrSpeeding) {
    // As a job goes: the job board ahead, the hitch point round the blocks,
    // and a drop point placed from its template.
    GameObject* dropTemplate = nullptr;
    for (const auto& o : world.objects())
        if (o->name == "DropPoint") dropTemplate = o.get();
    ASSERT_NE(dropTemplate, nullptr);
    GameObject& drop = world.instantiate(*dropTemplate, world.findByName("DropPosition1")->transform().position(), Quat{});
    drop.name = "PlacedDrop";
    struct Case {
        const char* target;
        bool hitchFirst;
        float maxSeconds;
    };
    const Case cases[] = {
        {"JobBoard0", false, 30},
        {"HitchPoint0", false, 150},
        {"PlacedDrop", true, 240},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.target));
        GameObject* target = world.findByName(c.target);
        ASSERT_NE(target, nullptr);
        auto& rec = target->addComponent<EntryRecorder>();
        if (c.hitchFirst) {
            trailer->setActive(true);
            for (int i = 0; i < 75; ++i) world.tick(World::kFixedStep);
            ASSERT_TRUE(trailer->getComponent<TrailerPhysics>()->attached());
        }
        Drive d = driveTo(*target, c.maxSeconds);
        EXPECT_TRUE(d.arrived) << pilot->failure() << " after " << d.seconds << " s";
        EXPECT_TRUE(d.touched.empty()) << "came within 0.3 m of " << d.touched;
        EXPECT_LE(d.topSpeed, 58.0f);
        EXPECT_LE(pilot->stats().topOverLimit, 0.0f);
        EXPECT_NE(std::find(rec.entered.begin(), rec.entered.end(), "mainTruck"), rec.entered.end())
            << "the target's trigger never saw the truck";
        EXPECT_EQ(pilot->stats().reverses, 0);
    }
}

}  // namespace
}  // namespace hl
