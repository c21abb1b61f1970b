#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Registry.h"
#include "engine/data/SceneLoader.h"

namespace hl {
namespace {

class Cargo : public Behaviour {
public:
    int crates = 0;
    float weight = 0;
    std::string label;
    bool fragile = false;
    Vec3 offset;
    // What onCreate saw: fields must be set before anything wakes.
    int cratesAtCreate = -1;
    std::string peerLabelAtCreate;
    Ref<Cargo> peer;

    void onCreate() override {
        cratesAtCreate = crates;
        if (peer) peerLabelAtCreate = peer->label;
    }
    static void reflect(TypeBuilder<Cargo>& t) {
        t.field("crates", &Cargo::crates);
        t.field("weight", &Cargo::weight);
        t.field("label", &Cargo::label);
        t.field("fragile", &Cargo::fragile);
        t.field("offset", &Cargo::offset);
        t.field("peer", &Cargo::peer);
    }
};

struct Stop {
    std::string name;
    std::vector<int> slots;
    std::vector<Ref<GameObject>> markers;
    static void reflect(TypeBuilder<Stop>& t) {
        t.field("name", &Stop::name);
        t.field("slots", &Stop::slots);
        t.field("markers", &Stop::markers);
    }
};

class Route : public Behaviour {
public:
    Ref<GameObject> start;
    Ref<Cargo> cargo;
    Ref<Component> anyPart;
    std::vector<Ref<GameObject>> points;
    std::vector<Stop> stops;
    Ref<GameObject> prefab;  // a template to clone
    static void reflect(TypeBuilder<Route>& t) {
        t.field("start", &Route::start);
        t.field("cargo", &Route::cargo);
        t.field("anyPart", &Route::anyPart);
        t.field("points", &Route::points);
        t.field("stops", &Route::stops);
        t.field("prefab", &Route::prefab);
    }
};

class AbstractPart : public Behaviour {
public:
    virtual void spin() = 0;
};

struct SceneLoaderTest : ::testing::Test {
    static void SetUpTestSuite() {
        Registry& r = Registry::get();
        r.component<Cargo, Behaviour>("LoaderCargo");
        r.record<Stop>("LoaderStop");
        r.component<Route, Behaviour>("LoaderRoute");
        r.addComponent<AbstractPart, Behaviour>("LoaderAbstractPart");
    }
    void SetUp() override { Log::setEcho(false); }
    void TearDown() override { Log::setEcho(true); }

    // Loads the text as scene 0 of a fresh list and wakes it.
    void load(World& w, const std::string& text) {
        w.sceneList().addBuilder("scene", [c = SceneLoader::loadText(text, "scene.json")](World& wd) { c(wd); });
        w.loadSceneNow(0);
    }

