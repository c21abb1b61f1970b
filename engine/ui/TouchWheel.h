#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/data/Registry.h"
#include "engine/math/Vec2.h"

namespace hl {

class Slider;

// An on-screen steering wheel: a finger that comes down on it turns it by
// dragging around its centre, as a real wheel is turned, and when the finger
// lets go it springs back to straight ahead. It writes its turn into the
// Slider on its own object (the middle of the slider's range is straight
// ahead, the ends are full lock), so whatever reads that slider steers by it.
// The spring counts real time, like the pedals, so a wheel let go during a
// pause is straight when the game resumes.
class TouchWheel : public Behaviour {
public:
    float maxAngle = 135;     // degrees either way at full lock
    float returnSpeed = 540;  // degrees per second back to straight once let go
    // Near the hub a finger's angle jumps about; there it turns nothing.
    static constexpr float kHubFraction = 0.15f;

    // A finger comes down at `point` on a wheel whose centre on screen is
    // `centre` and radius `radius` (screen pixels). False while the wheel is
    // not live or not usable; another finger already on it keeps it.
    bool grab(int pointerId, Vec2 point, Vec2 centre, float radius);
    // The finger moved: the wheel turns by the angle it swept round the centre.
    void drag(int pointerId, Vec2 point, Vec2 centre, float radius);
    void release(int pointerId);
    void releaseAll();

    bool held() const { return pointer_ >= 0; }
    // Degrees, positive clockwise on screen (to the right).
    float angle() const { return angle_; }
    // -1 full left .. 1 full right.
    float steer() const;

    bool isInteractable() const;

    static void reflect(TypeBuilder<TouchWheel>& t);

protected:
    void onFrame() override;
    void onDisable() override;

private:
    void setAngle(float degrees);

    int pointer_ = -1;
    float angle_ = 0;
    Vec2 last_;  // the finger's last place, relative to the centre
    bool lastValid_ = false;
};

}  // namespace hl
