#pragma once
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/core/ConfigError.h"

namespace hl {

class Object;
class Component;
class GameObject;
using json = nlohmann::json;

// Argument of an operation reached by name (buttons, delayed calls, scene
// files, scenario scripts).
enum class ArgKind { None, Int, Float, Bool, String };
using Arg = std::variant<std::monostate, int, float, bool, std::string>;
const char* argKindName(ArgKind k);
std::string describeArg(const Arg& a);
// Converts a JSON value to an argument of the given kind; throws FieldError.
Arg argFromJson(const json& v, ArgKind kind);

// A value of the wrong kind, an unknown field, a reference that goes nowhere.
class FieldError : public ConfigError {
public:
    explicit FieldError(const std::string& what) : ConfigError(what) {}
};

// How references are written and read when fields travel as JSON. The scene
// loader resolves file ids, cloning maps originals to clones, the scenario
// runner resolves object names.
class RefCodec {
public:
    virtual ~RefCodec() = default;
    // Returns a GameObject or a Component; throws FieldError when v names nothing.
    virtual Object* resolve(const json& v) = 0;
    virtual json encode(const Object* o) = 0;
};

struct FieldInfo {
    std::string name;
    std::string kind;  // readable, for messages: "int", "list of GameObject", ...
    std::function<void(void*, const json&, RefCodec&)> set;
    std::function<json(const void*, RefCodec&)> get;
    // The limits declared with the field (FieldRules.h). Each says why the
    // value breaks it, or returns "".
    std::vector<std::function<std::string(const void*)>> rules;
    bool required = false;  // checked even when a file leaves the field out

    // The first broken limit, or "".
    std::string check(const void* object) const;
};

struct MethodInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(void*, const Arg&)> call;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    const TypeInfo* base = nullptr;
    bool isComponent = false;
    std::function<std::unique_ptr<Component>()> create;  // components
    std::function<void*(Component*)> cast;               // components: to this type, or null
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    // Objects carrying it are reached by name (a control the scripts tap): a
    // scene file may not give two of them one name.
    bool foundByName = false;

    // Search this type, then its bases. The owner gets the type that declared it.
    const FieldInfo* field(std::string_view n, const TypeInfo** owner = nullptr) const;
    const MethodInfo* method(std::string_view n, const TypeInfo** owner = nullptr) const;
    bool isA(const TypeInfo& other) const;
    std::vector<const FieldInfo*> allFields() const;  // bases first
};

template <class T>
class TypeBuilder;

// The one registry of reflected types.
class Registry {
public:
    static Registry& get();

    template <class T, class Base = void>
    TypeBuilder<T> addComponent(const std::string& name);
    template <class T>
    TypeBuilder<T> addRecord(const std::string& name);
    // Registers a type and runs its static reflect(TypeBuilder<T>&).
    template <class T, class Base = void>
    void component(const std::string& name) {
        auto b = addComponent<T, Base>(name);
        T::reflect(b);
    }
    template <class T>
    void record(const std::string& name) {
        auto b = addRecord<T>(name);
        T::reflect(b);
    }

    // More fields and operations for a type registered earlier, kept beside
    // what it already has (a class whose operations live in several source
    // files). Throws ConfigError when the type is not registered.
    template <class T>
    TypeBuilder<T> extend();

    const TypeInfo* find(std::string_view name) const;
    // Every registered type, in the order it was registered.
    std::vector<const TypeInfo*> all() const;
    const TypeInfo* of(std::type_index t) const;
    template <class T>
    const TypeInfo* of() const {
        return of(typeid(T));
    }

    // Field access on a component by name (bases searched). Throws FieldError.
    static void setField(Component& c, std::string_view field, const json& v, RefCodec& refs);
    static json getField(const Component& c, std::string_view field, RefCodec& refs);
    // Calls an operation by name; throws ConfigError when it does not exist
    // or takes another kind of argument.
    static void call(Component& c, std::string_view op, const Arg& arg = {});
    static bool hasMethod(const Component& c, std::string_view op, ArgKind* kind = nullptr);

    TypeInfo& add(const std::string& name, std::type_index t);

private:
    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::unordered_map<std::string, TypeInfo*> byName_;
    std::unordered_map<std::type_index, TypeInfo*> byType_;
};

}  // namespace hl

#include "engine/data/FieldCodec.h"
#include "engine/data/FieldRules.h"

