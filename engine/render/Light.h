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

    Vec3 direction() const;  // the object's forward axis

    static void reflect(TypeBuilder<Light>& t);

protected:
    void onEnable() override;
    void onDisable() override;
};

}  // namespace hl
