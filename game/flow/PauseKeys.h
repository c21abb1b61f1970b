#pragma once
#include "engine/core/Behaviour.h"
#include "engine/data/Registry.h"

namespace hl {

class Button;

// A drive pauses itself when the player is called away: the window going to
// the background (another window, a phone call) opens the pause page, as the
// HUD's Pause button does, so the clock stops while nobody is at the wheel.
// On a desktop the pause key does the same (P, the Pause key, a gamepad's
// Start button), and pressed again on the pause page it resumes as the
// Resume button does. Only a drive is paused: the camera show, the job,
// completion and other pages keep what they are doing, and so do the other
// scenes. Coming back to the window leaves the game paused for the player
// to resume.
class PauseKeys : public Behaviour {
public:
    Ref<Button> PauseButton, ResumeButton;

    // The keys Input names for it.
    static constexpr const char* kKeys[] = {"p", "pause"};

    static void reflect(TypeBuilder<PauseKeys>& t);

protected:
    void onEnable() override;
    void onDisable() override;
    void onFrame() override;

private:
    // The Pause button is on the driving HUD and a tap would reach it.
    bool driving() const;
    bool onPausePage() const;

    int focusListener_ = 0;
    bool focusLost_ = false;
};

}  // namespace hl
