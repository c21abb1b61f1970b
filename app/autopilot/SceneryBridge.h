#pragma once
#include <cstddef>

#include "engine/core/WorldSystem.h"

namespace hl {

class World;

// Gives the vehicle package the static scenery of each loaded scene: every
// solid box collider without a rigid body (the ground, the buildings)
// becomes a static box of the vehicles' dynamics world, so trucks loaded
// from scene files stand on the ground and meet the buildings. The vehicles
// do not yet share the engine's physics world; until they do, this is how a
// scene's scenery reaches them.
class SceneryBridge : public WorldSystem {
public:
    explicit SceneryBridge(World& world) : world_(world) {}

    // Makes sure the world has one (idempotent).
    static void install(World& world);

    void beginFrame() override;
    void sceneUnloaded() override { fed_ = false; }

    size_t fedBoxes() const { return fedBoxes_; }

private:
    World& world_;
    bool fed_ = false;
    size_t fedBoxes_ = 0;
};

}  // namespace hl
