#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/data/Registry.h"

namespace hl {

// An on-screen control that is read while it is held rather than when it is
// tapped: the pedals and the steering buttons. Its value rises towards 1
// while at least one pointer (finger) holds it and falls back towards 0 when
// the last one lets go. Both moves are rates in value per second of real
// time -- the smoothing belongs to the finger, not to the game clock, so a
// pedal let go during a pause is back at 0 when the game resumes. A rate of
// 0 or less moves at once: a jump to 1 on press, or to 0 on release.
class HoldButton : public Behaviour {
public:
    bool interactable = true;
    float sensitivity = 6;  // rise per second: 0 to 1 in about 0.17 s
    float gravity = 6;      // fall per second after the release

    // A pointer comes down on the button. Ignored (false) while the button
    // is not live or not usable; the same pointer twice counts once.
    bool press(int pointerId = 0);
    void release(int pointerId = 0);
    void releaseAll();
    bool pressed() const { return !pointers_.empty(); }
    float value() const { return value_; }

    // Usable: interactable, and no canvas group above it says otherwise.
    bool isInteractable() const;

    static void reflect(TypeBuilder<HoldButton>& t);

protected:
    void onFrame() override;
    // A control that disappears (its panel hidden, the scene paused behind
    // an overlay) must not stay pressed: no release would ever reach it.
    void onDisable() override;

private:
    std::vector<int> pointers_;
    float value_ = 0;
};

}  // namespace hl
