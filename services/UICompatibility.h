#pragma once
// Scene hook for the touch-input layer's UI-compatibility setting: with it
// on, touches that start over a UI widget are also gestures; with it off the
// widget keeps them. Buttons reach it by name:
//
//   compat->SetCompatibility(true);
#include "engine/core/Behaviour.h"
#include "engine/data/Registry.h"

namespace hl {

class UICompatibility : public Behaviour {
public:
    void SetCompatibility(bool value);

    static void reflect(TypeBuilder<UICompatibility>& t);
};

}  // namespace hl
