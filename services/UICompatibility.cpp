/*
 * Passes the compatibility setting on to the world's touch layer and registers that method for
 * calls by name.
 */
#include "services/UICompatibility.h"

#include "engine/core/World.h"
#include "services/TouchInput.h"

namespace hl {

void UICompatibility::SetCompatibility(bool value) { world().system<TouchInput>().setUiCompatibility(value); }

void UICompatibility::reflect(TypeBuilder<UICompatibility>& t) {
    t.method("SetCompatibility", &UICompatibility::SetCompatibility);
}

}  // namespace hl
