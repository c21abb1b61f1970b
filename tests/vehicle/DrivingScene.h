#pragma once
// A flat test ground with a truck (and optionally a hitched trailer), stepped
// at the game's fixed rate.
#include <cmath>
#include <functional>

#include "engine/core/World.h"
#include "vehicle/TrailerPhysics.h"
#include "vehicle/VehicleBody.h"
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleTypes.h"
#include "vehicle/VehicleWorld.h"
#include "vehicle/WheelSystem.h"

namespace hl::test {

struct DrivingScene {
    World world;
    GameObject* truckObject = nullptr;
    VehicleController* truck = nullptr;
    GameObject* trailerObject = nullptr;
    TrailerPhysics* trailer = nullptr;

    explicit DrivingScene(bool withTrailer = false) {
        registerVehicleTypes();
        world.makeCurrent();
        VehicleWorld::of(world).addStaticBox({0, -0.5f, 0}, {3000, 0.5f, 3000});
        truckObject = &world.createObject("Truck");
        truckObject->transform().setPosition({0, 0.75f, 0});
        truck = &truckObject->addComponent<VehicleController>();
        if (withTrailer) {
            // Built hidden and shown later, as the game hitches a trailer.
            trailerObject = &world.createObject("Trailer", truckObject);
            trailerObject->setActive(false);
            trailer = &trailerObject->addComponent<TrailerPhysics>();
        }
        settle();
    }

    void step() { world.tick(World::kFixedStep); }
    void run(float seconds) {
        for (int i = 0, n = int(std::lround(seconds / World::kFixedStep)); i < n; ++i) step();
    }
    // Runs until the condition holds or the time is up; returns the time taken.
    float runUntil(float maxSeconds, const std::function<bool()>& done) {
        float t = 0;
        while (t < maxSeconds && !done()) {
            step();
            t += World::kFixedStep;
        }
        return t;
    }
    void settle() { run(1.5f); }
    void hitch() {
        trailerObject->setActive(true);
        settle();
    }
    void hands(float accelerator, float brake, float steer) {
        truck->touch.accelerator = accelerator;
        truck->touch.brake = brake;
        truck->touch.steerRight = steer > 0 ? steer : 0;
        truck->touch.steerLeft = steer < 0 ? -steer : 0;
    }

    Vec3 position() const { return truckObject->transform().position(); }
    float yaw() const {  // degrees, positive to the right
        Vec3 f = truckObject->transform().forward();
        return std::atan2(f.x, f.z) * Quat::kRadToDeg;
    }
    static float tilt(const GameObject& o) {  // degrees between the object's up and the world's
        float c = o.transform().up().dot(Vec3::up());
        return std::acos(std::fmin(1.0f, c)) * Quat::kRadToDeg;
    }
    float hitchGap() const {
        return Vec3::distance(truck->fifthWheelWorld(), trailer->kingpinWorld());
    }
};

}  // namespace hl::test
