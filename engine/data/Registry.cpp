/*
 * Finds reflected types by name or C++ type and reads, writes and calls their members through
 * type-erased functions. A member lookup walks from a type to its bases and also reports the type
 * that declared the member, whose cast turns the component pointer into the address the member's
 * function expects. Records take the same field tables but are addressed directly, and their codec
 * calls come back here for nested values. All of it rests on one process-wide registry, which
 * registers the engine's types on first use.
 */
#include "engine/data/Registry.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/data/EngineTypes.h"
#include "engine/data/JsonText.h"

namespace hl {

const char* argKindName(ArgKind k) {
    switch (k) {
        case ArgKind::None:
            return "none";
        case ArgKind::Int:
            return "int";
        case ArgKind::Float:
            return "float";
        case ArgKind::Bool:
            return "bool";
        case ArgKind::String:
            return "string";
    }
    return "?";
}

// Strings go through JSON so they come out quoted and escaped: the text 1 prints as "1" and the
// int as 1. A float keeps its decimal point, so 1.0f prints as 1.0 and a message shows which kind
// was given.
std::string describeArg(const Arg& a) {
    struct V {
        std::string operator()(std::monostate) const { return "none"; }
        std::string operator()(int i) const { return std::to_string(i); }
        std::string operator()(float f) const { return json(f).dump(); }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(const std::string& s) const { return json(s).dump(); }
    };
    return std::visit(V{}, a);
}

Arg argFromJson(const json& v, ArgKind kind) {
    // The codecs used for fields demand a RefCodec. This one refuses to resolve anything, since an
    // argument holds only plain values.
    struct NoRefs : RefCodec {
        Object* resolve(const json&) override { throw FieldError("no references here"); }
        json encode(const Object*) override { return nullptr; }
    } refs;
    switch (kind) {
        case ArgKind::None:
            // Null is the one value that stands for "no argument"; even false or an empty string
            // is refused.
            if (!v.is_null()) throw FieldError("takes no argument, got " + jsonShort(v));
            return std::monostate{};
        case ArgKind::Int: {
            int i = 0;
            Codec<int>::read(v, i, refs);
            return i;
        }
        case ArgKind::Float: {
            float f = 0;
            Codec<float>::read(v, f, refs);
            return f;
        }
        case ArgKind::Bool: {
            bool b = false;
            Codec<bool>::read(v, b, refs);
            return b;
        }
        case ArgKind::String: {
            std::string s;
            Codec<std::string>::read(v, s, refs);
            return s;
        }
    }
    return std::monostate{};
}

// Cut without writing the whole value first: a message about a value nested
// thousands deep, or megabytes long, costs no more than a short one.
std::string jsonShort(const json& v) { return jsonExcerpt(v, 60); }

// Rules run in the order they were declared, and those after the first broken one are not run.
std::string FieldInfo::check(const void* object) const {
    for (auto& rule : rules)
        if (std::string why = rule(object); !why.empty()) return why;
    return {};
}

// A derived type's field hides a base's field of the same name, because the search starts at this
// type. `owner` is left untouched when nothing is found. The result points into the type's vector,
// so adding fields to that type or registering it again can invalidate it.
const FieldInfo* TypeInfo::field(std::string_view n, const TypeInfo** owner) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& f : t->fields)
            if (f.name == n) {
                if (owner) *owner = t;
                return &f;
            }
    return nullptr;
}

const MethodInfo* TypeInfo::method(std::string_view n, const TypeInfo** owner) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& m : t->methods)
            if (m.name == n) {
                if (owner) *owner = t;
                return &m;
            }
    return nullptr;
}

// Compares addresses, not names, so it relies on each type having one TypeInfo. A type counts as
// being itself.
bool TypeInfo::isA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == &other) return true;
    return false;
}

// A name declared in both a base and a derived type appears twice here, unlike in field(), which
// finds only the derived one.
std::vector<const FieldInfo*> TypeInfo::allFields() const {
    std::vector<const FieldInfo*> out;
    if (base) out = base->allFields();
    for (auto& f : fields) out.push_back(&f);
    return out;
}

Registry& Registry::get() {
    static Registry r;
    // The engine's own types are always there, whoever asks first.
    static bool seeded = false;
    if (!seeded) {
        // Set before the call, so a get() made while the engine types register returns the
        // registry instead of starting the registration again.
        seeded = true;
        registerEngineTypes();
    }
    return r;
}

TypeInfo& Registry::add(const std::string& name, std::type_index t) {
    if (auto it = byName_.find(name); it != byName_.end()) {
        // Registering twice (a second world, a second test) keeps the first.
        if (it->second->type == t) {
            // The TypeInfo object stays, so pointers to it (a derived type's `base`) remain valid.
            // Its members are emptied because the caller's builder appends them anew and would
            // otherwise double them; whatever extend() had added must be added again too.
            it->second->fields.clear();
            it->second->methods.clear();
            return *it->second;
        }
        throw ConfigError("two types registered as " + name);
    }
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->type = t;
    // The unique_ptr fixes the address, so this reference and the raw pointers in both maps
    // survive growth of types_.
    TypeInfo& ref = *info;
    byName_[name] = &ref;
    byType_[t] = &ref;
    types_.push_back(std::move(info));
    return ref;
}

std::vector<const TypeInfo*> Registry::all() const {
    std::vector<const TypeInfo*> out;
    out.reserve(types_.size());
    for (const auto& t : types_) out.push_back(t.get());
    return out;
}

