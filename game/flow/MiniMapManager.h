#pragma once
#include "engine/core/Behaviour.h"
#include "engine/data/Registry.h"

namespace hl {

// Keeps the minimap camera over the truck by making it the truck's child.
class MiniMapManager : public Behaviour {
public:
    Ref<GameObject> _mapCamera;
    Ref<GameObject> _mainTruck;

    void SetCameraChild();

    static void reflect(TypeBuilder<MiniMapManager>& t);

protected:
    void onStart() override;
};

}  // namespace hl
