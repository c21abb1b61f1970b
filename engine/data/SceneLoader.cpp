/*
 * Builds game objects and components from a scene's JSON text and records, alongside, a recipe
 * from which the scene can be built again without it. The first pass creates objects and
 * components, registers their ids and stores field values in the recipe; the second links "parent"
 * ids, sets the fields from the recipe and checks limits. The split lets a reference name
 * something that comes later in the file. Any fault ends the load with a ConfigError that names
 * the file and, where known, the object, component and field. Loading by path first tries a cache
 * of recipes.
 */
#include "engine/data/SceneLoader.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/RegularFile.h"
#include "engine/core/World.h"
#include "engine/data/JsonText.h"
#include "engine/data/Registry.h"
#include "engine/data/SceneRecipe.h"

namespace hl {
namespace {

// Where in the file a fault is: the object, the component, the field.
struct Where {
    std::string object;     // `object "id" (Name)` or `object objects[2] (Name)`
    std::string component;  // `component Counter "c1"` or `component Counter (components[0])`
    std::string field;

    // Empty parts drop out with their separators: an object and a field give `object "d1" (Door),
    // field layer`. A fault of the whole file gives "", which fail() leaves out of its message.
    std::string text() const {
        std::string s = object;
        if (!component.empty()) s += (s.empty() ? "" : ", ") + component;
        if (!field.empty()) s += (s.empty() ? "" : ", ") + std::string("field ") + field;
        return s;
    }
};

// What the second pass needs to know of one object. Node i, built_->objects[i] and
// recipe_->objects[i] describe the same object, and resolveParents() relies on that.
struct Node {
    // Not owned here: the object belongs to BuiltScene.
    GameObject* object = nullptr;
    bool hasParent = false;  // the file gives "parent"
    // Kept as finished text, because the JSON entry it was taken from may be gone when the second
    // pass reports a fault.
    std::string where;
    std::string parentId;                // from "parent"
    GameObject* nestedParent = nullptr;  // from being listed under "children"
    struct Comp {
        hl::Component* component = nullptr;
        const TypeInfo* type = nullptr;
        uint32_t recipe = 0;                  // its entry in the recipe, which holds its fields
        std::vector<const FieldInfo*> given;  // the fields it set
        std::string where;
    };
    std::vector<Comp> components;
};

// Resolves the ids of this file: object ids to the object, component ids to
// the component. Nothing outside the file is reachable by id.
class FileRefs : public RefCodec {
public:
    // registerId() fills both maps together. Objects and components share one set of ids, so a
    // component cannot reuse an object's id.
    std::unordered_map<std::string, Object*> ids;
    std::unordered_map<const Object*, std::string> back;

    Object* resolve(const json& v) override {
        if (!v.is_string()) throw FieldError("a reference is an id string, got " + jsonShort(v));
        auto it = ids.find(v.get<std::string>());
        if (it == ids.end())
            throw FieldError("reference " + jsonShort(v) + " names no object or component of this file");
        return it->second;
    }
    // An object without an id in this file, or a null pointer, is written as null.
    json encode(const Object* o) override {
        auto it = back.find(o);
        return it == back.end() ? json(nullptr) : json(it->second);
    }
};

// Reads one scene. nodes_ and refs_ hold raw pointers into the objects of built_, so restart()
// must reset them together.
class Loader {
public:
    Loader(std::string file) : file_(std::move(file)) { restart(); }

    // What was read, for building the scene again without its file; set
    // once load() has returned.
    std::shared_ptr<const SceneRecipe> recipe() const { return recipe_; }

