/*
 * Rebuilds a scene from its parsed recipe and keeps recipes between loads. The build makes
 * detached objects, then links parents, then sets fields, and wraps the result in a step that
 * gives it to a world. The built objects sit in one shared holder until that step runs. The cache
 * matches a recipe by path and file stamp, and keeps its entries ordered by last use.
 */
#include "engine/data/SceneRecipe.h"

#include <algorithm>
#include <string_view>
#include <system_error>
#include <unordered_map>

#include "engine/core/ConfigError.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/data/Registry.h"

namespace hl {

// Pops from the back because the list is depth first: children go before the parent they hang
// under, an order the vector's own destructor doesn't promise.
BuiltScene::~BuiltScene() {
    while (!objects.empty()) objects.pop_back();
}

SceneList::Commit BuiltScene::handOver(std::shared_ptr<BuiltScene> built) {
    return [built = std::move(built)](World& world) {
        // Copies of the step share one holder, so running any of them a second time ends here.
        if (built->handedOver) throw ConfigError("a built scene can be handed to a world only once");
        built->handedOver = true;
        for (GameObject* t : built->templates) world.markTemplate(*t);
        world.adopt(std::move(built->objects));
        // A moved-from vector need not be empty; clearing it leaves the destructor nothing to
        // free.
        built->objects.clear();
    };
}

namespace {

// The ids of the recipe, to what was built for them this time.
class RecipeRefs : public RefCodec {
public:
    // The keys view the recipe's own strings, so the map is good only while the recipe lives.
    std::unordered_map<std::string_view, hl::Object*> ids;

