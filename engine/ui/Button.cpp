/*
 * Runs the operations that data binds to a button, and decides whether and how the button
 * responds. A ButtonBinding names a target and an operation as text; receiver() finds the
 * component, operationName() the method, and runAll() calls it through the Registry. press() is
 * the gate in front of that: it checks the button's state, then runs the bindings and after them
 * the code listeners. calls() uses the same lookup without running anything. Tweens share runAll()
 * for their completion actions.
 */
#include "engine/ui/Button.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"

namespace hl {
namespace {
// The argument of a binding is stored as JSON: null, a number, a bool or a
// string; its kind must match the operation's when the button is pressed.
struct ArgCodec {
    static json write(const Arg& a) {
        struct V {
            json operator()(std::monostate) const { return nullptr; }
            json operator()(int i) const { return i; }
            json operator()(float f) const { return f; }
            json operator()(bool b) const { return b; }
            json operator()(const std::string& s) const { return s; }
        };
        return std::visit(V{}, a);
    }
    // Integers are tested before numbers in general, because is_number() is true for both: 4 is
    // read as an int, 4.0 as a float.
    static Arg read(const json& v) {
        if (v.is_null()) return std::monostate{};
        if (v.is_boolean()) return v.get<bool>();
        if (v.is_number_integer()) return v.get<int>();
        if (v.is_number()) return v.get<float>();
        if (v.is_string()) return v.get<std::string>();
        throw FieldError("a button argument is null, a number, a bool or a string, got " + jsonShort(v));
    }
};
}  // namespace

void ButtonBinding::reflect(TypeBuilder<ButtonBinding>& t) {
    t.field("target", &ButtonBinding::target);
    t.field("operation", &ButtonBinding::operation);
    t.template property<json>(
        "arg", [](const ButtonBinding& b) { return ArgCodec::write(b.arg); },
        [](ButtonBinding& b, json v) { b.arg = ArgCodec::read(v); });
}

// "TweenAnimation.Restart" gives "Restart"; a name without a dot is returned whole.
std::string ButtonBinding::operationName() const {
    auto dot = operation.find('.');
    return dot == std::string::npos ? operation : operation.substr(dot + 1);
}

// The target may be any component of the object: the type before the dot picks the one meant. The
// target itself is preferred, then the first live component of that type or one derived from it.
// Null means that the target is gone or its object has no such component.
Component* ButtonBinding::receiver() const {
    Component* c = target.get();
    auto dot = operation.find('.');
    if (!c || dot == std::string::npos) return c;
    const TypeInfo* want = Registry::get().find(operation.substr(0, dot));
    if (!want) return c;  // an unknown type: the call names what is missing
    auto isWanted = [&](const Component* k) { return k->typeInfo() && k->typeInfo()->isA(*want); };
    if (isWanted(c)) return c;
    for (auto& k : c->gameObject().components())
        if (!k->isDestroyed() && isWanted(k.get())) return k.get();
    return nullptr;
}

void ButtonBinding::runAll(const std::vector<ButtonBinding>& list, Component& owner, const char* where,
                           const Arg& value) {
    // The list is copied: an operation may change the list it was run from.
    auto bindings = list;
    // A binding without a receiver is logged and skipped, so the ones after it still run.
    for (auto& b : bindings) {
        Component* c = b.receiver();
        if (!c) {
            if (Component* t = b.target.get())
                Log::write(std::string(where) + " " + owner.gameObject().name + ": " + t->gameObject().name +
                               " has nothing to run " + b.operation,
                           &owner);
            else
                Log::write(
                    std::string(where) + " " + owner.gameObject().name + ": the target of " + b.operation + " is gone",
                    &owner);
            continue;
        }
        std::string op = b.operationName();
        Arg arg = b.arg;
        ArgKind kind = ArgKind::None;
        // The caller's value fills in only where the binding stores no argument of its own and the
        // method is known. An int method given 2.6 receives 3; a method without an argument gets
        // none, so it can be bound to a source that supplies a value.
        if (std::holds_alternative<std::monostate>(arg) && !std::holds_alternative<std::monostate>(value) &&
            Registry::hasMethod(*c, op, &kind)) {
            if (kind == ArgKind::Float && std::holds_alternative<float>(value))
                arg = value;
            else if (kind == ArgKind::Int && std::holds_alternative<float>(value))
                arg = static_cast<int>(std::lround(std::get<float>(value)));
            else if (kind != ArgKind::None)
                arg = value;  // the kinds differ: the call reports it
        }
        owner.world().guarded(&owner, where, [&] { Registry::call(*c, op, arg); });
    }
}

void Button::reflect(TypeBuilder<Button>& t) {
    t.foundByName();
    t.field("interactable", &Button::interactable);
    t.field("onClick", &Button::onClick);
    t.field("pressedSprite", &Button::pressedSprite);
    t.field("disabledSprite", &Button::disabledSprite);
    t.method("Press", ArgKind::None, [](Button& b, const Arg&) { b.press(); });
}

bool Button::isInteractable() const { return interactable && CanvasGroup::interactableOf(gameObject()); }

// Disabled wins over held: a button switched off under the finger stops looking pressed.
Button::Look Button::look() const {
    if (!isInteractable()) return Look::Disabled;
    return held_ ? Look::Pressed : Look::Normal;
}

// Returns a reference, either to the button's own sprite or to the one passed in, so the argument
// must outlive the use of the result.
const Sprite& Button::spriteFor(const Sprite& normal) const {
    switch (look()) {
        case Look::Pressed:
            return pressedSprite.empty() ? normal : pressedSprite;
        case Look::Disabled:
            return disabledSprite.empty() ? normal : disabledSprite;
        case Look::Normal:
            break;
    }
    return normal;
}

// False means that nothing ran. True means the press was accepted, even if a binding found no
// receiver.
bool Button::press() {
    if (!isActiveAndEnabled() || !isInteractable()) return false;
    ButtonBinding::runAll(onClick, *this, "button");
    // Copied, so that a listener may add listeners while these run.
    auto listeners = listeners_;
    for (auto& f : listeners) world().guarded(this, "button", f);
    return true;
}

// Tells whether a press would run the given operation, without pressing. "Restart" matches on any
// receiver, "TweenAnimation.Restart" only on that type or one derived from it. A null or empty arg
// matches whatever argument the binding stores.
bool Button::calls(const std::string& typeDotOperation, const Arg* arg) const {
    auto dot = typeDotOperation.find('.');
    std::string type = dot == std::string::npos ? "" : typeDotOperation.substr(0, dot);
    std::string op = dot == std::string::npos ? typeDotOperation : typeDotOperation.substr(dot + 1);
    for (auto& b : onClick) {
        // The component a press would reach, so press-by-operation and the
        // press itself agree on what a binding calls.
        Component* c = b.receiver();
        if (!c) continue;
        if (b.operationName() != op) continue;
        if (!type.empty()) {
            const TypeInfo* ti = c->typeInfo();
            const TypeInfo* want = Registry::get().find(type);
            // An unregistered type matches nothing here, whereas receiver() falls back to the
            // target so that the call can report it.
            if (!ti || !want || !ti->isA(*want)) continue;
        }
        if (arg && !std::holds_alternative<std::monostate>(*arg)) {
            Arg a = b.arg;
            Arg want = *arg;
            // Variants of different kinds never compare equal, so when one side is an int and the
            // other a float, the int is widened first: a stored 3 matches a wanted 3.0, and the
            // other way round.
            if (std::holds_alternative<int>(a) && std::holds_alternative<float>(want))
                a = static_cast<float>(std::get<int>(a));
            if (std::holds_alternative<float>(a) && std::holds_alternative<int>(want))
                want = static_cast<float>(std::get<int>(want));
            if (a != want) continue;
        }
        return true;
    }
    return false;
}

}  // namespace hl