    // `release`, when given, is the caller's own copy of `text`: it is let
    // go of as soon as every object is built, before the fields are set.
    SceneList::Commit load(const std::string& text, std::string* release = nullptr) {
        // The measuring stops one past the limit it is given, which is just enough for this
        // comparison to tell "too deep" from "at the limit".
        if (jsonTextDepth(text, SceneLoader::kMaxFileDepth) > SceneLoader::kMaxFileDepth)
            fail({}, "nests deeper than " + std::to_string(SceneLoader::kMaxFileDepth) +
                         " levels (objects nest at most " + std::to_string(SceneLoader::kMaxChildDepth) +
                         " levels under \"children\", values " + std::to_string(SceneLoader::kMaxValueDepth) + ")");
        // A file of the usual shape is parsed an object at a time: the whole
        // tree of a large scene at once weighs some ten times its text. A
        // file of any other shape, or with a fault in its text, goes through
        // the whole parser, which names the fault; a fault in what the text
        // says is reported as found, once the text is known to be sound.
        std::vector<std::string_view> entries;
        if (jsonListEntries(text, "objects", entries)) {
            // finish() runs outside the try block, so an error from the second pass reaches the
            // caller directly and never sets off a second parse.
            bool built = false;
            try {
                buildEntries(entries);
                built = true;
            } catch (const json::exception&) {
            } catch (const ConfigError&) {
                // The text is sound as a whole, so the fault found in an entry is the real one. If
                // it is not, a syntax error may lie further down, and the whole parser below
                // reports that instead.
                if (json::accept(text)) throw;
            }
            // Every entry parsed, so the text is sound: a fault from here on
            // is in what it says, and the text itself is no longer needed.
            if (built) {
                // Swapping with an empty container gives the memory back, which clear() need not
                // do. The views go first because they point into the text.
                std::vector<std::string_view>().swap(entries);
                // In loadFile() `release` points to the very string `text` refers to, so neither
                // may be read from here on. Field values are already copied into the recipe.
                if (release) std::string().swap(*release);
                return finish();
            }
            // Drops the objects and ids of the abandoned attempt; without this the second attempt
            // would report its own ids as duplicates.
            restart();
        }
        json root;
        try {
            root = json::parse(text);
        } catch (const json::exception& e) {
            // Not only syntax: a number too large for a double is refused
            // by the parser with an error of its own kind.
            fail({}, std::string("not valid JSON: ") + e.what());
        }
        if (!root.is_object()) fail({}, "a scene file is an object with an \"objects\" list");
        for (auto it = root.begin(); it != root.end(); ++it)
            if (it.key() != "objects") fail({}, "unknown key \"" + it.key() + "\" (a scene file has \"objects\")");
        if (!root.contains("objects")) fail({}, "a scene file needs an \"objects\" list");
        const json& objects = root["objects"];
        if (!objects.is_array()) fail({}, "\"objects\" is a list, got " + jsonShort(objects));

        // Depth 0 is a top-level object. The path has the same form as in buildEntries(), so
        // messages do not depend on which way the file was parsed.
        for (size_t i = 0; i < objects.size(); ++i)
            buildObject(objects[i], "objects[" + std::to_string(i) + "]", nullptr, 0);
        return finish();
    }

private:
    // Starts a new BuiltScene and recipe instead of emptying the old ones, and clears each table
    // that holds pointers or indices into them.
    void restart() {
        built_ = std::make_shared<BuiltScene>();
        nodes_.clear();
        refs_.ids.clear();
        refs_.back.clear();
        recipe_ = std::make_shared<SceneRecipe>();
        strings_.clear();
        values_.clear();
        keys_.clear();
        types_.clear();
    }

    // Each entry's values go into the recipe as they are read (a value the
    // file repeats once), so the parsed entry can go at once.
    void buildEntries(const std::vector<std::string_view>& entries) {
        // Only one parsed entry is alive at a time. Whatever the second pass needs from it must be
        // in the recipe or in its Node before the loop moves on.
        for (size_t i = 0; i < entries.size(); ++i) {
            const json spec = json::parse(entries[i].begin(), entries[i].end());
            buildObject(spec, "objects[" + std::to_string(i) + "]", nullptr, 0);
        }
    }

    // Gives equal strings one index. The map is offered the index the next string would get: if
    // "Door" is new and three strings are stored, it gets 3, and a later "Door" gets 3 again
    // without a push.
    uint32_t intern(const std::string& s) {
        auto [it, fresh] = strings_.try_emplace(s, static_cast<uint32_t>(recipe_->strings.size()));
        if (fresh) recipe_->strings.push_back(s);
        return it->second;
    }

    uint16_t internType(const TypeInfo* type) {
        auto [it, fresh] = types_.try_emplace(type, static_cast<uint16_t>(recipe_->types.size()));
        if (fresh) {
            // Indices are 16 bits wide. Refusing once 65535 types are stored makes 65534 the
            // highest index in use, so the cast above never wraps for a type that is kept.
            if (recipe_->types.size() >= UINT16_MAX) fail({}, "names more component types than a scene may");
            recipe_->types.push_back(type);
        }
        return it->second;
    }

