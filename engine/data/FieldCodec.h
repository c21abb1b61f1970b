/*
 * Converts single fields between JSON and C++ values, with one Codec specialization per kind of
 * field. Each has the same three static functions: a kind name, a read that throws FieldError on a
 * value it refuses, and a write. Compound kinds hand on to simpler ones: a list calls its
 * element's codec, an enum calls the int codec, and a registered struct goes through readRecord
 * and writeRecord. The RefCodec is passed down through lists and records so that a reference at
 * any depth can be resolved or encoded.
 */
#pragma once
// How each kind of field is read from and written to JSON. Included by
// Registry.h; not used on its own.
#include <cfloat>
#include <cmath>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"

namespace hl {

std::string jsonShort(const json& v);  // a value as it appears in a message

// Left undefined, so a field type that matches no specialization fails to compile. The second
// parameter gives the enum and record specializations a place for their enable_if condition.
template <class T, class = void>
struct Codec;

namespace detail {
// A number kept as a float. One past the float range would turn into an
// infinity and spread through the transforms and the physics; it is
// refused with the field named instead.
inline bool toFloat(const json& v, float& out) {
    if (!v.is_number()) return false;
    double d = v.get<double>();
    // Written as a negated <= so that NaN, which fails every comparison, is refused along with
    // values such as 1e39 (FLT_MAX is about 3.4e38).
    if (!(std::fabs(d) <= FLT_MAX)) return false;
    out = static_cast<float>(d);
    return true;
}
}  // namespace detail

// Takes whole numbers however they are spelled: 3 and 3.0 both read as 3, while 3.5 and 2147483648
// are refused.
template <>
struct Codec<int> {
    static std::string kind() { return "int"; }
    static void read(const json& v, int& out, RefCodec&) {
        if (v.is_number_integer()) {
            auto x = v.get<long long>();
            if (x >= -2147483648LL && x <= 2147483647LL) {
                out = static_cast<int>(x);
                return;
            }
        } else if (v.is_number_float()) {
            double d = v.get<double>();
            // The range first: casting a double past long long's is undefined.
            if (d >= -2147483648.0 && d <= 2147483647.0 && d == std::trunc(d)) {
                out = static_cast<int>(d);
                return;
            }
        }
        // Reached by every refusal: a value outside the int range, a fraction, or something that
        // is no number at all. `out` still holds its old value here.
        throw FieldError("expected an int, got " + jsonShort(v));
    }
    static json write(int v, RefCodec&) { return v; }
};

template <>
struct Codec<float> {
    static std::string kind() { return "float"; }
    static void read(const json& v, float& out, RefCodec&) {
        if (!detail::toFloat(v, out)) throw FieldError("expected a number within the float range, got " + jsonShort(v));
    }
    static json write(float v, RefCodec&) { return v; }
};

template <>
struct Codec<double> {
    // Reports the same kind name as Codec<float>, although the read below has no float limit: 1e39
    // is accepted here and refused there.
    static std::string kind() { return "float"; }
    static void read(const json& v, double& out, RefCodec&) {
        if (!v.is_number()) throw FieldError("expected a number, got " + jsonShort(v));
        out = v.get<double>();
    }
    static json write(double v, RefCodec&) { return v; }
};

template <>
struct Codec<bool> {
    static std::string kind() { return "bool"; }
    static void read(const json& v, bool& out, RefCodec&) {
        // No conversion from numbers or strings: 1 and "true" are both refused.
        if (!v.is_boolean()) throw FieldError("expected true or false, got " + jsonShort(v));
        out = v.get<bool>();
    }
    static json write(bool v, RefCodec&) { return v; }
};

template <>
struct Codec<std::string> {
    static std::string kind() { return "string"; }
    static void read(const json& v, std::string& out, RefCodec&) {
        if (!v.is_string()) throw FieldError("expected a string, got " + jsonShort(v));
        out = v.get<std::string>();
    }
    static json write(const std::string& v, RefCodec&) { return v; }
};

// Raw JSON (a value whose kind the field checks itself).
template <>
struct Codec<json> {
    // enumField registers its properties as json, so enums written by name pass through this codec
    // unchanged and are checked in the setter there.
    static std::string kind() { return "value"; }
    static void read(const json& v, json& out, RefCodec&) { out = v; }
    static json write(const json& v, RefCodec&) { return v; }
};

namespace detail {
// Returns exactly `n` floats or throws, which is why the callers can index the result without
// checking its size. `what` is the shape quoted in the message, and the message shows the whole
// value, not just the bad entry.
inline std::vector<float> numbers(const json& v, size_t n, const char* what) {
    if (!v.is_array() || v.size() != n) throw FieldError(std::string("expected ") + what + ", got " + jsonShort(v));
    std::vector<float> out;
    for (auto& e : v) {
        float f = 0;
        if (!detail::toFloat(e, f))
            throw FieldError(std::string("expected ") + what + " within the float range, got " + jsonShort(v));
        out.push_back(f);
    }
    return out;
}
}  // namespace detail

template <>
struct Codec<Vec2> {
    static std::string kind() { return "vector2"; }
    static void read(const json& v, Vec2& out, RefCodec&) {
        auto n = detail::numbers(v, 2, "[x, y]");
        out = {n[0], n[1]};
    }
    static json write(const Vec2& v, RefCodec&) { return json::array({v.x, v.y}); }
};

template <>
struct Codec<Vec3> {
    static std::string kind() { return "vector3"; }
    static void read(const json& v, Vec3& out, RefCodec&) {
        auto n = detail::numbers(v, 3, "[x, y, z]");
        out = {n[0], n[1], n[2]};
    }
    static json write(const Vec3& v, RefCodec&) { return json::array({v.x, v.y, v.z}); }
};

// Rotations travel as Euler angles in degrees.
template <>
struct Codec<Quat> {
    static std::string kind() { return "rotation"; }
    static void read(const json& v, Quat& out, RefCodec&) {
        auto n = detail::numbers(v, 3, "Euler angles [x, y, z]");
        out = Quat::euler(n[0], n[1], n[2]);
    }
    // Only the rotation is kept, not the angles it was read from, so the angles written need not
    // be the ones in the file: 370 and 10 degrees about an axis are the same orientation.
    static json write(const Quat& q, RefCodec&) {
        Vec3 e = q.eulerAngles();
        return json::array({e.x, e.y, e.z});
    }
};

// Accepts [r, g, b], [r, g, b, a], "#rrggbb" and "#rrggbbaa"; alpha is 1 where it is not given.
// Array components are taken as they are, with no clamping to 0..1.
template <>
struct Codec<Color> {
    static std::string kind() { return "colour"; }
    static void read(const json& v, Color& out, RefCodec&) {
        if (v.is_array() && v.size() == 3) {
            auto n = detail::numbers(v, 3, "[r, g, b(, a)]");
            out = {n[0], n[1], n[2], 1};
            return;
        }
        if (v.is_string()) {
            std::string s = v.get<std::string>();
            if (s.size() == 7 || s.size() == 9) {
                if (s[0] == '#') {
                    // Turns the two digits at `i` into 0..1. "#ff8000" gives 255/255 = 1, 128/255
                    // = about 0.502 and 0.
                    auto hex = [&](size_t i) { return std::stoi(s.substr(i, 2), nullptr, 16) / 255.0f; };
                    // std::stoi throws its own exceptions on a pair it cannot parse. They are
                    // swallowed so that control falls to the FieldError below, which quotes the
                    // whole string.
                    try {
                        out = {hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f};
                        return;
                    } catch (...) {
                    }
                }
            }
            throw FieldError("expected a colour \"#rrggbb\", got " + jsonShort(v));
        }
        // Everything that is neither a string nor a three-entry array ends here, so an object or a
        // two-entry array gets its error from numbers().
        auto n = detail::numbers(v, 4, "[r, g, b(, a)]");
        out = {n[0], n[1], n[2], n[3]};
    }
    // Always the four-entry array, also for a colour that was read from a string.
    static json write(const Color& c, RefCodec&) { return json::array({c.r, c.g, c.b, c.a}); }
};

// Travels as a plain number and never by name. Fields registered with enumField take the json
// route instead, where the number must match a listed value.
template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static std::string kind() { return "int"; }
    static void read(const json& v, E& out, RefCodec& r) {
        int i = 0;
        Codec<int>::read(v, i, r);
        out = static_cast<E>(i);
    }
    static json write(E v, RefCodec&) { return static_cast<int>(v); }
};

