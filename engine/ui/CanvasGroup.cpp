/*
 * Combines the settings of the canvas groups on an object and its parents by walking up the tree.
 * Disabled or destroyed groups are skipped, and an object without groups is opaque and
 * interactable.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace hl {

void CanvasGroup::reflect(TypeBuilder<CanvasGroup>& t) {
    t.field("alpha", &CanvasGroup::alpha, rules::range(0, 1));
    t.field("interactable", &CanvasGroup::interactable);
    t.field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
}

// Each alpha is clamped before it multiplies, so 0.5 under a parent's 2 stays 0.5.
float CanvasGroup::alphaOf(const GameObject& object) {
    float a = 1;
    for (const GameObject* o = &object; o; o = o->parent())
        for (auto* g : o->getComponents<CanvasGroup>())
            if (g->enabled() && !g->isDestroyed()) a *= std::clamp(g->alpha, 0.0f, 1.0f);
    return a;
}

bool CanvasGroup::interactableOf(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->parent())
        for (auto* g : o->getComponents<CanvasGroup>())
            if (g->enabled() && !g->isDestroyed() && !g->interactable) return false;
    return true;
}

}  // namespace hl