    // Scalars are shared by kind and bits, not by json's equality, which
    // takes 1 and 1.0 for one value: a field may read them differently.
    uint32_t internValue(const json& v) {
        // The leading letter keeps kinds apart: true has the key "t" and the string "t" has "st".
        // For numbers the raw bytes follow the letter.
        std::string key;
        switch (v.type()) {
            case json::value_t::null:
                key = "n";
                break;
            case json::value_t::boolean:
                key = v.get<bool>() ? "t" : "f";
                break;
            case json::value_t::number_integer: {
                const auto x = v.get<json::number_integer_t>();
                key.assign("i").append(reinterpret_cast<const char*>(&x), sizeof x);
                break;
            }
            case json::value_t::number_unsigned: {
                const auto x = v.get<json::number_unsigned_t>();
                key.assign("u").append(reinterpret_cast<const char*>(&x), sizeof x);
                break;
            }
            case json::value_t::number_float: {
                // Comparing bits keeps 0.0 and -0.0 as two values, though they compare equal as
                // numbers.
                const auto x = v.get<json::number_float_t>();
                key.assign("d").append(reinterpret_cast<const char*>(&x), sizeof x);
                break;
            }
            case json::value_t::string:
                key = "s" + v.get_ref<const std::string&>();
                break;
            default:
                // Lists and records are few and mostly large: kept as they are.
                recipe_->values.push_back(v);
                // The value is already pushed, so its index is the size less one. In the shared
                // path below the index is taken before the push.
                return static_cast<uint32_t>(recipe_->values.size() - 1);
        }
        auto [it, fresh] = values_.try_emplace(std::move(key), static_cast<uint32_t>(recipe_->values.size()));
        if (fresh) recipe_->values.push_back(v);
        return it->second;
    }

    // The type is part of the key, so a field name used by two component types gets two entries
    // that share one string. Whether the type has such a field is not checked until setFields().
    uint32_t internKey(const TypeInfo* type, const std::string& name) {
        auto [it, fresh] = keys_.try_emplace({type, name}, static_cast<uint32_t>(recipe_->keys.size()));
        if (fresh) recipe_->keys.push_back({type, intern(name)});
        return it->second;
    }

    // The order matters: fields are set once all ids and parents are in place, and limits are
    // judged once all fields hold their final values.
    SceneList::Commit finish() {
        resolveParents();
        setFields();
        checkLimits();

        // The recipe can outlive the loader in the cache, so the spare room left by growing is
        // given back.
        recipe_->objects.shrink_to_fit();
        recipe_->components.shrink_to_fit();
        recipe_->fields.shrink_to_fit();
        recipe_->keys.shrink_to_fit();
        // These tables only find repeats while reading; the recipe itself refers to its entries by
        // index and does not need them.
        strings_.clear();
        values_.clear();
        keys_.clear();
        types_.clear();
        return BuiltScene::handOver(built_);
    }

    // Builds messages such as `level.json: object "d1" (Door), field layer: ...`. The place and
    // its colon are missing when the whole file is at fault.
    [[noreturn]] void fail(const Where& w, const std::string& what) const {
        std::string place = w.text();
        throw ConfigError(file_ + ": " + (place.empty() ? "" : place + ": ") + what);
    }

    // Runs before buildObject() has checked the entry, so it must cope with any JSON, and it looks
    // for a key before using [] because a const json may not be indexed by a missing one. With
    // only the id "d1" the label is `object "d1" (d1)`; with neither id nor name it is `object
    // objects[2] (GameObject)`.
    static std::string objectLabel(const json& spec, const std::string& path) {
        // The name the object would get: its own, else its id.
        std::string id = spec.is_object() && spec.contains("id") && spec["id"].is_string()
                             ? spec["id"].get<std::string>()
                             : std::string();
        std::string name = id.empty() ? "GameObject" : id;
        if (spec.is_object() && spec.contains("name") && spec["name"].is_string())
            name = spec["name"].get<std::string>();
        if (!id.empty()) return "object \"" + id + "\" (" + name + ")";
        return "object " + path + " (" + name + ")";
    }