const TypeInfo* typeInfoOf(std::type_index t);
std::string typeNameOf(std::type_index t);
Component* componentOfType(GameObject& o, std::type_index t, const TypeInfo* info);

// A reference may name either a GameObject or one of its components; read converts between the two
// to suit T. JSON null clears the reference, and an empty reference is written as null, so both
// directions agree.
template <class T>
struct Codec<Ref<T>> {
    static std::string kind() {
        if constexpr (std::is_same_v<T, GameObject>)
            return "GameObject";
        else
            return typeNameOf(typeid(T));
    }
    static void read(const json& v, Ref<T>& out, RefCodec& refs) {
        if (v.is_null()) {
            out.reset();
            return;
        }
        // Should this give null, the dynamic_casts below give null as well and the read ends in a
        // FieldError.
        Object* o = refs.resolve(v);
        if constexpr (std::is_same_v<T, GameObject>) {
            if (auto* g = dynamic_cast<GameObject*>(o)) {
                out = g;
            } else if (auto* c = dynamic_cast<Component*>(o)) {
                // The reference names a component where an object is wanted, so its owner is
                // taken.
                out = &c->gameObject();
            } else {
                throw FieldError("reference " + jsonShort(v) + " is not an object");
            }
        } else {
            T* t = dynamic_cast<T*>(o);
            if (!t) {
                // The reference names an object where a component is wanted, so the object is
                // searched for a T.
                if (auto* g = dynamic_cast<GameObject*>(o)) t = g->getComponent<T>();
                if (!t) throw FieldError("reference " + jsonShort(v) + " has no " + kind());
            }
            out = t;
        }
    }
    static json write(const Ref<T>& r, RefCodec& refs) {
        T* t = r.get();
        return t ? refs.encode(t) : json(nullptr);
    }
};

