#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/data/Registry.h"
#include "engine/ui/Sprite.h"

namespace hl {

// One entry of a button's on-click list: an operation of a component, with
// an optional argument of the operation's kind.
//
// A scene file may name the target by its object; the reference then holds
// the object's first component. An operation written "Type.Operation" goes
// to the component of that type on the target's object, so such a binding
// reaches the behaviour it names, not whichever component came first.
struct ButtonBinding {
    Ref<Component> target;
    std::string operation;
    Arg arg;

    static void reflect(TypeBuilder<ButtonBinding>& t);

    // The component the operation is called on: the target, or the
    // component of the named type beside it; null when there is none.
    Component* receiver() const;
    // The operation without its type.
    std::string operationName() const;

    // Runs a list in order on behalf of owner; a fault in one binding is
    // logged with the owner and the rest still run. A binding without an
    // argument whose operation takes a number gets value instead (a slider
    // passes its new value that way).
    static void runAll(const std::vector<ButtonBinding>& list, Component& owner, const char* where,
                       const Arg& value = {});
};

// A pressable UI button. The app hit-tests it and calls press(); headless
// code (the scenario runner, the autopilot) presses it the same way.
class Button : public Behaviour {
public:
    enum class Look { Normal, Pressed, Disabled };

    bool interactable = true;
    std::vector<ButtonBinding> onClick;
    // Pictures for the pressed and the unusable look; empty keeps the
    // picture of the button's image.
    Sprite pressedSprite;
    Sprite disabledSprite;

    // Runs the on-click list in order when the button is live and
    // interactable. Returns whether it ran.
    bool press();
    // Whether one of the bindings calls that operation with that argument
    // (an empty argument matches any).
    bool calls(const std::string& typeDotOperation, const Arg* arg = nullptr) const;

    // Usable: interactable, and no canvas group above it says otherwise.
    bool isInteractable() const;
    // The app holds the button down while a finger rests on it (for the
    // pressed look) and presses it when the finger lifts over it.
    void setHeld(bool held) { held_ = held; }
    bool held() const { return held_; }
    Look look() const;
    // The picture to draw for the current look, given the image's own.
    const Sprite& spriteFor(const Sprite& normal) const;

    // Extra listeners added by code (not saved in scene files).
    void addListener(std::function<void()> f) { listeners_.push_back(std::move(f)); }

    static void reflect(TypeBuilder<Button>& t);

private:
    void onDisable() override { held_ = false; }

    std::vector<std::function<void()>> listeners_;
    bool held_ = false;
};

}  // namespace hl