    void registerId(const std::string& id, Object* o, const Where& w) {
        if (id.empty()) fail(w, "an id is a non-empty string");
        // emplace leaves the first owner of the id in place and reports false for the second,
        // which ends the load.
        if (!refs_.ids.emplace(id, o).second) fail(w, "duplicate id \"" + id + "\"");
        refs_.back.emplace(o, id);
    }

    // Codec and JSON errors alike carry no place of their own, so they are caught here and thrown
    // again as a ConfigError with the place in front.
    template <class T>
    T readValue(const json& v, const Where& w) {
        T out{};
        try {
            Codec<T>::read(v, out, refs_);
        } catch (const std::exception& e) {
            fail(w, e.what());
        }
        return out;
    }

    // Creates one object with its components, then its "children" by recursion. References in
    // component fields and "parent" ids are only noted here, as the ids they name may not be
    // registered yet.
    void buildObject(const json& spec, const std::string& path, GameObject* nestedParent, size_t depth) {
        Where w{objectLabel(spec, path), {}, {}};
        // Checked on entry, before the children are visited, so this bounds the recursion too. A
        // top-level object has depth 0, which leaves kMaxChildDepth levels below it.
        if (depth > SceneLoader::kMaxChildDepth)
            fail(w, "nested deeper than " + std::to_string(SceneLoader::kMaxChildDepth) + " levels under \"children\"");
        if (!spec.is_object()) fail(w, "an object entry is a JSON object, got " + jsonShort(spec));
        static const std::unordered_set<std::string> keys = {
            "id", "name", "tag", "layer", "active", "parent", "template", "transform", "components", "children"};
        for (auto it = spec.begin(); it != spec.end(); ++it)
            if (!keys.count(it.key())) fail({w.object, {}, it.key()}, "unknown key");

        // Until it is moved into built_->objects, the unique_ptr owns the object and a failure on
        // the way destroys it. The move does not change the object's address, so `o` stays usable
        // afterwards.
        auto obj = std::make_unique<GameObject>();
        GameObject& o = *obj;
        SceneRecipe::Object rec;
        std::string id;
        // Read before the name, which falls back to the id.
        if (spec.contains("id")) id = readValue<std::string>(spec["id"], {w.object, {}, "id"});
        o.name = spec.contains("name") ? readValue<std::string>(spec["name"], {w.object, {}, "name"})
                                       : (id.empty() ? std::string("GameObject") : id);
        rec.name = intern(o.name);
        if (spec.contains("tag")) {
            o.tag = readValue<std::string>(spec["tag"], {w.object, {}, "tag"});
            rec.tag = intern(o.tag);
        }
        if (spec.contains("layer")) {
            o.layer = readValue<int>(spec["layer"], {w.object, {}, "layer"});
            rec.layer = o.layer;
            // The flag records that the file gave a layer, so that a given value can be told from
            // an absent one when building from the recipe.
            rec.flags |= SceneRecipe::kLayer;
        }
        if (spec.contains("active")) {
            const bool active = readValue<bool>(spec["active"], {w.object, {}, "active"});
            o.setActive(active);
            // Two flags for three cases: no "active" sets neither, false sets kActiveGiven alone,
            // true sets both.
            rec.flags |= SceneRecipe::kActiveGiven | (active ? SceneRecipe::kActive : 0);
        }
        bool isTemplate = spec.contains("template") && readValue<bool>(spec["template"], {w.object, {}, "template"});
        if (isTemplate) rec.flags |= SceneRecipe::kTemplate;

        if (spec.contains("transform")) {
            const json& t = spec["transform"];
            if (!t.is_object()) fail({w.object, {}, "transform"}, "expected an object, got " + jsonShort(t));
            for (auto it = t.begin(); it != t.end(); ++it) {
                // Names the key inside the transform, so a bad value is reported as "field
                // transform.position".
                Where fw{w.object, {}, "transform." + it.key()};
                if (it.key() == "position") {
                    rec.position = readValue<Vec3>(it.value(), fw);
                    rec.flags |= SceneRecipe::kPosition;
                    o.transform().setLocalPosition(rec.position);
                } else if (it.key() == "rotation") {
                    rec.rotation = readValue<Quat>(it.value(), fw);
                    rec.flags |= SceneRecipe::kRotation;
                    o.transform().setLocalRotation(rec.rotation);
                } else if (it.key() == "scale") {
                    rec.scale = readValue<Vec3>(it.value(), fw);
                    rec.flags |= SceneRecipe::kScale;
                    o.transform().setLocalScale(rec.scale);
                } else
                    fail(fw, "unknown key (a transform has position, rotation and scale)");
            }
        }

        Node node;
        node.object = &o;
        node.hasParent = spec.contains("parent");
        node.where = w.object;
        node.nestedParent = nestedParent;
        if (spec.contains("parent")) {
            Where pw{w.object, {}, "parent"};
            // Both ways of naming a parent would compete, so the file may use only one for an
            // object.
            if (nestedParent) fail(pw, "an object listed under \"children\" already has its parent");
            node.parentId = readValue<std::string>(spec["parent"], pw);
        }
        if (spec.contains("id")) {
            // Every "id" the file gives passes through here, and an empty one is refused, although
            // the name above treated it like a missing id.
            registerId(id, &o, {w.object, {}, "id"});
            rec.id = intern(id);
        }

        // An object's components are one unbroken run in the recipe, given by start and count.
        // That holds because the children, which add components of their own, are built only after
        // this object's run is complete.
        rec.firstComponent = static_cast<uint32_t>(recipe_->components.size());
        if (spec.contains("components")) {
            const json& comps = spec["components"];
            if (!comps.is_array()) fail({w.object, {}, "components"}, "expected a list, got " + jsonShort(comps));
            for (size_t i = 0; i < comps.size(); ++i) node.components.push_back(buildComponent(o, comps[i], i, w));
        }

        // The count is stored in 16 bits, so it is checked before the cast could cut it.
        if (recipe_->components.size() - rec.firstComponent > UINT16_MAX)
            fail({w.object, {}, "components"}, "more components than an object may carry");
        rec.components = static_cast<uint16_t>(recipe_->components.size() - rec.firstComponent);
        // The three lists grow together, which keeps their indices equal. It happens before the
        // children are built, so a parent listed with "children" comes before them.
        built_->objects.push_back(std::move(obj));
        if (isTemplate) built_->templates.push_back(&o);
        nodes_.push_back(std::move(node));
        recipe_->objects.push_back(rec);

        if (spec.contains("children")) {
            const json& kids = spec["children"];
            if (!kids.is_array()) fail({w.object, {}, "children"}, "expected a list, got " + jsonShort(kids));
            // The children get the GameObject's address, not the Node's: nodes_ may reallocate as
            // they are added, while the object stays where it is.
            for (size_t i = 0; i < kids.size(); ++i)
                buildObject(kids[i], path + ".children[" + std::to_string(i) + "]", &o, depth + 1);
        }
    }

