#pragma once
#include <functional>
#include <string>
#include <vector>

namespace hl {

class World;

// The scenes of the game in list order. An entry is a scene file or, for
// tests and tools, a function that builds the scene in code.
class SceneList {
public:
    struct Entry {
        std::string name;
        std::string file;                   // a scene file, or
        std::function<void(World&)> build;  // a builder
    };

    void clear() { entries_.clear(); }
    void addFile(const std::string& name, const std::string& file) { entries_.push_back({name, file, {}}); }
    void addBuilder(const std::string& name, std::function<void(World&)> build) {
        entries_.push_back({name, {}, std::move(build)});
    }
    int size() const { return static_cast<int>(entries_.size()); }
    const Entry& at(int index) const;

    // Reads a scene-list file: {"scenes": ["startup.json", ...]} with paths
    // relative to the list file.
    void loadFile(const std::string& path);

    // Reads and checks a scene file and builds its objects outside any world;
    // the returned step hands them to the world. Installed by the data layer,
    // so a bad file is refused before the old scene goes.
    using Commit = std::function<void(World&)>;
    using FileLoader = std::function<Commit(const std::string& path)>;
    static void setFileLoader(FileLoader loader);
    static const FileLoader& fileLoader();

private:
    std::vector<Entry> entries_;
};

}  // namespace hl
