#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/data/Registry.h"

namespace hl {

// Keeps its object facing a target (a sign or a marker that always reads to
// the camera). Without a target it faces the main camera.
class LookAtObject : public Behaviour {
public:
    Ref<GameObject> Target;

    static void reflect(TypeBuilder<LookAtObject>& t);

protected:
    void onStart() override;
    void onAfterFrame() override;
};

}  // namespace hl