    // Attaches the component at once but only records its fields, which setFields() applies later.
    // The Comp it returns leads back to the recipe entry by index, since recipe_->components may
    // reallocate.
    Node::Comp buildComponent(GameObject& o, const json& spec, size_t index, const Where& w) {
        std::string at = "(components[" + std::to_string(index) + "])";
        // The position is all that is known at first. Once the type and id are read the label
        // becomes more telling, such as `component Counter "c1"`.
        Where cw{w.object, "component " + at, {}};
        if (!spec.is_object()) fail(cw, "a component entry is a JSON object, got " + jsonShort(spec));
        if (!spec.contains("type") || !spec["type"].is_string())
            fail({cw.object, cw.component, "type"}, "a component needs its \"type\" name");
        std::string type = spec["type"].get<std::string>();
        std::string cid;
        if (spec.contains("id") && spec["id"].is_string()) cid = spec["id"].get<std::string>();
        cw.component = "component " + type + " " + (cid.empty() ? at : "\"" + cid + "\"");
        for (auto it = spec.begin(); it != spec.end(); ++it)
            if (it.key() != "type" && it.key() != "id" && it.key() != "enabled" && it.key() != "fields")
                fail({cw.object, cw.component, it.key()}, "unknown key (a component has type, id, enabled, fields)");

        const TypeInfo* info = Registry::get().find(type);
        if (!info)
            fail({cw.object, cw.component, "type"},
                 "unknown type \"" + type + "\" (" + SceneLoader::typeRegistrationHint() + ")");
        if (!info->isComponent) fail({cw.object, cw.component, "type"}, type + " is a record, not a component");
        // addComponent() sets `create` only for types that are default constructible and not
        // abstract. An abstract base can thus be registered for its fields but not placed in a
        // scene.
        if (!info->create) fail({cw.object, cw.component, "type"}, type + " cannot be added to an object");

        // From here the object holds the component, and `c` is only a reference for the rest of
        // the setup.
        Component& c = o.attach(info->create());
        SceneRecipe::Component rec;
        rec.type = internType(info);
        if (spec.contains("id")) {
            const std::string id = readValue<std::string>(spec["id"], {cw.object, cw.component, "id"});
            registerId(id, &c, {cw.object, cw.component, "id"});
            rec.id = intern(id);
        }
        if (spec.contains("enabled")) {
            const bool enabled = readValue<bool>(spec["enabled"], {cw.object, cw.component, "enabled"});
            c.setEnabled(enabled);
            rec.enabled = enabled ? 1 : 0;
        }
        // As with components, the fields form one unbroken run, so a start and a count are enough
        // to find them again.
        rec.firstField = static_cast<uint32_t>(recipe_->fields.size());
        if (spec.contains("fields")) {
            const json& fields = spec["fields"];
            if (!fields.is_object())
                fail({cw.object, cw.component, "fields"}, "expected an object, got " + jsonShort(fields));
            // Guards the 16-bit count below. Names are not yet compared with the type's fields at
            // this point.
            if (fields.size() > UINT16_MAX)
                fail({cw.object, cw.component, "fields"}, "sets more fields than a type has");
            for (auto it = fields.begin(); it != fields.end(); ++it)
                recipe_->fields.push_back({internKey(info, it.key()), internValue(it.value())});
        }
        rec.fields = static_cast<uint16_t>(recipe_->fields.size() - rec.firstField);
        Node::Comp out;
        out.component = &c;
        out.type = info;
        // Taken before the push, so it is the index the new entry is about to get.
        out.recipe = static_cast<uint32_t>(recipe_->components.size());
        out.where = cw.component;
        recipe_->components.push_back(rec);
        return out;
    }

