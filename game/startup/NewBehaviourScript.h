#pragma once
#include "engine/core/Behaviour.h"
#include "engine/data/Registry.h"

namespace hl {

// Keeps one copy of its object tree alive across scene loads: the first copy
// made in a run stays, any later one removes itself as it is created.
class NewBehaviourScript : public Behaviour {
public:
    static Ref<NewBehaviourScript> instance;

    static void reflect(TypeBuilder<NewBehaviourScript>& t);

protected:
    void onCreate() override;
    void onDestroy() override;
};

}  // namespace hl
