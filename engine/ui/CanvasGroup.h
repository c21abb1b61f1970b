#pragma once
#include "engine/core/Component.h"
#include "engine/data/Registry.h"

namespace hl {

class GameObject;

// Settings that apply to a whole UI subtree: the app multiplies alpha down
// the tree when it draws, and the hit test and buttons honour the two flags.
// A subtree faded to alpha 0 takes no touches: a page sent out by a fade
// stays active but must not leave invisible buttons on the screen.
class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;

    // Products over the groups on the object and its parents.
    static float alphaOf(const GameObject& object);
    static bool interactableOf(const GameObject& object);

    static void reflect(TypeBuilder<CanvasGroup>& t);
};

}  // namespace hl