    // Links every object to its parent, copies the links into the recipe as indices, and then
    // measures the finished tree.
    void resolveParents() {
        for (Node& n : nodes_) {
            GameObject* parent = n.nestedParent;
            if (n.hasParent) {
                Where pw{n.where, {}, "parent"};
                auto it = refs_.ids.find(n.parentId);
                if (it == refs_.ids.end()) fail(pw, "no object of this file has the id \"" + n.parentId + "\"");
                // refs_.ids also holds components, so the id may exist and still not name
                // something that can be a parent.
                parent = dynamic_cast<GameObject*>(it->second);
                if (!parent) fail(pw, "\"" + n.parentId + "\" is a component, not an object");
                size_t depth = 0;
                // Walks up from the new parent; meeting this object means the link would close a
                // loop. If "a" was hung under "b" and "b" now names "a", the walk goes a, b and
                // stops there. An object naming itself is caught at the first step.
                for (Transform* t = &parent->transform(); t; t = t->parent()) {
                    if (t == &n.object->transform())
                        fail(pw, "\"" + n.parentId + "\" hangs under this object (a loop)");
                    // Chains only grow from here: one too deep already is refused now.
                    if (++depth > SceneLoader::kMaxChildDepth)
                        fail(pw, "hangs deeper than " + std::to_string(SceneLoader::kMaxChildDepth) + " levels");
                }
            }
            if (parent) n.object->transform().setParent(&parent->transform(), false);
        }
        // The recipe stores parents as indices, so each object's position in nodes_ is looked up
        // by its address. Objects without a parent keep the recipe's default.
        std::unordered_map<const GameObject*, int32_t> index;
        index.reserve(nodes_.size());
        for (size_t i = 0; i < nodes_.size(); ++i) index.emplace(nodes_[i].object, static_cast<int32_t>(i));
        for (size_t i = 0; i < nodes_.size(); ++i)
            if (GameObject* p = nodes_[i].object->parent()) recipe_->objects[i].parent = index.at(p);
        // "parent" ids can chain objects as deep as "children" can, so the
        // bound holds for the tree as built, whichever way it was written.
        for (Node& n : nodes_) {
            // Needed besides the check while linking, which sees only the links made so far: "a"
            // may be hung under a parentless "b" and pass, and become too deep when "b" is itself
            // hung under a long chain later.
            size_t depth = 0;
            for (Transform* t = n.object->transform().parent(); t; t = t->parent())
                if (++depth > SceneLoader::kMaxChildDepth)
                    fail({n.where, {}, n.hasParent ? "parent" : ""},
                         "hangs deeper than " + std::to_string(SceneLoader::kMaxChildDepth) + " levels");
        }
    }