namespace hl {

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    // Limits (rules::range, rules::required, ...) may follow the member.
    template <class M, class C, class... Rules>
    TypeBuilder& field(const char* name, M C::*member, Rules... limits) {
        static_assert(std::is_base_of_v<C, T>);
        FieldInfo f;
        f.name = name;
        f.kind = Codec<M>::kind();
        f.set = [member](void* o, const json& v, RefCodec& refs) {
            Codec<M>::read(v, static_cast<T*>(o)->*member, refs);
        };
        f.get = [member](const void* o, RefCodec& refs) {
            return Codec<M>::write(static_cast<const T*>(o)->*member, refs);
        };
        (addRule(f, limits, [member](const T& t) -> const M& { return t.*member; }), ...);
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // A field with its own accessors (a property with side effects).
    template <class M, class... Rules>
    TypeBuilder& property(const char* name, std::function<M(const T&)> get, std::function<void(T&, M)> set,
                          Rules... limits) {
        FieldInfo f;
        f.name = name;
        f.kind = Codec<M>::kind();
        // A property's setter may clamp or convert, so its limits judge the
        // value as it was given, before the setter sees it.
        static_assert((!rules::detail::isRequired<Rules>() && ...), "a property cannot be required");
        std::vector<std::function<std::string(const T&, const M&)>> checks;
        (checks.push_back([limits](const T& t, const M& m) { return rules::detail::apply(limits, m, t); }), ...);
        f.set = [set, checks](void* o, const json& v, RefCodec& refs) {
            M m{};
            Codec<M>::read(v, m, refs);
            T& t = *static_cast<T*>(o);
            for (auto& check : checks)
                if (std::string why = check(t, m); !why.empty()) throw FieldError(why);
            set(t, std::move(m));
        };
        f.get = [get](const void* o, RefCodec& refs) { return Codec<M>::write(get(*static_cast<const T*>(o)), refs); };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    template <class C>
    TypeBuilder& method(const char* name, void (C::*fn)()) {
        return add(name, ArgKind::None, [fn](T& t, const Arg&) { (t.*fn)(); });
    }
    template <class C>
    TypeBuilder& method(const char* name, void (C::*fn)(int)) {
        return add(name, ArgKind::Int, [fn](T& t, const Arg& a) { (t.*fn)(std::get<int>(a)); });
    }
    template <class C>
    TypeBuilder& method(const char* name, void (C::*fn)(float)) {
        return add(name, ArgKind::Float, [fn](T& t, const Arg& a) { (t.*fn)(std::get<float>(a)); });
    }
    template <class C>
    TypeBuilder& method(const char* name, void (C::*fn)(bool)) {
        return add(name, ArgKind::Bool, [fn](T& t, const Arg& a) { (t.*fn)(std::get<bool>(a)); });
    }
    template <class C>
    TypeBuilder& method(const char* name, void (C::*fn)(const std::string&)) {
        return add(name, ArgKind::String, [fn](T& t, const Arg& a) { (t.*fn)(std::get<std::string>(a)); });
    }
    template <class C>
    TypeBuilder& method(const char* name, void (C::*fn)(std::string)) {
        return add(name, ArgKind::String, [fn](T& t, const Arg& a) { (t.*fn)(std::get<std::string>(a)); });
    }
    TypeBuilder& method(const char* name, ArgKind kind, std::function<void(T&, const Arg&)> fn) {
        return add(name, kind, std::move(fn));
    }

    TypeBuilder& foundByName() {
        info_.foundByName = true;
        return *this;
    }

    TypeInfo& info() { return info_; }

private:
    template <class Rule, class Read>
    static void addRule(FieldInfo& f, const Rule& rule, Read read) {
        if constexpr (rules::detail::isRequired<Rule>()) f.required = true;
        f.rules.push_back([rule, read](const void* o) {
            const T& t = *static_cast<const T*>(o);
            return rules::detail::apply(rule, read(t), t);
        });
    }

    TypeBuilder& add(const char* name, ArgKind kind, std::function<void(T&, const Arg&)> fn) {
        MethodInfo m;
        m.name = name;
        m.arg = kind;
        m.call = [fn = std::move(fn)](void* o, const Arg& a) { fn(*static_cast<T*>(o), a); };
        info_.methods.push_back(std::move(m));
        return *this;
    }
    TypeInfo& info_;
};

template <class T, class Base>
TypeBuilder<T> Registry::addComponent(const std::string& name) {
    TypeInfo& t = add(name, typeid(T));
    t.isComponent = true;
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
        t.create = [] { return std::unique_ptr<Component>(new T()); };
    t.cast = [](Component* c) -> void* { return dynamic_cast<T*>(c); };
    if constexpr (!std::is_void_v<Base>) {
        static_assert(std::is_base_of_v<Base, T>);
        t.base = of(typeid(Base));
        if (!t.base) throw ConfigError("register " + std::string(typeid(Base).name()) + " before " + name);
    }
    return TypeBuilder<T>(t);
}

template <class T>
TypeBuilder<T> Registry::extend() {
    auto it = byType_.find(typeid(T));
    if (it == byType_.end()) throw ConfigError(std::string("extend ") + typeid(T).name() + ": not registered");
    return TypeBuilder<T>(*it->second);
}

template <class T>
TypeBuilder<T> Registry::addRecord(const std::string& name) {
    TypeInfo& t = add(name, typeid(T));
    return TypeBuilder<T>(t);
}

}  // namespace hl
