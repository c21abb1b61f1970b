#pragma once
#include "engine/core/Behaviour.h"
#include "engine/data/Registry.h"

namespace hl {

// Put in a scene so that its start clears the service layer's loading panel
// and log canvas.
class GameScene : public Behaviour {
public:
    static void reflect(TypeBuilder<GameScene>&) {}

protected:
    void onStart() override;
};

}  // namespace hl