    template <class T>
    T& on(World& w, const std::string& name) {
        GameObject* o = w.findAnyByName(name);
        EXPECT_NE(o, nullptr) << name;
        T* t = o ? o->getComponent<T>() : nullptr;
        EXPECT_NE(t, nullptr) << name;
        return *t;
    }
};

std::string messageOf(const std::string& text) {
    try {
        SceneLoader::loadText(text, "depot.json");
    } catch (const ConfigError& e) {
        return e.what();
    }
    return "(loaded)";
}

TEST_F(SceneLoaderTest, RefusesBadFilesWithOneMessageNamingWhere) {
    struct Case {
        const char* what;
        const char* text;
        std::vector<std::string> mustName;
    };
    const Case cases[] = {
        {"bad JSON", R"({"objects": [ {"id": "a" ]})", {"depot.json", "not valid JSON"}},
        {"a number past a double", R"({"objects": [ {"layer": 1e999} ]})", {"depot.json", "not valid JSON"}},
        {"no objects list", R"({"things": []})", {"depot.json", "things"}},
        {"unknown type",
         R"({"objects": [{"id": "yard", "name": "Yard", "components": [{"type": "Crane", "id": "c9"}]}]})",
         {"depot.json", "object \"yard\" (Yard)", "Crane", "field type", "unknown type"}},
        {"a record is not a component",
         R"({"objects": [{"id": "yard", "components": [{"type": "LoaderStop"}]}]})",
         {"object \"yard\"", "LoaderStop", "not a component"}},
        {"an abstract type cannot be added",
         R"({"objects": [{"id": "yard", "components": [{"type": "LoaderAbstractPart"}]}]})",
         {"object \"yard\"", "LoaderAbstractPart", "cannot be added"}},
        {"unknown field",
         R"({"objects": [{"id": "yard", "name": "Yard", "components":
              [{"type": "LoaderCargo", "fields": {"crates": 2, "crate": 3}}]}]})",
         {"object \"yard\" (Yard)", "component LoaderCargo (components[0])", "field crate", "unknown field"}},
        {"wrong kind",
         R"({"objects": [{"id": "yard", "name": "Yard", "components":
              [{"type": "LoaderCargo", "id": "load", "fields": {"crates": "two"}}]}]})",
         {"object \"yard\" (Yard)", "component LoaderCargo \"load\"", "field crates", "expected an int"}},
        {"wrong kind inside a record list",
         R"({"objects": [{"id": "r", "name": "R", "components":
              [{"type": "LoaderRoute", "fields": {"stops": [{"name": "a", "slots": [1, "x"]}]}}]}]})",
         {"object \"r\" (R)", "LoaderRoute", "field stops", "slots", "[1]"}},
        {"duplicate object id",
         R"({"objects": [{"id": "yard", "name": "A"}, {"id": "yard", "name": "B"}]})",
         {"object \"yard\" (B)", "field id", "duplicate id \"yard\""}},
        {"duplicate id between an object and a component",
         R"({"objects": [{"id": "yard"}, {"id": "gate", "components": [{"type": "LoaderCargo", "id": "yard"}]}]})",
         {"object \"gate\"", "component LoaderCargo \"yard\"", "duplicate id"}},
        {"dangling reference",
         R"({"objects": [{"id": "r", "name": "R", "components":
              [{"type": "LoaderRoute", "fields": {"start": "nowhere"}}]}]})",
         {"object \"r\" (R)", "component LoaderRoute", "field start", "\"nowhere\""}},
        {"dangling reference in a list",
         R"({"objects": [{"id": "a"}, {"id": "r", "name": "R", "components":
              [{"type": "LoaderRoute", "fields": {"points": ["a", "b"]}}]}]})",
         {"object \"r\" (R)", "field points", "[1]", "\"b\""}},
        {"reference to an object without the wanted component",
         R"({"objects": [{"id": "a"}, {"id": "r", "components":
              [{"type": "LoaderRoute", "fields": {"cargo": "a"}}]}]})",
         {"object \"r\"", "field cargo", "has no LoaderCargo"}},
        {"dangling parent",
         R"({"objects": [{"id": "a", "name": "A", "parent": "ghost"}]})",
         {"object \"a\" (A)", "field parent", "ghost"}},
        {"parent loop",
         R"({"objects": [{"id": "a", "parent": "b"}, {"id": "b", "parent": "a"}]})",
         {"field parent", "loop"}},
        {"both parent forms",
         R"({"objects": [{"id": "a", "children": [{"id": "b", "name": "B", "parent": "a"}]}]})",
         {"object \"b\" (B)", "field parent"}},
        {"unknown object key",
         R"({"objects": [{"id": "a", "name": "A", "postion": [0, 0, 0]}]})",
         {"object \"a\" (A)", "field postion", "unknown key"}},
        {"bad transform value",
         R"({"objects": [{"id": "a", "transform": {"position": [0, 0]}}]})",
         {"object \"a\"", "field transform.position", "[x, y, z]"}},
        {"an int past any integer", R"({"objects": [{"id": "a", "layer": 91e99}]})",
         {"object \"a\"", "field layer", "expected an int"}},
        {"a float past the float range",
         R"({"objects": [{"id": "yard", "components": [{"type": "LoaderCargo", "fields": {"weight": 1e300}}]}]})",
         {"object \"yard\"", "field weight", "float range"}},
        {"a position past the float range",
         R"({"objects": [{"id": "a", "transform": {"position": [0, -4e38, 0]}}]})",
         {"object \"a\"", "field transform.position", "float range"}},
        {"an object without an id is named by its place",
         R"({"objects": [{"id": "p", "children": [{"name": "Lamp", "layer": "top"}]}]})",
         {"object objects[0].children[0] (Lamp)", "field layer", "expected an int"}},
    };
    for (const Case& c : cases) {
        std::string m = messageOf(c.text);
        for (const std::string& part : c.mustName)
            EXPECT_NE(m.find(part), std::string::npos) << c.what << ": \"" << part << "\" missing from: " << m;
    }
}

