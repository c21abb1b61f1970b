/*
 * Describes the vehicle package to the engine's registry. The reflect functions pair string names
 * with member pointers for three plain structs, and registerVehicleTypes enters those structs as
 * records and the behaviours and other components under their class names.
 */
#include "vehicle/VehicleTypes.h"

#include "engine/core/Behaviour.h"
#include "engine/data/EngineTypes.h"
#include "engine/data/Registry.h"
#include "vehicle/CameraConfig.h"
#include "vehicle/ChaseCamera.h"
#include "vehicle/OrbitCamera.h"
#include "vehicle/TrailerAxles.h"
#include "vehicle/TrailerPhysics.h"
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleInput.h"
#include "vehicle/VehicleSwitcher.h"
#include "vehicle/WheelSpec.h"

namespace hl {

// The strings stand apart from the members: renaming a member in C++ leaves its registered name as
// it was.
void WheelSpec::reflect(TypeBuilder<WheelSpec>& t) {
    t.field("position", &WheelSpec::position)
        .field("radius", &WheelSpec::radius)
        .field("steered", &WheelSpec::steered)
        .field("driven", &WheelSpec::driven)
        .field("handbrake", &WheelSpec::handbrake)
        .field("model", &WheelSpec::model);
}

void SuspensionSpec::reflect(TypeBuilder<SuspensionSpec>& t) {
    t.field("restLength", &SuspensionSpec::restLength)
        .field("maxTravel", &SuspensionSpec::maxTravel)
        .field("stiffness", &SuspensionSpec::stiffness)
        .field("compressionDamping", &SuspensionSpec::compressionDamping)
        .field("relaxationDamping", &SuspensionSpec::relaxationDamping)
        .field("maxForce", &SuspensionSpec::maxForce)
        .field("friction", &SuspensionSpec::friction)
        .field("rollInfluence", &SuspensionSpec::rollInfluence)
        .field("antiRoll", &SuspensionSpec::antiRoll);
}

// Covers every member of the struct; one added there needs its own line here to be described.
void VehicleInput::reflect(TypeBuilder<VehicleInput>& t) {
    t.field("accelerator", &VehicleInput::accelerator)
        .field("brake", &VehicleInput::brake)
        .field("steerLeft", &VehicleInput::steerLeft)
        .field("steerRight", &VehicleInput::steerRight)
        .field("steeringWheel", &VehicleInput::steeringWheel)
        .field("handbrake", &VehicleInput::handbrake)
        .field("boost", &VehicleInput::boost)
        .field("passLight", &VehicleInput::passLight);
}

void registerVehicleTypes() {
    static bool done = false;
    // The flag goes up before the work starts, so a call arriving in the middle of registration
    // also returns at once. It is a plain bool without a lock, so first calls must not overlap on
    // two threads.
    if (done) return;
    done = true;
    // Engine types go in ahead of the package's, whose components name the engine classes
    // Behaviour and Component as their bases.
    registerEngineTypes();
    Registry& r = Registry::get();
    r.record<WheelSpec>("WheelSpec");
    r.record<SuspensionSpec>("SuspensionSpec");
    r.record<VehicleInput>("VehicleInput");
    // The second template argument names the base class, here the one VehicleController derives
    // from in C++; records take none.
    r.component<VehicleController, Behaviour>("VehicleController");
    r.component<TrailerPhysics, Behaviour>("TrailerPhysics");
    r.component<TrailerAxles, Component>("TrailerAxles");
    r.component<ChaseCamera, Behaviour>("ChaseCamera");
    r.component<OrbitCamera, Behaviour>("OrbitCamera");
    r.component<CameraConfig, Component>("CameraConfig");
    r.component<VehicleSwitcher, Behaviour>("VehicleSwitcher");
}

}  // namespace hl
