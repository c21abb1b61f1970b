#pragma once
#include "engine/math/Vec3.h"

namespace hl {

class World;

// Keeps a camera out of the scenery: from a point that is surely in the open
// (the middle of the rig it shows) towards where the camera wants to be, the
// first building wall, ground or other fixed scenery the ray meets brings the
// camera in to just short of it. Moving bodies (the rig itself, a trailer)
// are seen through: a camera that ducked in front of its own trailer would
// only show the trailer.
struct CameraObstruction {
    // How far short of a wall the camera stops, metres: more than the near
    // clip plane, so the wall is never cut open on screen.
    static constexpr float kMargin = 0.6f;

    // Where the camera may stand on the way from `from` to `wanted`.
    static Vec3 pullIn(World& world, const Vec3& from, const Vec3& wanted, float margin = kMargin);
    // What pullIn leaves behind without casting a ray: the physics world
    // brought up to date with the poses game code gave bodies since the
    // last step, as any query does. A camera nobody sees (headless) calls
    // this instead, so that the run plays on exactly as a drawn one.
    static void settleWithoutRay(World& world);
};

}  // namespace hl
