#pragma once
#include <string>

#include "engine/ui/GuiSystem.h"
#include "engine/ui/Rect.h"

namespace hl {

// Immediate-mode GUI for behaviours' onGui(): a button exists for the pass
// in which it is drawn. Rectangles are screen pixels, origin bottom-left.
class Gui {
public:
    // While off, every drawn button is greyed and never reports a press
    // (the garage turns its drawn buttons off behind overlays). Presses that
    // land on a greyed button are used up, not kept for later. The switch
    // belongs to the current world: a new world starts with it on, whatever
    // the last one was left at.
    static void setEnabled(bool on);
    static bool enabled();

    // Draws a button; true in the pass in which it is pressed. Outside a
    // world there is nothing to draw on and nothing is pressed.
    static bool button(Rect r, const std::string& label);
};

}  // namespace hl
