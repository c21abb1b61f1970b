#pragma once
#include <limits>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/data/Registry.h"

namespace hl {

class Camera;

// Follows a vehicle from behind and above, swinging round after it with a
// lag so that turns read on screen. It moves its own object; wherever that
// was put last (a camera point, another view) is where the chase starts.
class ChaseCamera : public Behaviour {
public:
    Ref<GameObject> playerCar;   // the followed vehicle
    float distance = 25;         // m behind
    float height = 5;            // m above the vehicle's origin
    float rotationDamping = 3;   // how quickly it swings round, per second
    float heightDamping = 2;     // how quickly it climbs or sinks, per second
    float lookHeight = 1.5f;     // aims this far above the vehicle's origin
    // Degrees given to the Camera on this object while it follows; 0 leaves
    // the camera's own (the camera rig sets one per view).
    float fieldOfView = 0;

    static void reflect(TypeBuilder<ChaseCamera>& t);

protected:
    void onAfterFrame() override;

private:
    Ref<Camera> camera_;
    // The smoothing factors and what they were worked out from (NaN: none yet).
    float factorsDt_ = std::numeric_limits<float>::quiet_NaN();
    float factorsRotation_ = 0, factorsHeight_ = 0;
    float rotationFactor_ = 0, heightFactor_ = 0;
};

}  // namespace hl
