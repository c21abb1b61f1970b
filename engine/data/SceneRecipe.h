#pragma once
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/SceneList.h"
#include "engine/data/JsonText.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace hl {

class GameObject;
struct TypeInfo;

// A scene file as the loader understood it, without its text: every object
// with its pose and components, every field's value (a value the file
// repeats is kept once), the ids references name. Building a scene from it
// does what the loader does with the file, step for step, so the objects
// come out the same; only the reading and the checks are left out, the file
// having passed them already. The play scene weighs some three fifths of its
// text this way, and it is kept between loads (SceneRecipeCache): going back
// to a city builds it again without reading or parsing the file.
struct SceneRecipe {
    enum ObjectFlag : uint8_t {
        kLayer = 1,
        kActiveGiven = 2,
        kActive = 4,
        kTemplate = 8,
        kPosition = 16,
        kRotation = 32,
        kScale = 64,
    };
    // Strings and values are kept once each and named by their position
    // (strings from 1; 0 is none): the play scene's records are tens of
    // thousands.
    struct Object {
        uint32_t name = 0, tag = 0, id = 0;  // tag 0: left as it is
        int32_t layer = 0;
        int32_t parent = -1;  // position in `objects`
        uint32_t firstComponent = 0;
        uint16_t components = 0;
        uint8_t flags = 0;
        Vec3 position;
        Quat rotation;  // as read, before the transform normalises it
        Vec3 scale;
    };
    struct Component {
        uint32_t id = 0;
        uint32_t firstField = 0;
        uint16_t type = 0;  // position in `types`
        uint16_t fields = 0;
        int8_t enabled = -1;  // -1: as the type makes it
    };
    struct Field {
        uint32_t key = 0;    // position in `keys`
        uint32_t value = 0;  // position in `values`
    };
    // A field by its component's type and name, resolved once per build.
    struct Key {
        const TypeInfo* type = nullptr;
        uint32_t name = 0;
    };

    std::vector<Object> objects;  // file order, depth first
    std::vector<Component> components;
    std::vector<Field> fields;
    std::vector<Key> keys;
    std::vector<const TypeInfo*> types;
    std::deque<std::string> strings{std::string()};  // names, tags, ids, field names; [0] none
    std::deque<json> values;

    const std::string& text(uint32_t s) const { return strings[s]; }

    // The objects built again, outside any world, fields set; the returned
    // step hands them over as the loader's does. Throws ConfigError when a
    // type or field it names is no longer registered.
    SceneList::Commit build() const;

    // Roughly what it keeps in memory, in bytes.
    size_t footprint() const;
};

// Built objects not yet handed to a world, and the step that hands them
// over: shared by the loader and the recipe. Dropped unused (a later fault,
// a replaced load) it frees its objects detached, as they were built:
// nothing woke, so nothing needs to be told.
struct BuiltScene {
    std::vector<std::unique_ptr<GameObject>> objects;  // file order, depth first
    std::vector<GameObject*> templates;
    bool handedOver = false;

    ~BuiltScene();
    static SceneList::Commit handOver(std::shared_ptr<BuiltScene> built);
};

// The recipes of the scene files read lately, each with the size and time
// of the file it was read from: a file changed since is read again. A few
// scenes are kept (a game has a handful); the one unused longest goes first.
class SceneRecipeCache {
public:
    static constexpr size_t kMaxScenes = 6;

    static SceneRecipeCache& get();

    // What tells one version of a file from another.
    struct Stamp {
        uintmax_t size = 0;
        std::filesystem::file_time_type time;
        bool operator==(const Stamp&) const = default;
    };
    // False when the file cannot be looked at (the load then says why).
    static bool stampOf(const std::string& path, Stamp& out);

    // The recipe of `path` if the file still has the stamp it was read with.
    std::shared_ptr<const SceneRecipe> find(const std::string& path, const Stamp& now);
    // `stamp` is the file's as it was before it was read.
    void store(const std::string& path, const Stamp& stamp, std::shared_ptr<const SceneRecipe> recipe);
    void clear() { entries_.clear(); }
    size_t size() const { return entries_.size(); }
    // Loads served from a kept recipe since the start.
    uint64_t hits() const { return hits_; }
    void countHit() { ++hits_; }
    // Off: every load reads its file (and nothing is kept).
    void setEnabled(bool on) {
        enabled_ = on;
        if (!on) clear();
    }
    bool enabled() const { return enabled_; }

private:
    struct Entry {
        std::string path;
        Stamp stamp;
        std::shared_ptr<const SceneRecipe> recipe;
    };
    std::vector<Entry> entries_;  // the one used last at the back
    bool enabled_ = true;
    uint64_t hits_ = 0;
};

}  // namespace hl
