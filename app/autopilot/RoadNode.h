#pragma once
#include "engine/data/Registry.h"
#include "engine/math/Vec2.h"

namespace hl {

// A junction or end of the road network: where lanes meet.
struct RoadNode {
    Vec2 position;  // ground plane: x, z in metres
    int city = -1;  // the city it belongs to, -1 on the highways between

    static void reflect(TypeBuilder<RoadNode>& t);
};

}  // namespace hl
