#pragma once
#include "engine/core/Behaviour.h"
#include "engine/data/Registry.h"
#include "engine/math/Vec3.h"

namespace hl {

// A turntable: turns its object about its own y angle at 100 degrees per
// second of game time.
class Rotate : public Behaviour {
public:
    static constexpr float kDegreesPerSecond = 100.0f;

    const Vec3& currentAngle() const { return angle; }
    static void reflect(TypeBuilder<Rotate>& t);

protected:
    void onStart() override;
    void onFrame() override;

private:
    Vec3 angle;
};

}  // namespace hl
