#pragma once
#include "engine/core/Behaviour.h"
#include "engine/data/Registry.h"

namespace hl {

class MiniMapItem;

// The drop trigger of a placed drop point: the truck arriving with its
// trailer ends the job.
class DropPoinTrigger : public Behaviour {
public:
    Ref<MiniMapItem> instance;  // the drop point's minimap marker

    void enter(GameObject& other);

    static void reflect(TypeBuilder<DropPoinTrigger>& t);

protected:
    void onTriggerEnter(Collider& other) override;
};

}  // namespace hl
