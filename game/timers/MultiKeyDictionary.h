#pragma once
#include <unordered_map>

namespace hl {

// A two-level hash map: first key -> (second key -> value). Reading by the
// first key creates an empty inner map when there is none (operator[] of the
// outer map); ContainsKey asks about both keys without creating anything.
template <class T1, class T2, class T3>
class MultiKeyDictionary : public std::unordered_map<T1, std::unordered_map<T2, T3>> {
public:
    bool ContainsKey(const T1& key1, const T2& key2) const {
        auto it = this->find(key1);
        return it != this->end() && it->second.count(key2) > 0;
    }
};

}  // namespace hl
