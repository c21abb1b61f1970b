#pragma once
#include <stdexcept>
#include <string>

namespace hl {

// A fault in the scene data: an index outside a catalogue or array, a missing
// required reference. It ends the operation where it occurs; the engine entry
// point that ran the behaviour logs it and goes on.
class ConfigError : public std::runtime_error {
public:
    explicit ConfigError(const std::string& what) : std::runtime_error(what) {}
};

// Bounds-checked element access that raises a ConfigError naming the array.
template <class Vec>
auto& at(Vec& v, long long index, const char* what = "array") {
    if (index < 0 || static_cast<unsigned long long>(index) >= v.size())
        throw ConfigError(std::string("index ") + std::to_string(index) + " outside " + what + " of " +
                          std::to_string(v.size()));
    return v[static_cast<size_t>(index)];
}

}  // namespace hl