    // Reads names and values from the recipe, because the parsed entries may no longer exist. Here
    // a field name is first compared with the component's type, bases included.
    void setFields() {
        for (Node& n : nodes_)
            for (Node::Comp& c : n.components) {
                const SceneRecipe::Component& rc = recipe_->components[c.recipe];
                for (uint32_t i = rc.firstField; i < rc.firstField + rc.fields; ++i) {
                    const SceneRecipe::Field& field = recipe_->fields[i];
                    const std::string& name = recipe_->text(recipe_->keys[field.key].name);
                    const json& value = recipe_->values[field.value];
                    Where fw{n.where, c.where, name};
                    const TypeInfo* owner = nullptr;
                    const FieldInfo* f = c.type->field(name, &owner);
                    if (!f) fail(fw, "unknown field (" + c.type->name + " has no field " + name + ")");
                    // Measured before the setter sees the value, since reading or copying a nested
                    // value may recurse once per level.
                    if (jsonDepth(value, SceneLoader::kMaxValueDepth) > SceneLoader::kMaxValueDepth)
                        fail(fw,
                             "the value nests deeper than " + std::to_string(SceneLoader::kMaxValueDepth) + " levels");
                    try {
                        // `owner` is the type that declared the field, and its cast yields the
                        // address the setter expects. A property's limits are judged inside this
                        // call; those of a plain field wait for checkLimits().
                        f->set(owner->cast(c.component), value, refs_);
                    } catch (const std::exception& e) {
                        fail(fw, e.what());
                    }
                    // Remembered so that checkLimits() can tell a value from the file from one
                    // left at its default.
                    c.given.push_back(f);
                }
            }
    }

    // What the values may be, once every field is read (an index may point
    // into a list that comes later in the file): the limits the fields
    // declare, references the game needs, transforms the physics and the
    // renderer can take, and names the scripts and the autopilot reach
    // controls by.
    void checkLimits() {
        // A world of a few kilometres; a scale past these is a typo that
        // would turn a collider into a plane or a point.
        constexpr float kMaxPosition = 1e6f, kMinScale = 1e-4f, kMaxScale = 1e5f;
        // The first object seen under each control name, kept so that a clash can name both. The
        // pointers hold because nodes_ no longer grows.
        std::unordered_map<std::string, const Node*> controls;
        for (const Node& n : nodes_) {
            const Transform& t = n.object->transform();
            const Vec3 p = t.localPosition(), sc = t.localScale();
            // Written as "not within" instead of "greater than", because NaN fails every
            // comparison and is refused this way together with infinity.
            for (float x : {p.x, p.y, p.z})
                if (!(std::fabs(x) <= kMaxPosition))
                    fail({n.where, {}, "transform.position"},
                         jsonShort(x) + " is outside -" + jsonShort(kMaxPosition) + " to " + jsonShort(kMaxPosition));
            // Judges each object's own scale, not the product with its parents' scales. Zero is
            // refused on any axis, while -2 passes, as only the size counts.
            for (float x : {sc.x, sc.y, sc.z})
                if (!(std::fabs(x) >= kMinScale && std::fabs(x) <= kMaxScale))
                    fail({n.where, {}, "transform.scale"}, jsonShort(x) + " is outside " + jsonShort(kMinScale) +
                                                               " to " + jsonShort(kMaxScale) + " (either sign)");

            bool control = false;
            for (const Node::Comp& c : n.components) {
                // One component of such a type is enough to make the whole object a control.
                control = control || c.type->foundByName;
                for (const FieldInfo* f : c.type->allFields()) {
                    const bool inFile = std::any_of(c.given.begin(), c.given.end(),
                                                    [f](const FieldInfo* g) { return g->name == f->name; });
                    // A field the file leaves out is judged only when it is required. Any other
                    // default is accepted as it is, even if it would break the field's own limits.
                    if (f->rules.empty() || (!inFile && !f->required)) continue;
                    const TypeInfo* owner = nullptr;
                    c.type->field(f->name, &owner);
                    if (std::string why = f->check(owner->cast(c.component)); !why.empty())
                        fail({n.where, c.where, f->name}, inFile ? why : why + " (the file leaves it out)");
                }
            }
            // Only controls need a name of their own; other objects may share one, even with a
            // control.
            if (!control) continue;
            auto [it, fresh] = controls.emplace(n.object->name, &n);
            if (!fresh)
                fail({n.where, {}, "name"}, "\"" + n.object->name + "\" is also the name of " + it->second->where +
                                                ": a control is found by its name, so it must be the only one");
        }
    }