    hl::Object* resolve(const json& v) override {
        if (!v.is_string()) throw FieldError("a reference is an id string, got " + jsonShort(v));
        auto it = ids.find(std::string_view(v.get_ref<const std::string&>()));
        if (it == ids.end())
            throw FieldError("reference " + jsonShort(v) + " names no object or component of this file");
        return it->second;
    }
    json encode(const hl::Object* o) override {
        // A linear search by address; an object without an id encodes as null.
        for (auto& [id, obj] : ids)
            if (obj == o) return json(std::string(id));
        return json(nullptr);
    }
};

}  // namespace

SceneList::Commit SceneRecipe::build() const {
    // The fields by name once, not once per value: the registry may have
    // been filled again since (a new world registers its types afresh).
    struct Resolved {
        const FieldInfo* field = nullptr;
        const TypeInfo* owner = nullptr;
    };
    // Runs parallel to `keys`, so a field record's key indexes both. A missing field throws before
    // any object is made.
    std::vector<Resolved> resolved(keys.size());
    for (size_t k = 0; k < keys.size(); ++k) {
        resolved[k].field = keys[k].type->field(text(keys[k].name), &resolved[k].owner);
        if (!resolved[k].field)
            throw ConfigError(keys[k].type->name + " has no field " + text(keys[k].name) + " any more");
    }

    auto built = std::make_shared<BuiltScene>();
    built->objects.reserve(objects.size());
    std::vector<hl::Component*> made(components.size(), nullptr);
    RecipeRefs refs;
    refs.ids.reserve(objects.size() / 4);

    for (const Object& r : objects) {
        auto obj = std::make_unique<GameObject>(text(r.name));
        GameObject& o = *obj;
        if (r.tag) o.tag = text(r.tag);
        if (r.flags & kLayer) o.layer = r.layer;
        // Flags 2 switch the object off, 6 switch it on, and 0 leaves the constructor's state.
        if (r.flags & kActiveGiven) o.setActive((r.flags & kActive) != 0);
        if (r.flags & kPosition) o.transform().setLocalPosition(r.position);
        if (r.flags & kRotation) o.transform().setLocalRotation(r.rotation);
        if (r.flags & kScale) o.transform().setLocalScale(r.scale);
        // The object is owned through a unique_ptr, so this address holds when `obj` moves into
        // the list. For a repeated id, emplace keeps the first.
        if (r.id) refs.ids.emplace(text(r.id), &o);
        // Components of all objects lie in one array: firstComponent 5 with 3 components covers 5,
        // 6 and 7.
        for (uint32_t i = r.firstComponent; i < r.firstComponent + r.components; ++i) {
            const Component& rc = components[i];
            const TypeInfo& type = *types[rc.type];
            if (!type.create) throw ConfigError(type.name + " cannot be added to an object any more");
            hl::Component& c = o.attach(type.create());
            if (rc.id) refs.ids.emplace(text(rc.id), &c);
            if (rc.enabled >= 0) c.setEnabled(rc.enabled != 0);
            made[i] = &c;
        }
        if (r.flags & kTemplate) built->templates.push_back(&o);
        built->objects.push_back(std::move(obj));
    }
    // Positions in `built->objects` match those in `objects`, so a parent is found by its index.
    for (size_t i = 0; i < objects.size(); ++i)
        if (objects[i].parent >= 0)
            built->objects[i]->transform().setParent(
                &built->objects[static_cast<size_t>(objects[i].parent)]->transform(), false);
    // Fields wait until every id is registered, so a reference may name something later in the
    // file. A throw here drops the holder and its detached objects.
    for (size_t i = 0; i < components.size(); ++i) {
        const Component& rc = components[i];
        // A component's fields mostly come from its own type: cast once.
        const TypeInfo* lastOwner = nullptr;
        void* target = nullptr;
        for (uint32_t f = rc.firstField; f < rc.firstField + rc.fields; ++f) {
            const Resolved& k = resolved[fields[f].key];
            if (k.owner != lastOwner) {
                lastOwner = k.owner;
                // The setter needs a pointer to the type that declares the field, which may differ
                // from the component's own type; the cast is repeated only when that owner
                // changes.
                target = k.owner->cast(made[i]);
            }
            k.field->set(target, values[fields[f].value], refs);
        }
    }
    return BuiltScene::handOver(std::move(built));
}

size_t SceneRecipe::footprint() const {
    size_t n = objects.capacity() * sizeof(Object) + components.capacity() * sizeof(Component) +
               fields.capacity() * sizeof(Field) + keys.capacity() * sizeof(Key) +
               types.capacity() * sizeof(const TypeInfo*);
    // Strings of up to 15 characters are taken to fit inside the string object; longer ones add
    // their heap buffer and its terminator.
    for (const std::string& s : strings) n += sizeof(std::string) + (s.size() > 15 ? s.capacity() + 1 : 0);
    // Values: the few large ones (a terrain's heights, a road network) are
    // most of it; a dump's length is near enough.
    for (const json& v : values) n += sizeof(json) + (v.is_structured() || v.is_string() ? v.dump().size() : 0);
    return n;
}

SceneRecipeCache& SceneRecipeCache::get() {
    static SceneRecipeCache cache;
    return cache;
}

// Uses the error_code overloads, so a missing file gives false, not an exception. `out` may be
// half filled then.
bool SceneRecipeCache::stampOf(const std::string& path, Stamp& out) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec) || ec) return false;
    out.size = std::filesystem::file_size(path, ec);
    if (ec) return false;
    out.time = std::filesystem::last_write_time(path, ec);
    return !ec;
}

std::shared_ptr<const SceneRecipe> SceneRecipeCache::find(const std::string& path, const Stamp& now) {
    if (!enabled_) return nullptr;
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.path == path; });
    if (it == entries_.end()) return nullptr;
    // A stale entry is dropped at once, so the caller has to read the file and store it anew.
    if (!(now == it->stamp)) {
        entries_.erase(it);
        return nullptr;
    }
    // Moves the hit to the back and keeps the others in order: A, B, C becomes B, C, A when A is
    // found.
    std::rotate(it, it + 1, entries_.end());
    return entries_.back().recipe;
}

void SceneRecipeCache::store(const std::string& path, const Stamp& stamp, std::shared_ptr<const SceneRecipe> recipe) {
    if (!enabled_ || !recipe) return;
    // Removing the path's old entry first means that replacing one of six recipes evicts no other.
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [&](const Entry& x) { return x.path == path; }),
                   entries_.end());
    // The front is the entry unused longest. A caller still holding its shared_ptr keeps that
    // recipe alive.
    if (entries_.size() >= kMaxScenes) entries_.erase(entries_.begin());
    entries_.push_back({path, stamp, std::move(recipe)});
}

}  // namespace hl
