#pragma once
#include <vector>

#include "engine/core/WorldSystem.h"

namespace hl {

class MiniMapComponent;
class MiniMapItem;
class World;

// The live minimaps and markers of a world (live = enabled on an active
// object), kept as they come and go: the map is drawn every frame, and
// looking for them among every object of the scene each time cost more
// than drawing them. Both lists are in the order the components were made.
class MiniMapRegistry : public WorldSystem {
public:
    explicit MiniMapRegistry(World&) {}

    const std::vector<MiniMapItem*>& items() const;
    const std::vector<MiniMapComponent*>& maps() const;

    // Called by the components.
    void add(MiniMapItem& item);
    void remove(MiniMapItem& item);
    void add(MiniMapComponent& map);
    void remove(MiniMapComponent& map);

private:
    mutable std::vector<MiniMapItem*> items_;
    mutable std::vector<MiniMapComponent*> maps_;
    mutable bool itemsSorted_ = true, mapsSorted_ = true;
};

}  // namespace hl
