#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/data/Registry.h"
#include "engine/math/Vec2.h"

namespace hl {

class Text;

// The limit sign of the driving HUD: the speed posted on the road the truck
// is on, the town streets' inside a city and the highways' between them, so
// the player sees the limit before a fine can fall. The towns are areas on
// the ground (x and z of two opposite corners each), supplied by the scene.
class RoadLimitSign : public Behaviour {
public:
    std::vector<Vec2> TownMin, TownMax;  // one pair per town
    float TownLimit = 50;
    float RoadLimit = 60;
    Ref<Text> LimitText;
    float shownLimit = 0;  // the limit on the sign now; 0 before the first look

    // The limit posted where the ground point (x, z) lies.
    float limitAt(Vec2 ground) const;

    static void reflect(TypeBuilder<RoadLimitSign>& t);

protected:
    void onFrame() override;
};

}  // namespace hl