TEST_F(SceneLoaderTest, AnUnknownTypeSaysWhereTypesAreRegistered) {
    const std::string text = R"({"objects": [{"id": "yard", "components": [{"type": "Crane"}]}]})";
    const std::string before = SceneLoader::typeRegistrationHint();
    EXPECT_NE(messageOf(text).find(before), std::string::npos) << messageOf(text);
    // The layer that registers the types names its own files.
    SceneLoader::setTypeRegistrationHint("depot types are registered in depot/DepotTypes.cpp");
    std::string m = messageOf(text);
    SceneLoader::setTypeRegistrationHint(before);
    EXPECT_NE(m.find("unknown type \"Crane\" (depot types are registered in depot/DepotTypes.cpp)"), std::string::npos)
        << m;
}

TEST_F(SceneLoaderTest, ARefusedSceneLeavesTheRunningSceneAsItWas) {
    auto dir = std::filesystem::temp_directory_path() / ("hl-loader-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto write = [&](const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
        return (dir / name).string();
    };
    installSceneLoader();
    World w;
    w.sceneList().addFile("good", write("good.json", R"({"objects": [{"id": "g", "name": "Good",
        "components": [{"type": "LoaderCargo", "fields": {"crates": 1}}]}]})"));
    // The last object is bad: the first two must not reach the world.
    w.sceneList().addFile("bad", write("bad.json", R"({"objects": [{"name": "Early"}, {"name": "Early2",
        "components": [{"type": "LoaderCargo"}]}, {"name": "Late", "components": [{"type": "LoaderCargo",
        "fields": {"weight": true}}]}]})"));
    w.loadSceneNow(0);
    size_t before = w.objects().size();

    EXPECT_THROW(w.loadSceneNow(1), ConfigError);
    EXPECT_EQ(w.objects().size(), before);
    EXPECT_NE(w.findByName("Good"), nullptr);
    EXPECT_EQ(w.findAnyByName("Early"), nullptr);

    // A load asked for during play fails the same way and keeps the old scene.
    w.loadScene(1);
    w.tick(1.0 / 60);
    EXPECT_NE(w.loadError().find("bad.json"), std::string::npos) << w.loadError();
    EXPECT_NE(w.loadError().find("field weight"), std::string::npos) << w.loadError();
    EXPECT_NE(w.findByName("Good"), nullptr);
    EXPECT_EQ(w.activeSceneIndex(), 0);
    std::filesystem::remove_all(dir);
}

TEST_F(SceneLoaderTest, FieldsAndReferencesAreInPlaceWhenObjectsWake) {
    World w;
    load(w, R"({"objects": [
      {"id": "a", "name": "A", "components": [{"type": "LoaderCargo", "id": "cargoA",
         "fields": {"crates": 7, "weight": 2.5, "label": "steel", "fragile": true, "offset": [1, 2, 3],
                    "peer": "b"}}]},
      {"id": "b", "name": "B", "components": [{"type": "LoaderCargo", "fields": {"label": "glass"}}]},
      {"id": "r", "name": "R", "components": [{"type": "LoaderRoute", "fields": {
         "start": "cargoA", "cargo": "b", "anyPart": "cargoA", "points": ["b", "a", "cargoA"],
         "stops": [{"name": "north", "slots": [3, 1], "markers": ["a", "b"]}, {"name": "south"}]}}]}
    ]})");
    Cargo& a = on<Cargo>(w, "A");
    EXPECT_EQ(a.crates, 7);
    EXPECT_FLOAT_EQ(a.weight, 2.5f);
    EXPECT_EQ(a.label, "steel");
    EXPECT_TRUE(a.fragile);
    EXPECT_FLOAT_EQ(a.offset.z, 3);
    EXPECT_EQ(a.cratesAtCreate, 7);
    EXPECT_EQ(a.peerLabelAtCreate, "glass");  // a later object's fields, seen at create

    Route& r = on<Route>(w, "R");
    GameObject* A = w.findByName("A");
    GameObject* B = w.findByName("B");
    EXPECT_EQ(r.start.get(), A);  // a component id given for an object: its object
    EXPECT_EQ(r.cargo.get(), B->getComponent<Cargo>());  // an object id given for a component: its component
    EXPECT_EQ(r.anyPart.get(), &a);
    ASSERT_EQ(r.points.size(), 3u);
    EXPECT_EQ(r.points[0].get(), B);
    EXPECT_EQ(r.points[2].get(), A);
    ASSERT_EQ(r.stops.size(), 2u);
    EXPECT_EQ(r.stops[0].slots, (std::vector<int>{3, 1}));
    ASSERT_EQ(r.stops[0].markers.size(), 2u);
    EXPECT_EQ(r.stops[0].markers[1].get(), B);
    EXPECT_TRUE(r.stops[1].markers.empty());
}