const TypeInfo* Registry::find(std::string_view name) const {
    // The map is keyed by std::string and has no lookup by string_view, hence the copy.
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* Registry::of(std::type_index t) const {
    auto it = byType_.find(t);
    return it == byType_.end() ? nullptr : it->second;
}

namespace {
const TypeInfo& infoOf(const Component& c) {
    const TypeInfo* t = c.typeInfo();
    if (!t) throw ConfigError(std::string("type ") + typeid(c).name() + " is not registered");
    return *t;
}
}  // namespace

void Registry::setField(Component& c, std::string_view field, const json& v, RefCodec& refs) {
    const TypeInfo& t = infoOf(c);
    const TypeInfo* owner = nullptr;
    const FieldInfo* f = t.field(field, &owner);
    if (!f) throw FieldError(t.name + " has no field " + std::string(field));
    // The setter casts a void* straight to the declaring class, so it must get that class's own
    // address, which with several bases can differ from the Component's. Limits declared on a
    // plain field are not run here; a property runs its own inside set.
    f->set(owner->cast(&c), v, refs);
}

json Registry::getField(const Component& c, std::string_view field, RefCodec& refs) {
    const TypeInfo& t = infoOf(c);
    const TypeInfo* owner = nullptr;
    const FieldInfo* f = t.field(field, &owner);
    if (!f) throw FieldError(t.name + " has no field " + std::string(field));
    // cast takes a mutable pointer, but get receives the result as const and only reads.
    return f->get(owner->cast(const_cast<Component*>(&c)), refs);
}

void Registry::call(Component& c, std::string_view op, const Arg& arg) {
    const TypeInfo& t = infoOf(c);
    const TypeInfo* owner = nullptr;
    const MethodInfo* m = t.method(op, &owner);
    if (!m) throw ConfigError(t.name + " has no operation " + std::string(op));
    // A copy, so that widening does not touch the caller's argument and the message below can show
    // what was passed.
    Arg a = arg;
    // An int argument may feed a float operation (a button authored with 1).
    if (m->arg == ArgKind::Float && std::holds_alternative<int>(a)) a = static_cast<float>(std::get<int>(a));
    // The wrappers in TypeBuilder take the value out with std::get, which would throw
    // bad_variant_access on a mismatch. Only int to float converts: 1 reaches a float operation as
    // 1.0f, while 1.0f for an int operation is refused.
    bool ok = (m->arg == ArgKind::None && std::holds_alternative<std::monostate>(a)) ||
              (m->arg == ArgKind::Int && std::holds_alternative<int>(a)) ||
              (m->arg == ArgKind::Float && std::holds_alternative<float>(a)) ||
              (m->arg == ArgKind::Bool && std::holds_alternative<bool>(a)) ||
              (m->arg == ArgKind::String && std::holds_alternative<std::string>(a));
    if (!ok)
        throw ConfigError(t.name + "." + std::string(op) + " takes " + argKindName(m->arg) + ", got " +
                          describeArg(arg));
    m->call(owner->cast(&c), a);
}

// An unregistered component gives false instead of an error, and `kind` is written only when the
// operation exists.
bool Registry::hasMethod(const Component& c, std::string_view op, ArgKind* kind) {
    const TypeInfo* t = c.typeInfo();
    const MethodInfo* m = t ? t->method(op) : nullptr;
    if (m && kind) *kind = m->arg;
    return m != nullptr;
}

const TypeInfo* typeInfoOf(std::type_index t) { return Registry::get().of(t); }

std::string typeNameOf(std::type_index t) {
    const TypeInfo* i = Registry::get().of(t);
    // The fallback is the compiler's own type name, readable enough for a message but not
    // portable.
    return i ? i->name : std::string(t.name());
}

// `out` must already point to an object of type `t`; no cast is made. Fields the JSON leaves out
// keep the value they had in `out`.
void readRecord(const json& v, void* out, std::type_index t, RefCodec& refs) {
    const TypeInfo* info = Registry::get().of(t);
    if (!info) throw FieldError(std::string("record type ") + t.name() + " is not registered");
    if (!v.is_object()) throw FieldError("expected a " + info->name + " object, got " + jsonShort(v));
    for (auto it = v.begin(); it != v.end(); ++it) {
        const FieldInfo* f = info->field(it.key());
        if (!f) throw FieldError(info->name + " has no field " + it.key());
        try {
            f->set(out, it.value(), refs);
        } catch (const FieldError& e) {
            // Each level of nested records puts its key in front, so the message ends up as a path
            // such as "spawn: delay: ...".
            throw FieldError(it.key() + ": " + e.what());
        }
    }
    // A record's limits are checked as it is read: it has no object of its
    // own to be named by, so the field that holds it is named.
    for (const FieldInfo* f : info->allFields()) {
        // A field left out of the JSON is checked only when it is required; otherwise its default
        // stands unjudged.
        if (f->rules.empty() || (!f->required && !v.contains(f->name))) continue;
        if (std::string why = f->check(out); !why.empty()) throw FieldError(f->name + ": " + why);
    }
}

json writeRecord(const void* in, std::type_index t, RefCodec& refs) {
    const TypeInfo* info = Registry::get().of(t);
    if (!info) throw FieldError(std::string("record type ") + t.name() + " is not registered");
    json o = json::object();
    // Every field is written, also those still at their default, so the result does not depend on
    // what a file once gave.
    for (const FieldInfo* f : info->allFields()) o[f->name] = f->get(in, refs);
    return o;
}

}  // namespace hl
