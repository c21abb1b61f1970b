#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/data/Registry.h"

namespace hl {

// One entry of a button's on-click list: an operation of a component, with
// an optional argument of the operation's kind.
struct ButtonBinding {
    Ref<Component> target;
    std::string operation;
    Arg arg;

    static void reflect(TypeBuilder<ButtonBinding>& t);
};

// A pressable UI button. The app hit-tests it and calls press(); headless
// code (the scenario runner, the autopilot) presses it the same way.
class Button : public Behaviour {
public:
    bool interactable = true;
    std::vector<ButtonBinding> onClick;

    // Runs the on-click list in order when the button is live and
    // interactable. Returns whether it ran.
    bool press();
    // Whether one of the bindings calls that operation with that argument
    // (an empty argument matches any).
    bool calls(const std::string& typeDotOperation, const Arg* arg = nullptr) const;

    // Extra listeners added by code (not saved in scene files).
    void addListener(std::function<void()> f) { listeners_.push_back(std::move(f)); }

    static void reflect(TypeBuilder<Button>& t);

private:
    std::vector<std::function<void()>> listeners_;
};

}  // namespace hl
