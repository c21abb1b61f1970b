#pragma once
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vec3.h"

namespace hl {

template <class T>
class TypeBuilder;

enum class LightType {
    Directional,  // the sun: lights everything along the object's forward axis
    Point,        // all round, out to `range`
    Spot,         // a cone of `spotAngle` degrees along forward, out to `range`
};

// A light the app shades the scene with. Headlights, brake and indicator
// lamps are lights that the vehicle and the game switch through `enabled`.
class Light : public Component {
public:
    LightType type = LightType::Point;
    Color color = Color::white();
    float intensity = 1;
    float range = 10;
    float spotAngle = 30;  // full cone angle, degrees
    // The sun (the first live directional light) also brings the day's sky:
    // its colour overhead and at the horizon (where the fog fades to), and
    // the light the sky and the ground give what the sun does not reach.
    Color skyColor{0.28f, 0.48f, 0.80f, 1};
    Color horizonColor{0.74f, 0.84f, 0.93f, 1};
    Color skyAmbient{0.42f, 0.46f, 0.52f, 1};
    Color groundAmbient{0.24f, 0.23f, 0.21f, 1};

    Vec3 direction() const;  // the object's forward axis

    static void reflect(TypeBuilder<Light>& t);

protected:
    void onEnable() override;
    void onDisable() override;
};

}  // namespace hl
