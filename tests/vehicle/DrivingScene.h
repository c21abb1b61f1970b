#pragma once
// A flat test ground (a static box, as a city's roads are) with a truck (and
// optionally a hitched trailer), run through the world's frame loop at the
// game's fixed rate.
#include <cmath>
#include <functional>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "vehicle/TrailerPhysics.h"
#include "vehicle/VehicleBody.h"
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleTypes.h"
#include "vehicle/WheelSystem.h"

namespace hl::test {

// A static box of scenery: centre, full size, rotation.
inline GameObject& staticBox(World& w, const std::string& name, const Vec3& center, const Vec3& size,
                             const Quat& rotation = {}) {
    GameObject& o = w.createObject(name);
    o.transform().setPositionAndRotation(center, rotation);
    o.addComponent<BoxCollider>().size = size;
    return o;
}

struct DrivingScene {
    World world;
    GameObject* truckObject = nullptr;
    VehicleController* truck = nullptr;
    GameObject* trailerObject = nullptr;
    TrailerPhysics* trailer = nullptr;

    explicit DrivingScene(bool withTrailer = false) {
        registerVehicleTypes();
        world.makeCurrent();
        staticBox(world, "Ground", {0, -0.5f, 0}, {6000, 1, 6000});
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

    Rigidbody& truckBody() const { return *truckObject->getComponent<Rigidbody>(); }
    Rigidbody& trailerBody() const { return *trailerObject->getComponent<Rigidbody>(); }
    Vec3 position() const { return truckObject->transform().position(); }
    float yaw() const {  // degrees, positive to the right
        Vec3 f = truckObject->transform().forward();
        return std::atan2(f.x, f.z) * Quat::kRadToDeg;
    }
    static float tilt(const GameObject& o) {  // degrees between the object's up and the world's
        float c = o.transform().up().dot(Vec3::up());
        return std::acos(std::fmin(1.0f, c)) * Quat::kRadToDeg;
    }
    float hitchGap() const { return Vec3::distance(truck->fifthWheelWorld(), trailer->kingpinWorld()); }
};

}  // namespace hl::test
