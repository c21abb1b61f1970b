/*
 * Finds scene entries by position and fills the list from a JSON file. The file loader sits in one
 * process-wide slot shared by every SceneList, and it is empty until setFileLoader is called.
 */
#include "engine/core/SceneList.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/core/ConfigError.h"
#include "engine/core/RegularFile.h"

namespace hl {
namespace {
SceneList::FileLoader& loaderSlot() {
    static SceneList::FileLoader f;
    return f;
}
}  // namespace

const SceneList::Entry& SceneList::at(int index) const {
    if (index < 0 || index >= size())
        throw ConfigError("scene list position " + std::to_string(index) + " is not in the list of " +
                          std::to_string(size()));
    return entries_[static_cast<size_t>(index)];
}

void SceneList::loadFile(const std::string& path) {
    std::string text = RegularFile::readOrThrow(path, "scene list");
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(text);
    } catch (const std::exception& e) {
        throw ConfigError(path + ": " + e.what());
    }
    // Checked before the old entries are cleared, so a file without the array leaves the list as
    // it was.
    if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array())
        throw ConfigError(path + ": a scene list needs a \"scenes\" array");
    std::filesystem::path base = std::filesystem::path(path).parent_path();
    entries_.clear();
    for (auto& s : j["scenes"]) {
        if (!s.is_string()) throw ConfigError(path + ": scene entries are file names");
        std::string f = s.get<std::string>();
        // For a list at "data/list.json", the entry "levels/one.json" gets the name "one" and the
        // file "data/levels/one.json". An absolute entry replaces the base folder.
        addFile(std::filesystem::path(f).stem().string(), (base / f).string());
    }
}

void SceneList::setFileLoader(FileLoader loader) { loaderSlot() = std::move(loader); }
const SceneList::FileLoader& SceneList::fileLoader() { return loaderSlot(); }

}  // namespace hl