TEST_F(SceneLoaderTest, NestedChildrenAndParentIdsBuildTheSameTree) {
    const char* nested = R"({"objects": [
      {"id": "root", "name": "Root", "tag": "Player", "layer": 3,
       "transform": {"position": [10, 0, 0], "rotation": [0, 90, 0]},
       "children": [{"name": "Cab", "transform": {"position": [0, 0, 2]}},
                    {"name": "Light", "active": false}]}]})";
    const char* flat = R"({"objects": [
      {"name": "Cab", "parent": "root", "transform": {"position": [0, 0, 2]}},
      {"id": "root", "name": "Root", "tag": "Player", "layer": 3,
       "transform": {"position": [10, 0, 0], "rotation": [0, 90, 0]}},
      {"name": "Light", "parent": "root", "active": false}]})";
    for (const char* text : {nested, flat}) {
        World w;
        load(w, text);
        GameObject* root = w.findWithTag("Player");
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->layer, 3);
        GameObject* cab = w.findByName("Cab");
        ASSERT_NE(cab, nullptr);
        EXPECT_EQ(cab->parent(), root);
        // Poses are relative to the parent: the cab sits 2 m ahead of a root turned to +x.
        Vec3 p = cab->transform().position();
        EXPECT_NEAR(p.x, 12, 1e-4);
        EXPECT_NEAR(p.z, 0, 1e-4);
        EXPECT_EQ(w.findByName("Light"), nullptr);
        ASSERT_NE(w.findAnyByName("Light"), nullptr);
        EXPECT_FALSE(w.findAnyByName("Light")->activeSelf());
        EXPECT_EQ(root->transform().childCount(), 2);
    }
}

TEST_F(SceneLoaderTest, TemplatesStayHiddenAndCloneWithTheirReferencesRemapped) {
    World w;
    load(w, R"({"objects": [
      {"id": "spawner", "name": "Spawner", "components": [{"type": "LoaderRoute", "fields": {"prefab": "crate"}}]},
      {"id": "crate", "name": "Crate", "template": true,
       "components": [{"type": "LoaderRoute", "fields": {"start": "lid", "cargo": "lid", "points": ["lid", "spawner"]}}],
       "children": [{"id": "lid", "name": "Lid", "components": [{"type": "LoaderCargo", "fields": {"crates": 4}}]}]}
    ]})");
    EXPECT_EQ(w.findAnyByName("Crate"), nullptr);
    EXPECT_EQ(w.findAnyByName("Lid"), nullptr);
    EXPECT_EQ(w.findFirst<Cargo>(true), nullptr);
    Route& spawner = on<Route>(w, "Spawner");
    ASSERT_TRUE(spawner.prefab);
    GameObject& tpl = *spawner.prefab;
    EXPECT_TRUE(tpl.isTemplate());
    EXPECT_EQ(tpl.getComponent<Route>()->cargo->cratesAtCreate, -1);  // never woken

    GameObject& clone = w.instantiate(tpl, Vec3{5, 0, 0}, Quat{});
    EXPECT_TRUE(clone.activeInHierarchy());
    GameObject* lid = clone.transform().find("Lid") ? &clone.transform().find("Lid")->gameObject() : nullptr;
    ASSERT_NE(lid, nullptr);
    Route* r = clone.getComponent<Route>();
    EXPECT_EQ(r->start.get(), lid);
    EXPECT_EQ(r->cargo.get(), lid->getComponent<Cargo>());
    EXPECT_EQ(r->points[0].get(), lid);
    EXPECT_EQ(r->points[1].get(), w.findByName("Spawner"));  // outside the template: unchanged
    EXPECT_EQ(lid->getComponent<Cargo>()->cratesAtCreate, 4);
    EXPECT_EQ(w.findByName("Lid"), lid);
}

TEST_F(SceneLoaderTest, DisabledComponentsLoadDisabled) {
    World w;
    load(w, R"({"objects": [{"name": "A", "components": [{"type": "LoaderCargo", "enabled": false}]}]})");
    Cargo& c = on<Cargo>(w, "A");
    EXPECT_FALSE(c.enabled());
    EXPECT_FALSE(c.isActiveAndEnabled());
}

}  // namespace
}  // namespace hl
