#pragma once
#include <climits>
#include <span>
#include <string>

namespace hl {

// What the game keeps in the preferences store, in one table: every key, its
// kind, the values the game accepts and what an absent key reads as. The
// game reads its saved values through here, never straight from the store,
// so a value the game never wrote (an edited store, an old build's value)
// cannot become gold, a truck or an index out of range:
//
//   int gold = SaveKeys::readInt("MyMoney");            // 0 .. INT_MAX, 200 when absent
//   if (!SaveKeys::has("Tutorial")) Prefs::setInt("Tutorial", 1);
//   int price = SaveKeys::readInt("Truck2", {0, factory, factory, true});  // a range only the scene knows
//
// A stored value of the wrong kind or outside its range is treated as absent:
// one log line says so and the key's default is written back, so the store
// is sound again from the next read on. The purse is the one exception: a
// purse the game cannot read is empty (0), not a new player's 200. Keys without a default (the unlock
// keys, whose presence alone counts) cannot be written back; they read as
// absent and the line is written once per run.
class SaveKeys {
public:
    enum class Kind { Int, Text };

    // The values a read accepts and what an absent or refused value reads as.
    struct Range {
        int min = INT_MIN;
        int max = INT_MAX;
        int absent = 0;
        // Only min or max, nothing between: a truck's record holds its whole
        // price or 0, since buying is all or nothing.
        bool endsOnly = false;
    };

    struct Entry {
        const char* key;  // the key; for a family, what comes before the key number
        Kind kind;
        Range range;           // for text: max is the most bytes kept
        bool family;           // "job" + key number, or the bare key number ("")
        bool writeBack;        // a refused value is replaced by range.absent in the store
        bool refusedReadsMin;  // a refused value reads (and is written back) as min, not absent
    };

    // The whole table, in the order of the saved-state description.
    static std::span<const Entry> table();
    // The entry for a key; ConfigError for a key the game does not keep.
    static const Entry& entry(const std::string& key);

    // The stored integer when it is one and in range; otherwise the absent
    // value (refused values are logged and written back as described above).
    static int readInt(const std::string& key);
    // The same with a range the caller knows (a truck's factory price).
    static int readInt(const std::string& key, Range range);
    // The stored text when it is text and not too long; otherwise "".
    static std::string readText(const std::string& key);
    // A value is stored that the game accepts: a refused one counts as absent.
    static bool has(const std::string& key);
    static bool has(const std::string& key, Range range);

private:
    // The stored value checked against the entry; false when absent or refused.
    static bool checkedInt(const std::string& key, const Entry& e, Range range, int& out);
};

}  // namespace hl
