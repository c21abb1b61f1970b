#include "engine/prefs/Prefs.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "engine/prefs/PrefsStore.h"

namespace hl {
namespace {

// Starts in memory so that code (and tests) that never open a folder still
// have a working store.
std::unique_ptr<PrefsStore>& current() {
    static std::unique_ptr<PrefsStore> store = std::make_unique<PrefsStore>();
    return store;
}

}  // namespace

void Prefs::open(const std::string& folder) {
    // Close the old file first: reopening the same folder must not have two
    // connections at once.
    current().reset();
    current() = PrefsStore::openFolder(folder);
}

void Prefs::openInMemory() { current() = std::make_unique<PrefsStore>(); }

void Prefs::close() { openInMemory(); }

std::string Prefs::storePath() { return current()->path(); }

std::string Prefs::defaultFolder() {
    namespace fs = std::filesystem;
    // Relative values of XDG_DATA_HOME are to be ignored, as the XDG rules say.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return (fs::path(xdg) / "haulage").string();
    const char* home = std::getenv("HOME");
    if (!home || home[0] == '\0') {
        const passwd* user = getpwuid(getuid());
        home = user && user->pw_dir && user->pw_dir[0] ? user->pw_dir : nullptr;
    }
    if (home) return (fs::path(home) / ".local" / "share" / "haulage").string();
    return "haulage";
}

int Prefs::getInt(const std::string& key, int absent) { return current()->getInt(key, absent); }

std::string Prefs::getString(const std::string& key, const std::string& absent) {
    return current()->getString(key, absent);
}

bool Prefs::hasKey(const std::string& key) { return current()->hasKey(key); }

PrefsKind Prefs::kindOf(const std::string& key) { return current()->kindOf(key); }

void Prefs::setInt(const std::string& key, int value) { current()->setInt(key, value); }

void Prefs::setString(const std::string& key, const std::string& value) { current()->setString(key, value); }

void Prefs::deleteAll() { current()->deleteAll(); }

void Prefs::checkpoint() { current()->checkpoint(); }

}  // namespace hl
