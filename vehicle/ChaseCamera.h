#pragma once
#include <limits>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/data/Registry.h"

namespace hl {

class Camera;
class PhysicsWorld;
class TrailerPhysics;

// Follows a vehicle from behind and above, swinging round after it with a
// lag so that turns read on screen. It moves its own object; wherever that
// was put last (a camera point, another view) is where the chase starts.
// With a trailer hitched it rises and falls back by the trailer's length, so
// the road ahead shows over the rig rather than the trailer's roof filling
// the screen; it never stands inside a wall or the ground (it comes in along
// the line to the vehicle instead).
class ChaseCamera : public Behaviour {
public:
    Ref<GameObject> playerCar;  // the followed vehicle
    float distance = 25;        // m behind
    float height = 5;           // m above the vehicle's origin
    float rotationDamping = 3;  // how quickly it swings round, per second
    float heightDamping = 2;    // how quickly it climbs or sinks, per second
    float lookHeight = 1.5f;    // aims this far above the vehicle's origin
    // Degrees given to the Camera on this object while it follows; 0 leaves
    // the camera's own (the camera rig sets one per view).
    float fieldOfView = 0;
    // Per metre of hitched trailer: metres further back and higher up, and
    // how far ahead of the vehicle the aim moves (the road it is heading to).
    float trailerPullBack = 1.0f;
    float trailerRise = 0.3f;
    float trailerLookAhead = 0.35f;
    bool avoidObstacles = true;

    // Stands the camera at once where the chase settles behind the vehicle
    // (after a camera show, whose last point may be anywhere).
    void snapBehind();
    // The trailer length the camera makes room for now (0 solo; it eases in
    // and out when a trailer is hitched or dropped).
    float trailerRoom() const { return room_; }

    static void reflect(TypeBuilder<ChaseCamera>& t);

protected:
    void onAfterFrame() override;

private:
    // Length of the trailer hitched to the followed vehicle, 0 without one.
    float hitchedTrailerLength();
    Vec3 aimPoint(const Transform& car) const;
    void place(const Vec3& wanted, const Vec3& aim);

    Ref<Camera> camera_;
    PhysicsWorld* physics_ = nullptr;  // the world's, once looked up
    Ref<TrailerPhysics> trailer_;
    const GameObject* trailerOf_ = nullptr;
    float room_ = 0;
    // The smoothing factors and what they were worked out from (NaN: none yet).
    float factorsDt_ = std::numeric_limits<float>::quiet_NaN();
    float factorsRotation_ = 0, factorsHeight_ = 0;
    float rotationFactor_ = 0, heightFactor_ = 0;
};

}  // namespace hl