template <class T>
struct Codec<std::vector<T>> {
    static std::string kind() { return "list of " + Codec<T>::kind(); }
    static void read(const json& v, std::vector<T>& out, RefCodec& refs) {
        if (!v.is_array()) throw FieldError("expected a list, got " + jsonShort(v));
        // Filled on the side and moved into `out` at the end, so one bad entry leaves the old list
        // whole.
        std::vector<T> tmp(v.size());
        for (size_t i = 0; i < v.size(); ++i) {
            try {
                // std::vector<bool> hands out proxies, which cannot bind to the bool& that read
                // expects, hence the local.
                if constexpr (std::is_same_v<T, bool>) {
                    bool b = false;
                    Codec<bool>::read(v[i], b, refs);
                    tmp[i] = b;
                } else {
                    Codec<T>::read(v[i], tmp[i], refs);
                }
            } catch (const FieldError& e) {
                // Nested lists stack their prefixes: a bad entry 2 inside list 1 reports "[1]:
                // [2]: expected an int, ...".
                throw FieldError("[" + std::to_string(i) + "]: " + e.what());
            }
        }
        out = std::move(tmp);
    }
    static json write(const std::vector<T>& v, RefCodec& refs) {
        json a = json::array();
        for (const auto& e : v) {
            if constexpr (std::is_same_v<T, bool>)
                a.push_back(static_cast<bool>(e));
            else
                a.push_back(Codec<T>::write(e, refs));
        }
        return a;
    }
};

// Records: plain structs registered with Registry::addRecord.
void readRecord(const json& v, void* out, std::type_index t, RefCodec& refs);
// The pointer carries no type, so `t` must describe the object behind it; the codec below derives
// both from the same T.
json writeRecord(const void* in, std::type_index t, RefCodec& refs);

// Chosen for a class with a static reflect(TypeBuilder<T>&) returning void. For other types the
// condition drops this specialization without an error.
template <class T>
struct Codec<T, std::enable_if_t<std::is_class_v<T> && std::is_same_v<decltype(T::reflect), void(TypeBuilder<T>&)>>> {
    static std::string kind() { return typeNameOf(typeid(T)); }
    static void read(const json& v, T& out, RefCodec& refs) { readRecord(v, &out, typeid(T), refs); }
    static json write(const T& in, RefCodec& refs) { return writeRecord(&in, typeid(T), refs); }
};

}  // namespace hl
