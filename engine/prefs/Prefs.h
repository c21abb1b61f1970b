#pragma once
#include <memory>
#include <string>

namespace hl {

class PrefsStore;

// The game's persistent key-value store: 32-bit integers and strings by key.
// Every write is on disk before the call returns; reads come from memory.
// Before open() the store is in memory only (tests that need no disk).
class Prefs {
public:
    // Opens (or creates) the store in the folder; a store that cannot be
    // opened or fails its check is moved aside and a fresh one is started.
    static void open(const std::string& folder);
    static void openInMemory();
    static void close();
    // The folder of the player's data: --data-dir, else $XDG_DATA_HOME/haulage,
    // else ~/.local/share/haulage.
    static std::string defaultFolder();

    static int getInt(const std::string& key, int absent = 0);
    static std::string getString(const std::string& key, const std::string& absent = "");
    static bool hasKey(const std::string& key);  // whatever the kind
    static void setInt(const std::string& key, int value);
    static void setString(const std::string& key, const std::string& value);
    static void deleteAll();
};

}  // namespace hl
