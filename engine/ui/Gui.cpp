#include "engine/ui/Gui.h"

#include "engine/core/World.h"

namespace hl {

bool Gui::button(Rect r, const std::string& label) {
    World* w = World::current();
    if (!w) return false;
    return w->system<GuiSystem>().drawButton(r, label, enabled);
}

}  // namespace hl
