#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/data/Registry.h"
#include "engine/math/Color.h"
#include "engine/math/Vec3.h"

namespace hl {

// One city's day: the sun's colour, strength and angles (degrees, as the
// sun object's rotation), and the sky that goes with it.
struct CityDay {
    Color sunColor = Color::white();
    float sunIntensity = 1;
    Vec3 sunAngles{50, -30, 0};
    Color skyColor{0.28f, 0.48f, 0.80f, 1};
    Color horizonColor{0.74f, 0.84f, 0.93f, 1};
    Color skyAmbient{0.42f, 0.46f, 0.52f, 1};
    Color groundAmbient{0.24f, 0.23f, 0.21f, 1};

    static void reflect(TypeBuilder<CityDay>& t);
};

// Lights the play scene for the city the truck starts in: each city has its
// own sun and sky (a hazy harbour morning, a clear hill noon, ...). The
// city is the game manager's spawn point, looked at every frame: it is
// settled by several behaviours as the scene starts, and the city map may
// move it later. A spawn point outside the list gets the first day.
class CityDaylight : public Behaviour {
public:
    Ref<GameObject> Sun;        // the scene's directional light
    std::vector<CityDay> Days;  // by city number

    // Sets the sun and sky to day `city` (the first day for one outside the list).
    void ApplyDay(int city);
    int currentDay = -1;  // which day is shown, -1 before the first

    static void reflect(TypeBuilder<CityDaylight>& t);

protected:
    void onFrame() override;
};

}  // namespace hl
