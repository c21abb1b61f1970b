#pragma once
#include <memory>
#include <string>

namespace hl {

class PrefsStore;

// What a key holds. A reader that expects one kind treats the other as absent.
enum class PrefsKind { Absent, Int, String };

// The game's persistent key-value store: 32-bit integers and strings by key.
// Every write is committed to the store's file before the call returns (a
// killed process loses nothing that was written); reads come from memory.
// A key holds one kind: writing the other kind replaces it, and reading a key
// as the kind it does not hold gives the absent value.
// Before open() the store is in memory only (tests that need no disk).
// Main thread only.
class Prefs {
public:
    // Opens (or creates) the store in the folder; a store that cannot be
    // opened or fails its check is moved aside and a fresh one is started.
    static void open(const std::string& folder);
    // Drops the file (if any) and starts an empty store in memory.
    static void openInMemory();
    // Closes the file; the store goes on empty, in memory.
    static void close();
    // The database file in use, or "" while the store is in memory only.
    static std::string storePath();
    // The folder of the player's data unless the runner is given --data-dir:
    // $XDG_DATA_HOME/haulage, else ~/.local/share/haulage.
    static std::string defaultFolder();

    static int getInt(const std::string& key, int absent = 0);
    static std::string getString(const std::string& key, const std::string& absent = "");
    static bool hasKey(const std::string& key);  // whatever the kind
    static PrefsKind kindOf(const std::string& key);
    static void setInt(const std::string& key, int value);
    static void setString(const std::string& key, const std::string& value);
    static void deleteAll();
    // Folds the store's journal into its file. Writes never wait for this;
    // call it where a frame may run long (scene changes, pause, loading).
    static void checkpoint();
};

}  // namespace hl
