#pragma once
// Guards for JSON that comes from outside the game (scene files, scripts,
// settings): how deep it nests, measured without recursion, and short
// excerpts of values for messages.
//
// Copying, comparing and writing a parsed value recurse once per level, so a
// file nested some thousands of levels deep would overflow the stack in any
// of them. Every loader measures the nesting first and refuses what is deeper
// than it documents.
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace hl {

using json = nlohmann::json;

// How deep the text nests: 0 for a scalar, 1 for [] or {}, 2 for [[]]. Only
// brackets outside strings count; the text need not be valid JSON. Stops
// counting at `stopAt` + 1, so a huge document is not read to the end once
// it is known to be too deep.
size_t jsonTextDepth(std::string_view text, size_t stopAt);

// The same for a parsed value, walked without recursion.
size_t jsonDepth(const json& v, size_t stopAt);

// For text whose root is an object with the one key `key` (spelt without
// escapes) holding a list: the text of each entry of that list, in order, so
// a large file can be parsed an entry at a time. False for a root of any
// other shape. The entries are only cut where the brackets balance, not
// checked: the text is valid JSON exactly when each entry parses.
bool jsonListEntries(std::string_view text, std::string_view key, std::vector<std::string_view>& entries);

// The longest start of `s` no longer than `maxBytes` that ends between two
// UTF-8 characters (a cut never splits a character's bytes).
std::string utf8Prefix(std::string_view s, size_t maxBytes);

// A value as it appears in a message, at most `maxBytes` long (longer ones
// end in "..."), written as compact JSON; only as much of the value is
// walked as the excerpt shows.
std::string jsonExcerpt(const json& v, size_t maxBytes = 60);

}  // namespace hl
