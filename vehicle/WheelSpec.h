#pragma once
#include "engine/core/GameObject.h"
#include "engine/data/Registry.h"
#include "engine/math/Vec3.h"

namespace hl {

// One wheel of a truck or trailer as the scene describes it.
struct WheelSpec {
    Vec3 position;  // top of the suspension, in the vehicle object's frame
    float radius = 0.52f;
    bool steered = false;
    bool driven = false;
    bool handbrake = false;  // held by the hand-brake
    Ref<GameObject> model;   // the visible wheel, moved to the simulated one

    static void reflect(TypeBuilder<WheelSpec>& t);
};

// How the wheels of one vehicle hang and grip.
struct SuspensionSpec {
    float restLength = 0.45f;  // m
    float maxTravel = 0.25f;   // m
    // Bullet counts stiffness and damping per kilogram of the body they carry.
    float stiffness = 22.0f;
    float compressionDamping = 3.2f;
    float relaxationDamping = 4.0f;
    float maxForce = 500000.0f;  // N per wheel
    float friction = 1.2f;       // tyre grip, as a friction coefficient
    // Height at which side grip acts, as a share of the wheel contact's depth
    // below the centre of mass: small keeps a tall truck from leaning over.
    float rollInfluence = 0.08f;
    float antiRoll = 200000.0f;  // N per metre of left-right travel difference, per axle

    static void reflect(TypeBuilder<SuspensionSpec>& t);
};

}  // namespace hl
