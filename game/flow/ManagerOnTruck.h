#pragma once
#include "engine/core/Behaviour.h"
#include "engine/data/Registry.h"

namespace hl {

// On each player truck: every contact of a collision during a job costs the
// load one point of quality.
class ManagerOnTruck : public Behaviour {
public:
    Ref<GameObject> InView;        // cab point of the interior camera
    Ref<GameObject> MirrorObject;  // rear-view mirror, interior view only
    Ref<GameObject> Driver;        // hidden in the cab view

    // The goods-quality rule for a collision with this many contact points.
    void hit(int contactPoints);

    static void reflect(TypeBuilder<ManagerOnTruck>& t);

protected:
    void onCollisionEnter(const Collision& collision) override;
};

}  // namespace hl
