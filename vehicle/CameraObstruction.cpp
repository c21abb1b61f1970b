#include "vehicle/CameraObstruction.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"

namespace hl {

Vec3 CameraObstruction::pullIn(World& world, const Vec3& from, const Vec3& wanted, float margin) {
    PhysicsWorld* physics = world.findSystem<PhysicsWorld>();
    if (!physics) return wanted;
    const Vec3 span = wanted - from;
    const float length = span.length();
    if (!(length > 1e-4f)) return wanted;
    const Vec3 dir = span * (1.0f / length);
    // Bodies on the way are stepped past; a handful is plenty (truck, trailer,
    // a car in traffic), and the walk always ends.
    Vec3 start = from;
    for (int hop = 0; hop < 6; ++hop) {
        RaycastHit hit;
        // The ray goes a margin beyond the camera: a wall just behind it
        // would otherwise fill the screen with its cut face.
        const Vec3 end = wanted + dir * margin;
        if (!physics->raycast(start, end, hit)) return wanted;
        if (hit.rigidbody || !hit.collider) {
            start = hit.point + dir * 0.05f;
            if ((start - from).dot(dir) >= length + margin) return wanted;
            continue;
        }
        const float along = (hit.point - from).dot(dir);
        // Never behind the starting point: a rig pressed against a wall keeps
        // its camera at its middle rather than through the wall's far side.
        return from + dir * std::clamp(along - margin, 0.0f, length);
    }
    return wanted;
}

void CameraObstruction::settleWithoutRay(World& world) {
    if (PhysicsWorld* physics = world.findSystem<PhysicsWorld>()) physics->syncForQueries();
}

}  // namespace hl
