#pragma once
#include "engine/core/Behaviour.h"
#include "engine/data/Registry.h"

namespace hl {

// The hitch point of a waiting trailer: the truck driving in takes the trailer.
class SelectTrailerTriggerScript : public Behaviour {
public:
    int Number = 0;  // the variant to hitch

    // What happens when an object enters the hitch point.
    void enter(GameObject& other);

    static void reflect(TypeBuilder<SelectTrailerTriggerScript>& t);

protected:
    void onTriggerEnter(Collider& other) override;
};

}  // namespace hl
