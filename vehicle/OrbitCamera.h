#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/data/Registry.h"
#include "engine/math/Vec2.h"

namespace hl {

// Circles a target at a fixed distance; dragging the pointer turns the view
// round the target and tilts it within limits. A wall or the ground between
// the target and the camera brings the camera in short of it.
class OrbitCamera : public Behaviour {
public:
    Ref<GameObject> target;
    float distance = 25;
    float xSpeed = 0.3f;   // degrees of orbit per pixel dragged sideways
    float ySpeed = 0.2f;   // degrees of tilt per pixel dragged up or down
    float yMinLimit = -5;  // degrees, lowest tilt
    float yMaxLimit = 80;  // degrees, highest tilt
    // Degrees given to the Camera on this object while it orbits; 0 leaves
    // the camera's own.
    float fieldOfView = 0;
    bool avoidObstacles = true;
    // The obstacle ray starts this far above the target's origin, in the
    // open over the vehicle rather than at its wheels.
    static constexpr float kCentreHeight = 1.5f;

    float yaw() const { return yaw_; }
    float pitch() const { return pitch_; }

    static void reflect(TypeBuilder<OrbitCamera>& t);

protected:
    void onEnable() override;
    void onAfterFrame() override;

private:
    float yaw_ = 0, pitch_ = 15;
    Vec2 lastPointer_;
    bool dragging_ = false;
};

}  // namespace hl
