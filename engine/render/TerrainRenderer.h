#pragma once
#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace hl {

template <class T>
class TypeBuilder;
class TerrainCollider;

// Draws the ground its object's TerrainCollider describes, so what a wheel
// meets is what the eye sees. The colours go by the lie of the land: grass
// (mottled between two greens), bare rock where it is steep, sand along the
// water's edge and the seabed under it. The ground never moves: it is drawn
// with the static scenery and rebuilt only when it changes.
class TerrainRenderer : public Component {
public:
    Color grass{0.42f, 0.56f, 0.30f, 1};
    Color meadow{0.52f, 0.58f, 0.31f, 1};
    Color rock{0.50f, 0.47f, 0.42f, 1};
    Color sand{0.80f, 0.74f, 0.56f, 1};
    Color seabed{0.30f, 0.36f, 0.34f, 1};
    float waterLevel = -1000;  // no water unless the world has some
    float sandRise = 1.6f;     // sand this high above the water

    const TerrainCollider* surface() const;
    // Counts changes the renderer cannot see on its own (new heights, new
    // colours); call after editing either.
    void changed();
    uint64_t version() const { return version_; }

    static void reflect(TypeBuilder<TerrainRenderer>& t);

protected:
    void onEnable() override;
    void onDisable() override;

private:
    uint64_t version_ = 0;
};

}  // namespace hl
