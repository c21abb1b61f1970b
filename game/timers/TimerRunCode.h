#pragma once
#include "engine/core/Behaviour.h"
#include "engine/data/Registry.h"

namespace hl {

// Drives the keyed timers once per frame. Exactly one should exist: each
// further driver advances every timer once more per frame.
class TimerRunCode : public Behaviour {
public:
    static void reflect(TypeBuilder<TimerRunCode>& t);

protected:
    void onFrame() override;
};

}  // namespace hl
