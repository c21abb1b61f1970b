#pragma once
#include <string>
#include <vector>

#include "engine/data/Registry.h"

namespace hl {

// The behaviour index: for every component type a scene can name, where its
// source lives, which of the shipped scenes use it and which tests reach it.
// It is read from the registry and the tree as they are, so a check can
// tell when the committed index no longer says what the code does.
class BehaviourIndex {
public:
    struct Entry {
        std::string type;
        std::string kind;                 // "behaviour", "component", "base (not in scenes)"
        std::string folder;               // of its header, from the top of the tree
        std::vector<std::string> scenes;  // content files that add it
        std::vector<std::string> tests;   // test files that reach it
    };

    // `root` is the top of the source tree. A type whose header cannot be
    // found throws ConfigError: the index would lie about it.
    static std::vector<Entry> build(const std::vector<const TypeInfo*>& types, const std::string& root);
    static std::string markdown(const std::vector<Entry>& entries);
};

}  // namespace hl