    // The standard library has no hash for a pair, so the two parts are hashed and combined. Equal
    // hashes do no harm, since the map still compares the whole pair.
    struct KeyHash {
        size_t operator()(const std::pair<const TypeInfo*, std::string>& k) const {
            return std::hash<std::string>()(k.second) ^ std::hash<const void*>()(k.first);
        }
    };

    std::string file_;
    // Owns the objects from the moment buildObject() finishes with them, so a load that fails
    // destroys them with the loader.
    std::shared_ptr<BuiltScene> built_;
    std::vector<Node> nodes_;
    FileRefs refs_;
    std::shared_ptr<SceneRecipe> recipe_;
    // While reading: what the recipe holds already, to share it.
    std::unordered_map<std::string, uint32_t> strings_;
    // Keyed by the kind letter and bits that internValue() puts together; lists and records never
    // enter it.
    std::unordered_map<std::string, uint32_t> values_;
    std::unordered_map<const TypeInfo*, uint16_t> types_;
    std::unordered_map<std::pair<const TypeInfo*, std::string>, uint32_t, KeyHash> keys_;
};

}  // namespace

// `fileName` only appears in messages. Nothing is read from disk and the recipe cache is not
// involved.
SceneList::Commit SceneLoader::loadText(const std::string& text, const std::string& fileName) {
    return Loader(fileName).load(text);
}

SceneList::Commit SceneLoader::loadFile(const std::string& path) {
    // Read once, a file is built again from what was read while the file
    // stays as it was; a recipe the registry no longer fits reads it again.
    SceneRecipeCache& cache = SceneRecipeCache::get();
    SceneRecipeCache::Stamp stamp;
    // The stamp is taken before the file is read. If the file changes in between, its recipe is
    // stored under the earlier stamp, not under one that would vouch for content that was never
    // read.
    const bool stamped = cache.enabled() && SceneRecipeCache::stampOf(path, stamp);
    if (stamped)
        if (auto recipe = cache.find(path, stamp)) {
            try {
                SceneList::Commit commit = recipe->build();
                // Counted only after the build succeeded, so a recipe that fails does not pass for
                // a hit.
                cache.countHit();
                return commit;
            } catch (const std::exception&) {
                // Drops all cached recipes, not just this one, and falls through to reading the
                // file, so a failed rebuild is not an error for the caller.
                cache.clear();
            }
        }
    std::string text = RegularFile::readOrThrow(path, "scene file");
    Loader loader(path);
    // The second argument lets the loader free `text` early, so it may be empty after this call.
    SceneList::Commit commit = loader.load(text, &text);
    // Reached only when the load succeeded, since a fault throws before it; a broken file never
    // enters the cache.
    if (stamped) cache.store(path, stamp, loader.recipe());
    return commit;
}

namespace {
// A static inside a function is created on first use, so the hint can be set or read at any point
// of start-up, whatever order the source files initialise in.
std::string& registrationHint() {
    static std::string hint = "a scene names the types registered with Registry::component";
    return hint;
}
}  // namespace

void SceneLoader::setTypeRegistrationHint(std::string hint) { registrationHint() = std::move(hint); }
const std::string& SceneLoader::typeRegistrationHint() { return registrationHint(); }

// Hands over loadFile(), not loadText(), so scenes that SceneList loads through it use the recipe
// cache.
void installSceneLoader() { SceneList::setFileLoader(&SceneLoader::loadFile); }

}  // namespace hl
