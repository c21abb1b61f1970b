/*
 * Copies box colliders into the vehicles' world on the first frame after a scene loads, then does
 * nothing until an unload clears the flag. Boxes added later in the same scene are not picked up.
 */
#include "app/autopilot/SceneryBridge.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "vehicle/VehicleWorld.h"

namespace hl {

void SceneryBridge::install(World& world) { world.system<SceneryBridge>(); }

void SceneryBridge::beginFrame() {
    if (fed_) return;
    fed_ = true;
    fedBoxes_ = 0;
    VehicleWorld& vw = VehicleWorld::of(world_);
    // Live colliders only: hidden ones and templates are not scenery.
    for (BoxCollider* b : world_.findAll<BoxCollider>()) {
        if (b->isTrigger || b->gameObject().getComponentInParent<Rigidbody>()) continue;
        const Transform& t = b->transform();
        // Half extents after scaling: size 4 at scale 2 gives 4.
        const Vec3 half = b->size.scaled(t.lossyScale()) * 0.5f;
        vw.addStaticBox(t.transformPoint(b->center), half, t.rotation());
        ++fedBoxes_;
    }
}

}  // namespace hl
