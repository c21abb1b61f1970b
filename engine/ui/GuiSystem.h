#pragma once
#include <string>
#include <vector>

#include "engine/core/WorldSystem.h"
#include "engine/math/Vec2.h"
#include "engine/ui/Rect.h"

namespace hl {

class World;

// The world's side of the immediate-mode GUI. Each GUI pass, behaviours
// draw buttons by code (Gui::button); the system keeps the list of the last
// complete pass for the app to draw and to hit-test, and holds the presses
// that the app or the headless runner queued. A queued press is consumed by
// the next GUI pass, whether a button takes it or not, so it can never fire
// frames later on a button that appears after the player pressed.
class GuiSystem : public WorldSystem {
public:
    struct DrawnButton {
        Rect rect;
        std::string label;
        bool enabled = true;   // false: drawn greyed, never pressed
        bool pressed = false;  // a press reached it in that pass
    };

    explicit GuiSystem(World&) {}

    // Presses the first button drawn with that label in the next pass.
    void queuePress(const std::string& label);
    // Presses what the player saw at the point: the top-most button of the
    // last complete pass (later drawn is on top), in the next pass.
    void queuePressAt(Vec2 point);

    // The buttons of the last complete pass, in drawing order.
    const std::vector<DrawnButton>& buttons() const { return drawn_; }
    // Presses of the last pass that no button took (the runner reports them).
    const std::vector<std::string>& unmatchedPresses() const { return unmatched_; }

    // Called by Gui::button: records the button and says whether it was
    // pressed (never while the buttons are switched off).
    bool drawButton(const Rect& r, const std::string& label);
    void setEnabled(bool on) { enabled_ = on; }
    bool enabled() const { return enabled_; }

    void beforeGui() override { beginPass(); }
    void afterGui() override { endPass(); }
    void sceneUnloaded() override;

private:
    struct Press {
        std::string label;
        Vec2 point;
        bool byPoint = false;
        int occurrence = 0;  // which button of that label, in drawing order
        bool consumed = false;
        std::string description;
    };

    void beginPass();
    void endPass();

    std::vector<Press> queued_;
    std::vector<Press> pending_;
    std::vector<DrawnButton> current_;
    std::vector<DrawnButton> drawn_;
    std::vector<std::string> unmatched_;
    bool inPass_ = false;
    bool enabled_ = true;
};

}  // namespace hl
