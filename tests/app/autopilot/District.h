#pragma once
// The generated test district loaded from its scene file into a world, with
// its scenery given to the vehicle world too (the truck's wheels and body
// meet scenery there), and a truck at the spawn point.
#include <string>
#include <vector>

#include "app/autopilot/AutopilotTypes.h"
#include "engine/core/World.h"
#include "engine/data/SceneLoader.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "tools/worldgen/WorldLayout.h"
#include "tools/worldgen/WorldScene.h"
#include "vehicle/TrailerPhysics.h"
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleTypes.h"

namespace hl::test {

struct Footprint {
    std::string name;
    float x0, x1, z0, z1;
    bool contains(Vec2 p, float margin) const {
        return p.x > x0 - margin && p.x < x1 + margin && p.y > z0 - margin && p.y < z1 + margin;
    }
};

struct District {
    GameObject* truck = nullptr;
    VehicleController* controller = nullptr;
    GameObject* trailer = nullptr;
    std::vector<Footprint> buildings;

    explicit District(World& world, const WorldLayout& layout = WorldLayout(WorldLayout::testDistrict())) {
        registerAutopilotTypes();
        registerVehicleTypes();
        world.makeCurrent();
        SceneLoader::loadText(WorldScene::text(WorldScene::build(layout)), "district.json")(world);
        // The scene's boxes are the physics world's scenery as they stand.
        for (BoxCollider* b : world.findAll<BoxCollider>()) {
            if (b->isTrigger) continue;
            const Transform& t = b->transform();
            Vec3 half = b->size.scaled(t.lossyScale()) * 0.5f;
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
        // What the game's triggers see of the truck: a part of its body.
        GameObject& contact = world.createObject("TruckContact", truck);
        contact.tag = "mainTruck";
        contact.transform().setLocalPosition({0, 1.35f, 0.2f});
        contact.addComponent<BoxCollider>().size = {2.5f, 2.0f, 6.6f};
        trailer = &world.createObject("Trailer", truck);
        trailer->setActive(false);
        trailer->addComponent<TrailerPhysics>();
        for (int i = 0; i < 75; ++i) world.tick(World::kFixedStep);
    }

    // A clone of the drop-point template at a drop position, as accepting a
    // job places it.
    static GameObject& placeDrop(World& world, const std::string& at, const std::string& name) {
        GameObject* dropTemplate = nullptr;
        for (const auto& o : world.objects())
            if (o->name == "DropPoint") dropTemplate = o.get();
        if (!dropTemplate) throw std::runtime_error("no drop-point template");
        GameObject& drop = world.instantiate(*dropTemplate, world.findByName(at)->transform().position(), Quat{});
        drop.name = name;
        return drop;
    }
};

}  // namespace hl::test
