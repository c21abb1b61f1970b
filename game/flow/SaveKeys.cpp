#include "game/flow/SaveKeys.h"

#include <set>

#include "engine/core/ConfigError.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"

namespace hl {
namespace {

using Kind = SaveKeys::Kind;
using Entry = SaveKeys::Entry;

// key, kind, {min, max, absent}, family, writeBack, refusedReadsMin
constexpr Entry kTable[] = {
    {"1001", Kind::Int, {0, 1, 0}, false, false, false},        // agreement accepted; presence unlocks the first jobs
    {"Splashads", Kind::Int, {0, 1, 0}, false, true, false},    // splash overlay dealt with in this run
    {"MapSelected", Kind::Int, {0, 3, 2}, false, true, false},  // city point last tapped on the city map
    {"SpawnPoint", Kind::Int, {0, 3, 0}, false, true, false},   // city the truck starts in
    {"ThisTruck", Kind::Int, {0, 3, 3}, false, true, false},    // truck chosen in the garage
    {"LastTruck", Kind::Int, {0, 3, -1}, false, false, false},  // owned truck last driven; absent: none yet
    {"Tutorial", Kind::Int, {0, 1, 1}, false, true, false},     // the tutorial flag
    {"MyMoney", Kind::Int, {0, INT_MAX, 200}, false, true, true},  // the gold purse
    // A truck's remaining price, 0 once owned; the range is the scene's
    // factory price, which the reader passes.
    {"Truck0", Kind::Int, {0, INT_MAX, INT_MAX}, false, true, false},
    {"Truck1", Kind::Int, {0, INT_MAX, INT_MAX}, false, true, false},
    {"Truck2", Kind::Int, {0, INT_MAX, INT_MAX}, false, true, false},
    {"Truck3", Kind::Int, {0, INT_MAX, INT_MAX}, false, true, false},
    {"name", Kind::Text, {0, 64, 0}, false, true, false},          // display name from the sign-in service
    {"FreeMode", Kind::Int, {0, 2, 0}, false, true, false},        // mode last chosen: 2 free drive
    {"Preview", Kind::Int, {0, 1, 0}, false, true, false},         // play the intro camera show
    {"con", Kind::Int, {0, 1, 0}, false, true, false},             // 1 steering wheel, 0 buttons
    {"job", Kind::Int, {0, 1, 0}, true, true, false},              // "job" + key number: 1 unlocks on the job panel
    {"", Kind::Int, {INT_MIN, INT_MAX, 0}, true, false, false},    // the bare key number: presence unlocks the button
    {"xpPoints", Kind::Int, {0, INT_MAX, 0}, false, true, false},  // total experience
    {"curLvl", Kind::Int, {0, 15, 0}, false, true, false},         // the player's level
    {"DropCount", Kind::Int, {0, INT_MAX, 0}, false, true, false},
    {"DropCountCity", Kind::Int, {0, INT_MAX, 0}, false, true, false},
    {"SecuredDrop", Kind::Int, {0, INT_MAX, 0}, false, true, false},  // damage-free deliveries towards the achievement
    {"Secured", Kind::Int, {0, 1, 0}, false, true, false},            // the achievement was reported
    {"btnindex", Kind::Int, {INT_MIN, INT_MAX, 0}, false, true, false},  // reward case last requested
};

// A key number as the unlock keys write it: a whole number, or the shortest
// decimal of a mission button's float key.
bool isKeyNumber(const std::string& s, size_t from) {
    size_t i = from;
    if (i < s.size() && s[i] == '-') ++i;
    bool digits = false, point = false;
    for (; i < s.size(); ++i) {
        if (s[i] >= '0' && s[i] <= '9') {
            digits = true;
        } else if (s[i] == '.' && !point && digits) {
            point = true;
        } else {
            return false;
        }
    }
    return digits && s.back() != '.';
}

// Reading a key as the kind it does not hold gives the absent value, so the
// stored kind shows by asking for text with a default no save ever holds.
const std::string kNoText = std::string("\x01no text\x01", 9);
bool storedAsText(const std::string& key) { return Prefs::getString(key, kNoText) != kNoText; }

bool hasControlCharacter(const std::string& s) {
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7f) return true;
    return false;
}

// A line per refused value; keys that cannot be written back would repeat
// it at every read, so those say it once per run.
void refuse(const std::string& key, const Entry& e, const std::string& why, const std::string& instead) {
    static std::set<std::string> saidOnce;
    if (!e.writeBack && !saidOnce.insert(key).second) return;
    Log::write("save: \"" + key + "\" " + why + "; read as " + instead + (e.writeBack ? ", written back" : ""));
}

}  // namespace

std::span<const Entry> SaveKeys::table() { return kTable; }

const Entry& SaveKeys::entry(const std::string& key) {
    for (const Entry& e : kTable)
        if (!e.family && key == e.key) return e;
    for (const Entry& e : kTable) {
        if (!e.family) continue;
        const std::string prefix = e.key;
        if (key.compare(0, prefix.size(), prefix) == 0 && key.size() > prefix.size() && isKeyNumber(key, prefix.size()))
            return e;
    }
    throw ConfigError("\"" + key + "\" is no key the game saves");
}

bool SaveKeys::checkedInt(const std::string& key, const Entry& e, Range range, int& out) {
    if (e.kind != Kind::Int) throw ConfigError("\"" + key + "\" holds text, not a number");
    out = range.absent;
    if (!Prefs::hasKey(key)) return false;
    const int fallback = e.refusedReadsMin ? range.min : range.absent;
    std::string why;
    if (storedAsText(key)) {
        why = "holds text, not a whole number";
    } else {
        const int v = Prefs::getInt(key);
        if (range.endsOnly ? v == range.min || v == range.max : v >= range.min && v <= range.max) {
            out = v;
            return true;
        }
        why = "= " + std::to_string(v) + " is not " + std::to_string(range.min) + (range.endsOnly ? " or " : " to ") +
              std::to_string(range.max);
    }
    refuse(key, e, why, std::to_string(fallback));
    if (e.writeBack) Prefs::setInt(key, fallback);
    out = fallback;
    // A purse that reads as its floor is a value the game now holds; any
    // other refused value is as good as absent.
    return e.refusedReadsMin;
}

int SaveKeys::readInt(const std::string& key) { return readInt(key, entry(key).range); }

int SaveKeys::readInt(const std::string& key, Range range) {
    int v = 0;
    checkedInt(key, entry(key), range, v);
    return v;
}

bool SaveKeys::has(const std::string& key) { return has(key, entry(key).range); }

bool SaveKeys::has(const std::string& key, Range range) {
    const Entry& e = entry(key);
    if (e.kind == Kind::Text) {
        readText(key);
        return Prefs::hasKey(key);
    }
    int v = 0;
    return checkedInt(key, e, range, v);
}

std::string SaveKeys::readText(const std::string& key) {
    const Entry& e = entry(key);
    if (e.kind != Kind::Text) throw ConfigError("\"" + key + "\" holds a number, not text");
    if (!Prefs::hasKey(key)) return {};
    std::string why;
    if (!storedAsText(key)) {
        why = "holds a number, not text";
    } else {
        std::string v = Prefs::getString(key);
        if (v.size() <= static_cast<size_t>(e.range.max) && !hasControlCharacter(v)) return v;
        why = v.size() > static_cast<size_t>(e.range.max) ? "is longer than " + std::to_string(e.range.max) + " bytes"
                                                          : "holds a control character";
    }
    refuse(key, e, why, "\"\"");
    if (e.writeBack) Prefs::setString(key, "");
    return {};
}

}  // namespace hl
