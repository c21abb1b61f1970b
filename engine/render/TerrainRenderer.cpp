/*
 * Keeps the ground enrolled in the world's RenderRegistry while it is live, takes its shape from
 * the TerrainCollider on the same object, and counts edits.
 */
#include "engine/render/TerrainRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/data/Registry.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/render/RenderRegistry.h"

namespace hl {

const TerrainCollider* TerrainRenderer::surface() const { return gameObject().getComponent<TerrainCollider>(); }

// The own count moves even while the component is disabled, but the registry is told only when it
// is live. Adding a terrain bumps the static version anyway, so edits made in between are picked
// up on enabling.
void TerrainRenderer::changed() {
    ++version_;
    if (isActiveAndEnabled()) world().system<RenderRegistry>().terrainChanged();
}

void TerrainRenderer::onEnable() { world().system<RenderRegistry>().add(*this); }
void TerrainRenderer::onDisable() { world().system<RenderRegistry>().remove(*this); }

void TerrainRenderer::reflect(TypeBuilder<TerrainRenderer>& t) {
    t.field("grass", &TerrainRenderer::grass);
    t.field("meadow", &TerrainRenderer::meadow);
    t.field("rock", &TerrainRenderer::rock);
    t.field("sand", &TerrainRenderer::sand);
    t.field("seabed", &TerrainRenderer::seabed);
    t.field("waterLevel", &TerrainRenderer::waterLevel);
    t.field("sandRise", &TerrainRenderer::sandRise);
}

}  // namespace hl
