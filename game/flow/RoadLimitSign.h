#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/data/Registry.h"
#include "engine/math/Vec2.h"

namespace hl {

class Text;

// The limit sign of the driving HUD: the speed posted on the road the truck
// is on, the town's inside a city and the open road's between them, so the
// player sees the limit before a fine can fall. The fines do not care where
// the truck is, so the sign never posts more than the speed the first fine
// falls above, whatever the scene says. The towns are areas on the ground (x
// and z of two opposite corners each), supplied by the scene.
class RoadLimitSign : public Behaviour {
public:
    std::vector<Vec2> TownMin, TownMax;  // one pair per town
    float TownLimit = 50;
    float RoadLimit = 60;
    Ref<Text> LimitText;
    float shownLimit = 0;  // the limit on the sign now; 0 before the first look

    // The limit posted where the ground point (x, z) lies, at most the
    // speed fined first.
    float limitAt(Vec2 ground) const;

    static void reflect(TypeBuilder<RoadLimitSign>& t);

protected:
    void onFrame() override;
};

}  // namespace hl
