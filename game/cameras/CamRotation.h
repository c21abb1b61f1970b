#pragma once
#include "engine/core/Behaviour.h"
#include "engine/data/Registry.h"

namespace hl {

// Circles its object slowly round the player's truck (a showroom camera).
class CamRotation : public Behaviour {
public:
    static constexpr float kDegreesPerSecond = -10.0f;

    static void reflect(TypeBuilder<CamRotation>& t);

protected:
    void onFrame() override;
};

}  // namespace hl
