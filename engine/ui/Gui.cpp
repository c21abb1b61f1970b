/*
 * Forwards the static GUI calls to the current world's GuiSystem. Without a world, setEnabled does
 * nothing and enabled reports true.
 */
#include "engine/ui/Gui.h"

#include "engine/core/World.h"

namespace hl {

bool Gui::button(Rect r, const std::string& label) {
    World* w = World::current();
    if (!w) return false;
    return w->system<GuiSystem>().drawButton(r, label);
}

void Gui::setEnabled(bool on) {
    if (World* w = World::current()) w->system<GuiSystem>().setEnabled(on);
}

bool Gui::enabled() {
    World* w = World::current();
    return !w || w->system<GuiSystem>().enabled();
}

}  // namespace hl
