#pragma once
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "engine/data/Registry.h"

namespace hl {

// Registers an enum field that scene files write by name ("SolidColor") or by
// its number. Anything else is refused with the names listed, so a typo never
// turns into a silent first value, and a number outside the enum never lands
// in the field.
template <class T, class E>
void enumField(TypeBuilder<T>& t, const char* name, E T::*member,
               std::initializer_list<std::pair<E, const char*>> names) {
    std::vector<std::pair<E, std::string>> table;
    for (auto& [v, n] : names) table.emplace_back(v, n);
    t.template property<json>(
        name,
        [member, table](const T& o) -> json {
            for (auto& [v, n] : table)
                if (v == o.*member) return n;
            return static_cast<int>(o.*member);
        },
        [member, table](T& o, json v) {
            for (auto& [e, n] : table) {
                if ((v.is_string() && v.get<std::string>() == n) ||
                    (v.is_number_integer() && v.get<long long>() == static_cast<long long>(e))) {
                    o.*member = e;
                    return;
                }
            }
            std::string list;
            for (auto& [e, n] : table) list += (list.empty() ? "" : ", ") + n;
            throw FieldError("expected one of " + list + ", got " + jsonShort(v));
        });
}

}  // namespace hl
