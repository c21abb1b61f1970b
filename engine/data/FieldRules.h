#pragma once
// Limits a field declares where it is registered: a number's range, a list
// that may not be empty or must hold a fixed count, an index into another
// list of the same object, a reference the game cannot do without. The scene
// loader checks them after it has read a component's fields, so a value the
// game would trip over later is refused with the file, object and field
// named. Included by Registry.h; not used on its own.
#include <cmath>
#include <cstddef>
#include <functional>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"

namespace hl::rules {

// A number (or each coordinate of a vector, each entry of a list) within
// [min, max].
struct Range {
    double min, max;
};
// A string or list with at least one entry.
struct NonEmpty {};
// A list of exactly `count` entries: content authored for a shape the game
// fixes (five jobs a city, four cities).
struct Count {
    size_t count;
};
// A reference (or every entry of a list of references) that must be set. Also
// checked when the file leaves the field out.
struct Required {};
// An int (or each int of a list) that indexes another list of the object.
template <class C, class L>
struct IndexInto {
    L C::*list;
    const char* name;
};
// Anything else, said in code: returns why the value is refused, or "".
template <class T, class M>
struct Custom {
    std::function<std::string(const T&, const M&)> check;
};

inline Range range(double min, double max) { return {min, max}; }
inline NonEmpty nonEmpty() { return {}; }
inline Count count(size_t n) { return {n}; }
inline Required required() { return {}; }
template <class C, class L>
IndexInto<C, L> indexInto(L C::*list, const char* name) {
    return {list, name};
}
template <class T, class M>
Custom<T, M> custom(std::function<std::string(const T&, const M&)> check) {
    return {std::move(check)};
}

namespace detail {

inline std::string number(double d) {
    std::ostringstream s;
    s << d;
    return s.str();
}

// "[i]: why", built by appending (GCC 12 warns falsely on "[" + temporary).
inline std::string entry(size_t i, const std::string& why, const char* sep = ": ") {
    std::string s = "[";
    s += std::to_string(i);
    s += "]";
    s += sep;
    s += why;
    return s;
}

template <class V>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {};
template <class V>
struct IsRef : std::false_type {};
template <class E>
struct IsRef<Ref<E>> : std::true_type {};

template <class M>
std::string check(const Range& r, const M& v) {
    if constexpr (std::is_arithmetic_v<M> || std::is_enum_v<M>) {
        double d = static_cast<double>(v);
        if (!(d >= r.min && d <= r.max)) return number(d) + " is outside " + number(r.min) + " to " + number(r.max);
        return {};
    } else if constexpr (std::is_same_v<M, Vec2>) {
        for (float c : {v.x, v.y})
            if (auto e = check(r, c); !e.empty()) return e;
        return {};
    } else if constexpr (std::is_same_v<M, Vec3>) {
        for (float c : {v.x, v.y, v.z})
            if (auto e = check(r, c); !e.empty()) return e;
        return {};
    } else if constexpr (IsVector<M>::value) {
        for (size_t i = 0; i < v.size(); ++i)
            if (auto e = check(r, static_cast<typename M::value_type>(v[i])); !e.empty()) return entry(i, e);
        return {};
    } else {
        static_assert(std::is_arithmetic_v<M>, "a range needs numbers");
        return {};
    }
}

template <class M>
std::string check(const NonEmpty&, const M& v) {
    return v.empty() ? std::string("may not be empty") : std::string();
}

template <class M>
std::string check(const Count& c, const M& v) {
    if (v.size() == c.count) return {};
    return "holds " + std::to_string(v.size()) + " entries, the game uses " + std::to_string(c.count);
}

template <class M>
std::string check(const Required&, const M& v) {
    if constexpr (IsRef<M>::value) {
        return v ? std::string() : std::string("is required: the game needs this reference");
    } else {
        static_assert(IsVector<M>::value && IsRef<typename M::value_type>::value, "only references are required");
        if (v.empty()) return "is required: the game needs at least one reference here";
        for (size_t i = 0; i < v.size(); ++i)
            if (!v[i]) return entry(i, "is required: the game needs this reference", " ");
        return {};
    }
}

template <class T, class M, class C, class L>
std::string check(const IndexInto<C, L>& r, const M& v, const T& owner) {
    const size_t n = (owner.*(r.list)).size();
    auto one = [&](long long i) -> std::string {
        if (i >= 0 && static_cast<unsigned long long>(i) < n) return {};
        return std::to_string(i) + " is not an index of " + r.name + " (" + std::to_string(n) + " entries)";
    };
    if constexpr (IsVector<M>::value) {
        for (size_t i = 0; i < v.size(); ++i)
            if (auto e = one(static_cast<long long>(v[i])); !e.empty()) return entry(i, e);
        return {};
    } else {
        return one(static_cast<long long>(v));
    }
}

template <class T, class M, class Rule>
std::string apply(const Rule& rule, const M& v, const T& owner) {
    if constexpr (requires { check(rule, v, owner); })
        return check(rule, v, owner);
    else if constexpr (requires { rule.check(owner, v); })
        return rule.check(owner, v);
    else
        return check(rule, v);
}

template <class Rule>
constexpr bool isRequired() {
    return std::is_same_v<Rule, Required>;
}

}  // namespace detail
}  // namespace hl::rules
