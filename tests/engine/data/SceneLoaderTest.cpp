/*
 * Loads scenes written as JSON and checks both the worlds they build and the wording of refusals.
 * The small components at the top are registered once per suite, under the Loader names the scene
 * texts use. messageOf only reads and checks a text, while load also builds it into a World, after
 * which on fetches components by object name. Tests that load by path write temporary files and
 * call installSceneLoader first. KeptSceneTest builds on the same fixture and adds
 * SceneRecipeCache, whose state outlives a single test and is therefore reset around each one.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/JsonText.h"
#include "engine/data/Registry.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/SceneRecipe.h"
#include "engine/data/SceneSnapshot.h"

namespace hl {
namespace {

// Carries one field of each plain kind plus a reference to another Cargo. The two AtCreate members
// are left out of reflect, so a scene file cannot set them; they change only when onCreate runs.
class Cargo : public Behaviour {
public:
    int crates = 0;
    float weight = 0;
    std::string label;
    bool fragile = false;
    Vec3 offset;
    // What onCreate saw: fields must be set before anything wakes.
    int cratesAtCreate = -1;
    // Empty has three possible causes: onCreate has not run, there was no peer, or the peer had no
    // label yet. A test that relies on it must give the peer a label.
    std::string peerLabelAtCreate;
    Ref<Cargo> peer;

    void onCreate() override {
        cratesAtCreate = crates;
        // Reads through the reference during creation, so the peer's own fields must already be
        // filled in, even when the peer stands later in the file.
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

// A plain record, not a Behaviour. It is registered with record and appears only as a value inside
// Route's stops, so naming it as a component type in a scene is refused.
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

// Holds references in the shapes the loader has to resolve: to an object, to one component type,
// to any component, in a list, and inside the records of a list.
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

// Declares limits of each kind; reads its slot every frame.
class Shelf : public Behaviour {
public:
    // Starts with one entry so that a file may leave slots out: the list is then not empty and the
    // default pick of 0 is a valid index into it. With an empty default, the cases that give only
    // wall or depth would fail on the wrong rule.
    std::vector<int> slots{0};
    int pick = 0;
    float depth = 1;
    Ref<GameObject> wall;
    int seen = 0;

    // The name passed to at is what the fault message prints, as in "index 7 outside slots of 3".
    // The index is checked here as well because pick can change after loading.
    void onFrame() override { seen = at(slots, pick, "slots"); }
    static void reflect(TypeBuilder<Shelf>& t) {
        t.field("slots", &Shelf::slots, rules::nonEmpty());
        // Takes both the member and its name: the member gives the list to measure, the name goes
        // into the message. The check depends on another field, so it can only be judged once the
        // whole component has been read.
        t.field("pick", &Shelf::pick, rules::indexInto(&Shelf::slots, "slots"));
        t.field("depth", &Shelf::depth, rules::range(0, 10));
        t.field("wall", &Shelf::wall, rules::required());
    }
};

// The pure virtual spin means no instance can be made. It is registered all the same, so that a
// scene naming it gets "cannot be added" and not "unknown type".
class AbstractPart : public Behaviour {
public:
    virtual void spin() = 0;
};

struct SceneLoaderTest : ::testing::Test {
    // GoogleTest runs this once for each suite. KeptSceneTest inherits it, so a process that runs
    // both suites registers the same types twice, and registration has to accept that.
    static void SetUpTestSuite() {
        Registry& r = Registry::get();
        r.component<Cargo, Behaviour>("LoaderCargo");
        r.record<Stop>("LoaderStop");
        r.component<Route, Behaviour>("LoaderRoute");
        // Uses addComponent where the others use component, because this type is abstract and
        // cannot be constructed.
        r.addComponent<AbstractPart, Behaviour>("LoaderAbstractPart");
        r.component<Shelf, Behaviour>("LoaderShelf");
    }
    void SetUp() override { Log::setEcho(false); }
    void TearDown() override { Log::setEcho(true); }

    // Loads the text as scene 0 of a fresh list and wakes it.
    void load(World& w, const std::string& text) {
        // The capture calls loadText straight away, so a bad text throws ConfigError before a
        // scene is added to the list. What is captured is the finished loader, which writes into
        // whichever world it is later given.
        w.sceneList().addBuilder("scene", [c = SceneLoader::loadText(text, "scene.json")](World& wd) { c(wd); });
        w.loadSceneNow(0);
    }

    template <class T>
    T& on(World& w, const std::string& name) {
        // Looks up with findAnyByName and not findByName, so inactive objects are found too; Gate
        // in the depot scene depends on this.
        GameObject* o = w.findAnyByName(name);
        // These are EXPECT checks because the ASSERT macros return without a value and cannot be
        // used in a function that returns a reference. Callers must name an object that exists and
        // carries a T.
        EXPECT_NE(o, nullptr) << name;
        T* t = o ? o->getComponent<T>() : nullptr;
        EXPECT_NE(t, nullptr) << name;
        return *t;
    }
};

// Gives the refusal message for a text, or "(loaded)" when it is accepted. No World is involved,
// so every fault tested through it is found while reading, before an object is built. Only
// ConfigError is caught; another kind of exception ends the calling test as a failure.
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
        // Fragments that must all occur in the message. Their order is not checked, so the
        // surrounding wording may change freely.
        std::vector<std::string> mustName;
    };
    // The fragments show how a message names a place. An object goes by its id and then its name,
    // as in object "yard" (Yard). A component goes by type with its id, or with its position when
    // it has none, as in LoaderCargo (components[0]). An object without an id goes by its path:
    // the first child of the first object is objects[0].children[0].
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
        {"an int past any integer",
         R"({"objects": [{"id": "a", "layer": 91e99}]})",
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
    // Uses EXPECT with the case's label, so one run reports all the cases that fail and not just
    // the first.
    for (const Case& c : cases) {
        std::string m = messageOf(c.text);
        for (const std::string& part : c.mustName)
            EXPECT_NE(m.find(part), std::string::npos) << c.what << ": \"" << part << "\" missing from: " << m;
    }
}

TEST_F(SceneLoaderTest, AnUnknownTypeSaysWhereTypesAreRegistered) {
    const std::string text = R"({"objects": [{"id": "yard", "components": [{"type": "Crane"}]}]})";
    // The hint is static state shared by the other tests, so the current text is kept here to be
    // put back.
    const std::string before = SceneLoader::typeRegistrationHint();
    EXPECT_NE(messageOf(text).find(before), std::string::npos) << messageOf(text);
    // The layer that registers the types names its own files.
    SceneLoader::setTypeRegistrationHint("depot types are registered in depot/DepotTypes.cpp");
    std::string m = messageOf(text);
    // Restored as soon as the message has been taken and before it is checked. Later tests in the
    // same process would otherwise see the depot wording.
    SceneLoader::setTypeRegistrationHint(before);
    EXPECT_NE(m.find("unknown type \"Crane\" (depot types are registered in depot/DepotTypes.cpp)"), std::string::npos)
        << m;
}

TEST_F(SceneLoaderTest, ARefusedSceneLeavesTheRunningSceneAsItWas) {
    // The process id in the name keeps test processes running side by side out of each other's
    // files.
    auto dir = std::filesystem::temp_directory_path() / ("hl-loader-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // Returns the full path so that writing a file and adding it to the scene list fit in one
    // expression.
    auto write = [&](const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
        return (dir / name).string();
    };
    // Needed before scenes given by path are loaded. Tests that go through load add a builder
    // instead and do without it.
    installSceneLoader();
    World w;
    w.sceneList().addFile("good", write("good.json", R"({"objects": [{"id": "g", "name": "Good",
        "components": [{"type": "LoaderCargo", "fields": {"crates": 1}}]}]})"));
    // The last object is bad: the first two must not reach the world.
    w.sceneList().addFile("bad", write("bad.json", R"({"objects": [{"name": "Early"}, {"name": "Early2",
        "components": [{"type": "LoaderCargo"}]}, {"name": "Late", "components": [{"type": "LoaderCargo",
        "fields": {"weight": true}}]}]})"));
    w.loadSceneNow(0);
    // Counted after the good scene is in place. The refused load must leave exactly this number,
    // neither adding early objects of the bad file nor removing those of the running scene.
    size_t before = w.objects().size();

    EXPECT_THROW(w.loadSceneNow(1), ConfigError);
    EXPECT_EQ(w.objects().size(), before);
    EXPECT_NE(w.findByName("Good"), nullptr);
    // Searches inactive objects as well, so an Early that was built but not yet woken would also
    // be caught.
    EXPECT_EQ(w.findAnyByName("Early"), nullptr);

    // A load asked for during play fails the same way and keeps the old scene.
    w.loadScene(1);
    // loadScene only asks for the change, and the tick carries it out. A failure at that point
    // does not throw out of tick: it is kept in loadError, and the active index stays at 0.
    w.tick(1.0 / 60);
    EXPECT_NE(w.loadError().find("bad.json"), std::string::npos) << w.loadError();
    EXPECT_NE(w.loadError().find("field weight"), std::string::npos) << w.loadError();
    EXPECT_NE(w.findByName("Good"), nullptr);
    EXPECT_EQ(w.activeSceneIndex(), 0);
    std::filesystem::remove_all(dir);
}

TEST_F(SceneLoaderTest, DeclaredLimitsAreCheckedOnceEveryFieldIsRead) {
    struct Case {
        const char* fields;
        const char* message;  // "" when the file loads
    };
    // The rules run after all fields of the component are in. In the first case pick 2 is read
    // before slots, yet it passes because slots ends up with three entries. In the second, slots
    // has one entry, so only 0 is valid and 1 is refused. The third leaves slots out, and -1 is
    // judged against the default list. A null wall and a missing wall break the same rule, but
    // only the missing one adds that the file leaves it out.
    const Case cases[] = {
        {R"("pick": 2, "slots": [1, 2, 3], "wall": "s")", ""},  // an index may come before its list
        {R"("slots": [1], "pick": 1, "wall": "s")", "field pick: 1 is not an index of slots (1 entries)"},
        {R"("pick": -1, "wall": "s")", "field pick: -1 is not an index of slots"},
        {R"("slots": [], "wall": "s")", "field slots: may not be empty"},
        {R"("depth": 11, "wall": "s")", "field depth: 11 is outside 0 to 10"},
        {R"("depth": -0.5, "wall": "s")", "field depth: -0.5 is outside 0 to 10"},
        {R"("wall": null)", "field wall: is required: the game needs this reference"},
        {R"("depth": 3)", "field wall: is required: the game needs this reference (the file leaves it out)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        // The object's id is "s", so "wall": "s" makes the shelf refer to its own object. That
        // satisfies the required rule without a second object in the text.
        std::string msg = messageOf(std::string(R"({"objects": [{"id": "s", "name": "Shelf", "components": [)") +
                                    R"({"type": "LoaderShelf", "fields": {)" + c.fields + "}}]}]}");
        if (!*c.message) {
            EXPECT_EQ(msg, "(loaded)");
            continue;
        }
        // rfind with start position 0 can match only at the very beginning, which makes this a
        // starts-with test. The full place must come first in the message and the reason after it.
        EXPECT_EQ(msg.rfind(R"(depot.json: object "s" (Shelf), component LoaderShelf (components[0]), )", 0), 0u)
            << msg;
        EXPECT_NE(msg.find(c.message), std::string::npos) << msg;
    }
}

TEST_F(SceneLoaderTest, ARunTimeIndexFaultNamesTheSceneFile) {
    auto dir = std::filesystem::temp_directory_path() / ("hl-fault-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "shelf.json").string();
    std::ofstream(path) << R"({"objects": [{"id": "s", "name": "Shelf", "components": [
        {"type": "LoaderShelf", "fields": {"slots": [4, 5, 6], "wall": "s"}}]}]})";
    installSceneLoader();
    World w;
    w.sceneList().addFile("shelf", path);
    w.loadSceneNow(0);
    Shelf& shelf = on<Shelf>(w, "Shelf");
    // pick is left out of the file and stays 0, so this frame reads slots[0], which is 4. It shows
    // the component works before the fault is provoked.
    w.tick(1.0 / 60);
    EXPECT_EQ(shelf.seen, 4);
    // Taken before the bad index is set, so that only log lines written from here on can satisfy
    // the check below.
    const size_t mark = Log::mark();
    // Setting the member directly goes past the limits declared in reflect, which are applied
    // while loading. Index 7 into three entries is therefore found by at during the next frame,
    // and the fault is logged with the scene file's path without leaving tick.
    shelf.pick = 7;
    w.tick(1.0 / 60);
    EXPECT_TRUE(Log::containsSince(mark, "fault: " + path + ": index 7 outside slots of 3"))
        << Log::lines().back().text;
    std::filesystem::remove_all(dir);
}

// A refers to b, which stands later in the file, and R mixes object ids with component ids.
// References can thus be resolved only when every object exists, and that has to happen before the
// first onCreate.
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
    EXPECT_EQ(r.start.get(), A);                         // a component id given for an object: its object
    EXPECT_EQ(r.cargo.get(), B->getComponent<Cargo>());  // an object id given for a component: its component
    EXPECT_EQ(r.anyPart.get(), &a);
    // ASSERT and not EXPECT, because the lines below index into the list and must not run if it is
    // short.
    ASSERT_EQ(r.points.size(), 3u);
    EXPECT_EQ(r.points[0].get(), B);
    EXPECT_EQ(r.points[2].get(), A);
    ASSERT_EQ(r.stops.size(), 2u);
    EXPECT_EQ(r.stops[0].slots, (std::vector<int>{3, 1}));
    ASSERT_EQ(r.stops[0].markers.size(), 2u);
    EXPECT_EQ(r.stops[0].markers[1].get(), B);
    // The second stop gives only a name. Keys left out of a record keep the member's default, here
    // an empty list.
    EXPECT_TRUE(r.stops[1].markers.empty());
}

// A file of the usual shape is read an object at a time; one whose root is
// written any other way (here the same key with an escape in it) goes
// through the whole parser. Both must build the same scene and refuse the
// same faults with the same words.
TEST_F(SceneLoaderTest, AFileReadAnObjectAtATimeLoadsAsTheWholeFileDoes) {
    // Replaces the nine characters of "objects", quotes included, with the same key spelled with
    // an escaped e. To a JSON parser both are the same key, so the meaning stays while the text no
    // longer has the usual shape. A text without the key comes back unchanged.
    auto wholeParser = [](std::string text) {
        const size_t key = text.find("\"objects\"");
        return key == std::string::npos ? text : text.replace(key, 9, "\"obj\\u0065cts\"");
    };
    const std::string faults[] = {
        R"({"objects": [{"id": "yard", "name": "Yard", "components":
              [{"type": "LoaderCargo", "fields": {"crates": 2, "crate": 3}}]}]})",
        R"({"objects": [{"id": "r", "components": [{"type": "LoaderRoute", "fields": {"points": ["a", "b"]}}]}]})",
        R"({"objects": [{"id": "a", "parent": "b"}, {"id": "b", "parent": "a"}]})",
        R"({"objects": [{"id": "s", "components": [{"type": "LoaderShelf", "fields": {"slots": [1], "pick": 4}}]}]})",
        R"({"objects": [{"id": "s", "components": [{"type": "LoaderShelf", "fields": {"slots": [1]}}]}]})",
        R"({"objects": [{"id": "yard"}, {"id": "yard"}]})",
        R"({"objects": [3]})",
        R"({"objects": []})",
    };
    for (const std::string& text : faults) {
        SCOPED_TRACE(text);
        // Compares the two routes with each other and not with a fixed text. If a case were to
        // load, both sides would have to read "(loaded)".
        EXPECT_EQ(messageOf(text), messageOf(wholeParser(text)));
    }
    // A fault in the text is named as the whole parser names it, before any
    // fault in what an earlier object says.
    const std::string textFaults[] = {
        R"({"objects": [{"id": "a", "layer": "top"}, {"id": "b" ]})",
        R"({"objects": [{"id": "a", "layer": "top"}, {"layer": 1e999}]})",
        R"({"objects": [{"id": "a"} {"id": "b"}]})",
        R"({"objects": [{"id": "a"}, ]})",
        R"({"objects": [{"id": "a"}]} {})",
        R"({"objects": [{"id": "a", "name": "unclosed}]})",
    };
    for (const std::string& text : textFaults) {
        SCOPED_TRACE(text);
        std::string parser;
        try {
            // The expected wording comes from running the parser itself, so it follows the JSON
            // library. Should a text parse after all, the "(parsed: ...)" form matches no loader
            // message and the comparison fails.
            const json parsed = json::parse(text);
            parser = "(parsed: " + parsed.dump() + ")";
        } catch (const json::exception& e) {
            parser = e.what();
        }
        ASSERT_FALSE(parser.empty());
        // In the first two texts object a also has a layer of the wrong kind. Reading one object
        // at a time meets that first, yet the syntax or number fault further on must be the one
        // reported.
        EXPECT_EQ(messageOf(text), "depot.json: not valid JSON: " + parser);
    }

    const std::string good = R"( {"objects" : [
      {"id": "a", "name": "A", "components": [{"type": "LoaderCargo", "id": "cargoA",
         "fields": {"crates": 7, "weight": 0.1, "label": "st\"e\u00e9l\n", "fragile": true, "offset": [1e-7, -2, 3.25],
                    "peer": "b"}}], "children": [{"name": "Lid", "transform": {"position": [0, 1.5, 0]}}]},
      {"id": "b", "name": "B", "parent": "a", "components": [{"type": "LoaderCargo", "fields": {"label": "[{,}]"}}]}
    ] } )";
    // Runs the same checks over both routes, so a difference between them shows up as a failure in
    // one trace only.
    for (const std::string& text : {good, wholeParser(good)}) {
        SCOPED_TRACE(text);
        World w;
        load(w, text);
        Cargo& a = on<Cargo>(w, "A");
        EXPECT_EQ(a.crates, 7);
        // Compared exactly, with no tolerance: both routes must turn 0.1 into the same float, down
        // to the last bit.
        EXPECT_EQ(a.weight, 0.1f);
        EXPECT_EQ(a.label, "st\"e\u00e9l\n");
        EXPECT_TRUE(a.fragile);
        EXPECT_EQ(a.offset.x, 1e-7f);
        EXPECT_EQ(a.offset.z, 3.25f);
        // B's label is made of brackets, braces and a comma. Finding where an object ends must
        // skip what stands inside strings, or B would be cut in the wrong place. A sees the label
        // through its peer during onCreate.
        EXPECT_EQ(a.peerLabelAtCreate, "[{,}]");
        ASSERT_NE(w.findAnyByName("B"), nullptr);
        EXPECT_EQ(w.findAnyByName("B")->transform().parent(), &w.findAnyByName("A")->transform());
        ASSERT_NE(w.findAnyByName("Lid"), nullptr);
        EXPECT_EQ(w.findAnyByName("Lid")->transform().localPosition().y, 1.5f);
    }
}

TEST_F(SceneLoaderTest, NestedChildrenAndParentIdsBuildTheSameTree) {
    const char* nested = R"({"objects": [
      {"id": "root", "name": "Root", "tag": "Player", "layer": 3,
       "transform": {"position": [10, 0, 0], "rotation": [0, 90, 0]},
       "children": [{"name": "Cab", "transform": {"position": [0, 0, 2]}},
                    {"name": "Light", "active": false}]}]})";
    // Cab names its parent before root has appeared, so parent ids have to be looked up after all
    // objects are known.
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
        // The root stands at x = 10 and is turned 90 degrees about y, which carries +z to +x.
        // Cab's local (0, 0, 2) becomes (2, 0, 0), giving a world x of 12 and z of 0. The small
        // tolerance allows for rounding in the rotation.
        EXPECT_NEAR(p.x, 12, 1e-4);
        EXPECT_NEAR(p.z, 0, 1e-4);
        // An inactive object is hidden from findByName but not from findAnyByName. It still counts
        // as a child, hence two children below.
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
    // Unlike inactive objects, templates are hidden from findAnyByName as well. The spawner's
    // prefab reference is how this test reaches the template.
    EXPECT_EQ(w.findAnyByName("Crate"), nullptr);
    EXPECT_EQ(w.findAnyByName("Lid"), nullptr);
    EXPECT_EQ(w.findFirst<Cargo>(true), nullptr);
    Route& spawner = on<Route>(w, "Spawner");
    ASSERT_TRUE(spawner.prefab);
    GameObject& tpl = *spawner.prefab;
    EXPECT_TRUE(tpl.isTemplate());
    // Follows the template's own reference to the Cargo on its lid. The value -1 is the initial
    // one, so onCreate has not run there.
    EXPECT_EQ(tpl.getComponent<Route>()->cargo->cratesAtCreate, -1);  // never woken

    GameObject& clone = w.instantiate(tpl, Vec3{5, 0, 0}, Quat{});
    EXPECT_TRUE(clone.activeInHierarchy());
    GameObject* lid = clone.transform().find("Lid") ? &clone.transform().find("Lid")->gameObject() : nullptr;
    ASSERT_NE(lid, nullptr);
    Route* r = clone.getComponent<Route>();
    // References to objects inside the template now point at the matching objects in the clone.
    // Had they been copied as they were, start would still lead to the template's hidden lid.
    EXPECT_EQ(r->start.get(), lid);
    EXPECT_EQ(r->cargo.get(), lid->getComponent<Cargo>());
    EXPECT_EQ(r->points[0].get(), lid);
    EXPECT_EQ(r->points[1].get(), w.findByName("Spawner"));  // outside the template: unchanged
    // The clone's lid did wake, and it saw the 4 copied from the template when it did.
    EXPECT_EQ(lid->getComponent<Cargo>()->cratesAtCreate, 4);
    EXPECT_EQ(w.findByName("Lid"), lid);
}

TEST_F(SceneLoaderTest, DisabledComponentsLoadDisabled) {
    World w;
    load(w, R"({"objects": [{"name": "A", "components": [{"type": "LoaderCargo", "enabled": false}]}]})");
    Cargo& c = on<Cargo>(w, "A");
    EXPECT_FALSE(c.enabled());
    // The object itself is active, so this result comes from the component's own flag.
    EXPECT_FALSE(c.isActiveAndEnabled());
}

// Objects nested `levels` deep under "children", the innermost with `leaf`'s keys.
std::string nested(size_t levels, const std::string& leaf = R"("name": "Leaf")") {
    // Built with loops so that 20000 levels cost no recursion here. nested(1) gives {"objects":
    // [{"name": "L0", "children": [{"name": "Leaf"}]}]}: the leaf lies as many levels below the
    // top object as the argument says.
    std::string text = R"({"objects": [)";
    for (size_t i = 0; i < levels; ++i) text += R"({"name": "L)" + std::to_string(i) + R"(", "children": [)";
    text += "{" + leaf + "}";
    for (size_t i = 0; i < levels; ++i) text += "]}";
    return text + "]}";
}

// `levels` of lists around a number.
std::string deepList(size_t levels) { return std::string(levels, '[') + "1" + std::string(levels, ']'); }

// Depth within bounds loads; past them the file is refused with the place
// named, and nothing recurses once per level of the file (a stack overflow
// would end the test program).
TEST_F(SceneLoaderTest, NestingPastItsBoundsIsRefusedWithoutRecursingIntoIt) {
    // The expected messages below spell out 64, 32 and p65, so changing either constant means
    // changing those texts too.
    const size_t kids = SceneLoader::kMaxChildDepth, values = SceneLoader::kMaxValueDepth;
    // Links p0 to p65 by parent id, each under the one before. With a bound of 64, p65 is the
    // first object too deep. All of them stand side by side in the text, so the text itself is
    // shallow and only the parent links are deep.
    std::string chain = R"({"objects": [{"id": "p0"})";
    for (size_t i = 1; i <= kids + 1; ++i)
        chain += R"(, {"id": "p)" + std::to_string(i) + R"(", "parent": "p)" + std::to_string(i - 1) + "\"}";
    chain += "]}";
    std::string chainAtBound = R"({"objects": [{"id": "p0"})";
    for (size_t i = 1; i <= kids; ++i)
        chainAtBound += R"(, {"id": "p)" + std::to_string(i) + R"(", "parent": "p)" + std::to_string(i - 1) + "\"}";
    chainAtBound += "]}";
    // Puts the given text in unquoted as the value of weight, so a list of any depth can stand
    // where a number belongs.
    auto cargo = [](const std::string& weight) {
        return R"({"objects": [{"id": "yard", "components": [{"type": "LoaderCargo", "fields": {"weight": )" + weight +
               "}}]}]}";
    };
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> mustName;  // empty: loads
    };
    // Several bounds are at work: one on children, one on a field's value, and one on the nesting
    // of the file as a whole. A list of 32 levels passes the value bound and is then refused for
    // its kind, while 33 is refused for depth. The layer case nests 43 levels down to the leaf
    // object and 100 more in the list, 143 in all, and still gets as far as the check for an int.
    const Case cases[] = {
        {"children at the bound", nested(kids), {}},
        {"one level of children too many",
         nested(kids + 1),
         {"scene.json", "object objects[0]", ".children[0] (Leaf)", "deeper than 64 levels under \"children\""}},
        {"parent ids chained past the bound", chain, {"object \"p65\"", "field parent", "deeper than 64 levels"}},
        {"parent ids chained to the bound", chainAtBound, {}},
        {"20000 levels of children", nested(20000), {"scene.json", "nests deeper than"}},
        {"20000 levels of lists in a field", cargo(deepList(20000)), {"scene.json", "nests deeper than"}},
        {"a field value one level too deep",
         cargo(deepList(values + 1)),
         {"object \"yard\"", "field weight", "nests deeper than 32 levels"}},
        {"a field value at the bound is judged by its kind",
         cargo(deepList(values)),
         {"field weight", "expected a number"}},
        {"a value nested deep under the file's bound",
         nested(20, R"("layer": )" + deepList(100)),
         {"field layer", "expected an int"}},
        {"an unclosed flood of brackets", R"({"objects": )" + std::string(100000, '['), {"scene.json", "nests deeper"}},
        {"brackets inside strings do not count", nested(2, R"("name": ")" + std::string(5000, '[') + "\""), {}},
    };
    for (const Case& c : cases) {
        std::string m;
        try {
            // A new world for each case, so what one case loads cannot affect the next.
            World w;
            load(w, c.text);
            m = "(loaded)";
        } catch (const ConfigError& e) {
            m = e.what();
        }
        if (c.mustName.empty()) {
            EXPECT_EQ(m, "(loaded)") << c.what;
            continue;
        }
        for (const std::string& part : c.mustName)
            EXPECT_NE(m.find(part), std::string::npos) << c.what << ": \"" << part << "\" missing from: " << m;
        // Reached only by refused cases. Some of their texts hold tens of thousands of brackets,
        // so a message that quoted the value in full would be far longer than this.
        EXPECT_LT(m.size(), 1000u) << c.what << ": the message carries the value whole";
    }
}

// Messages quote values in short excerpts that never split a character, so
// they can be written as JSON lines (a split character makes the writer throw).
TEST_F(SceneLoaderTest, ValueExcerptsStayShortAndWholeCharacters) {
    const std::string wide = "\u8fd0\u8f93";  // two three-byte characters
    std::string many;
    for (int i = 0; i < 400; ++i) many += wide;
    // In written form the wide characters start after one, two or three bytes: a quote, a bracket
    // and quote, or a brace and quote. Characters are three bytes long, so wherever a cut falls,
    // at least one of these three would have it inside a character. The last two cases cover depth
    // and sheer length.
    const json cases[] = {
        json::parse("\"" + many + "\""), json::parse("[\"" + many + "\"]"), json::parse(R"({")" + many + R"(": 1})"),
        json::parse(deepList(5000)),     json(std::string(1 << 20, 'x')),
    };
    for (const json& v : cases) {
        std::string e = jsonShort(v);
        EXPECT_LE(e.size(), 60u) << e;
        EXPECT_NO_THROW((void)json(e).dump()) << "a character was cut: " << e;
    }
    // Short values read as they are written.
    EXPECT_EQ(jsonShort(json::parse(R"({"a": [1, "b", null], "c": true})")), R"({"a":[1,"b",null],"c":true})");
    EXPECT_EQ(jsonShort(json::parse(deepList(3))), "[[[1]]]");
    EXPECT_EQ(jsonDepth(json::parse(deepList(7)), 100), 7u);
    EXPECT_EQ(jsonTextDepth(deepList(7), 100), 7u);
    // The list and the object inside it make two levels. Brackets within strings do not count, not
    // even after an escaped quote, which must not be taken for the end of the string.
    EXPECT_EQ(jsonTextDepth(R"(["[[[", {"]": "\"[["}])", 100), 2u);
    // Tries each cut from nothing to all six bytes, including those that fall inside a character.
    for (size_t cut = 0; cut <= 6; ++cut) EXPECT_NO_THROW((void)json(utf8Prefix("\u8fd0\u8f93", cut)).dump()) << cut;
    // Five bytes reach into the second character, which takes bytes four to six, so only the first
    // one is kept.
    EXPECT_EQ(utf8Prefix("\u8fd0\u8f93", 5), "\u8fd0");
}

// A scene file read once is built again from what was read: the same
// objects, poses, flags and fields to the bit, what onCreate sees included,
// and the file itself is not read again while it stays as it was.
struct KeptSceneTest : SceneLoaderTest {
    std::filesystem::path dir;
    std::string file;
    void SetUp() override {
        SceneLoaderTest::SetUp();
        installSceneLoader();
        // The cache is one object for the whole process, and a test may finish with it turned off.
        // Turning it on and clearing it here makes each test independent of the order they run in.
        SceneRecipeCache::get().setEnabled(true);
        SceneRecipeCache::get().clear();
        dir = std::filesystem::temp_directory_path() / ("hl-kept-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        file = (dir / "depot.json").string();
    }
    void TearDown() override {
        SceneRecipeCache::get().clear();
        std::filesystem::remove_all(dir);
        SceneLoaderTest::TearDown();
    }
    void write(const std::string& text) {
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before its time is moved below; writing after that would set the time again.
        std::ofstream(file, std::ios::trunc) << text;
        // A rewrite within the clock's tick still counts as a new version.
        static int bump = 0;
        // bump grows with each call and is not reset between tests. Two writes that get the same
        // clock time are moved ahead by, say, 1 and 2 seconds and so end up different.
        std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(++bump));
    }
    // The file as scene 0 of a fresh world, loaded and woken.
    std::string loadSnapshot(World& w) {
        // Emptied first so that the file is scene 0 even when the same world is loaded a second
        // time.
        w.sceneList().clear();
        w.sceneList().addFile("depot", file);
        w.loadSceneNow(0);
        return sceneSnapshot(w);
    }
};

// Ids of both kinds, lists and records of references, nested children and
// parent ids, a template, an inactive object, a disabled component, tag and
// layer, a turn the transform normalises, and values repeated across
// components, 1 and 1.0 among them (equal as JSON, not to every field).
const char* kDepot = R"({"objects": [
  {"id": "yard", "name": "Yard", "tag": "Depot", "layer": 3,
   "transform": {"position": [1.5, -2, 1e-7], "rotation": [10, 33.3, -71], "scale": [2, 2, 0.5]},
   "components": [{"type": "LoaderRoute", "id": "route",
                   "fields": {"start": "gate", "cargo": "load", "anyPart": "route", "points": ["gate", "shed", "yard"],
                              "stops": [{"name": "A", "slots": [1, 2], "markers": ["shed"]}], "prefab": "crate"}}],
   "children": [
     {"id": "gate", "name": "Gate", "active": false,
      "components": [{"type": "LoaderCargo", "id": "load", "fields": {"weight": 1.0, "label": "steel", "peer": "spare"}}]},
     {"name": "Lamp", "components": [{"type": "LoaderCargo", "enabled": false, "fields": {"crates": 1, "label": "steel"}}]}]},
  {"id": "shed", "name": "Shed", "parent": "yard", "transform": {"position": [0, 0, 4]},
   "components": [{"type": "LoaderCargo", "id": "spare", "fields": {"crates": 7, "weight": 1, "fragile": true,
                                                                    "offset": [1, 1.0, -0.25]}}]},
  {"id": "crate", "name": "Crate", "template": true,
   "components": [{"type": "LoaderCargo", "fields": {"crates": 2, "peer": "spare"}}],
   "children": [{"name": "Lid", "transform": {"rotation": [0, 180, 0]}}]}
]})";

TEST_F(KeptSceneTest, ASceneBuiltAgainIsTheSceneItsFileGives) {
    write(kDepot);
    // With the cache off, the scene comes straight from its file. This snapshot is the standard
    // for the later ones, and the size of 0 confirms nothing was kept along the way.
    SceneRecipeCache::get().setEnabled(false);
    World fresh;
    const std::string expected = loadSnapshot(fresh);
    EXPECT_EQ(SceneRecipeCache::get().size(), 0u);

    SceneRecipeCache::get().setEnabled(true);
    // Only the increase from this value is checked, so earlier hits do not matter. The first load
    // with the cache on has to read the file and adds none.
    const uint64_t hits = SceneRecipeCache::get().hits();
    World first;
    EXPECT_EQ(loadSnapshot(first), expected);
    EXPECT_EQ(SceneRecipeCache::get().hits(), hits);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        World again;
        EXPECT_EQ(loadSnapshot(again), expected);
        // One more hit per round: hits + 1 after round 0 and hits + 2 after round 1.
        EXPECT_EQ(SceneRecipeCache::get().hits(), hits + 1 + round);
        // onCreate saw the fields and the references already in place.
        EXPECT_EQ(on<Cargo>(again, "Shed").cratesAtCreate, 7);
        EXPECT_EQ(on<Cargo>(again, "Gate").peerLabelAtCreate, "");
        EXPECT_EQ(on<Cargo>(again, "Gate").peer.get(), &on<Cargo>(again, "Shed"));
        // Gate's weight is written 1.0 and Lamp's crates 1. The two are equal as JSON values but
        // go to a float and an int field, so both are checked after the rebuild.
        EXPECT_EQ(on<Cargo>(again, "Gate").weight, 1.0f);
        EXPECT_EQ(on<Cargo>(again, "Lamp").crates, 1);
        // The template clones as the file's would.
        GameObject& clone = again.instantiate(*on<Route>(again, "Yard").prefab, Vec3{}, Quat{});
        EXPECT_EQ(clone.getComponent<Cargo>()->peer.get(), &on<Cargo>(again, "Shed"));
    }
    // Into the same world again, replacing the scene, as a return to it does.
    const std::string replaced = loadSnapshot(first);
    World fresh2;
    SceneRecipeCache::get().setEnabled(false);
    // Loaded once before the load that is compared, because first also held the scene already when
    // it was replaced. Both worlds thus go through the same two steps, one with the cache and one
    // without.
    loadSnapshot(fresh2);
    EXPECT_EQ(replaced, loadSnapshot(fresh2));
}

TEST_F(KeptSceneTest, AFileChangedSinceItWasReadIsReadAgain) {
    write(kDepot);
    {
        World w;
        // Fills the cache with the first version, so the checks below can tell a fresh read from a
        // stale one.
        loadSnapshot(w);
    }
    std::string changed = kDepot;
    // Replaces eleven characters with eleven, so the file keeps its length. Its size alone would
    // not give the change away.
    changed.replace(changed.find("\"crates\": 7"), 11, "\"crates\": 9");
    write(changed);
    {
        World w;
        loadSnapshot(w);
        EXPECT_EQ(on<Cargo>(w, "Shed").crates, 9);
    }
    // A fault written since is refused with its message, never hidden by
    // what was read before.
    changed.replace(changed.find("\"crates\": 9"), 11, "\"crate\": 9");
    write(changed);
    World w;
    w.sceneList().addFile("depot", file);
    try {
        w.loadSceneNow(0);
        // Reached only when nothing was thrown; without it a faulty file that loaded would pass
        // unnoticed.
        ADD_FAILURE() << "a faulty file loaded";
    } catch (const ConfigError& e) {
        EXPECT_NE(std::string(e.what()).find("field crate: unknown field"), std::string::npos) << e.what();
    }
    // And a file gone is missed as before.
    std::filesystem::remove(file);
    // A new world, so the failure comes from the missing file and not from anything the previous
    // world held.
    World gone;
    gone.sceneList().addFile("depot", file);
    EXPECT_THROW(gone.loadSceneNow(0), ConfigError);
}

TEST_F(KeptSceneTest, OnlyAFewScenesAreKept) {
    for (size_t i = 0; i < SceneRecipeCache::kMaxScenes + 3; ++i) {
        // Gives each round its own path, since the same path again would not add another scene to
        // the cache.
        file = (dir / ("scene" + std::to_string(i) + ".json")).string();
        write(kDepot);
        World w;
        loadSnapshot(w);
    }
    // Three more scenes were loaded than may be kept. The size must equal the bound exactly: the
    // cache fills up to it and then makes room instead of growing.
    EXPECT_EQ(SceneRecipeCache::get().size(), SceneRecipeCache::kMaxScenes);
}

}  // namespace
}  // namespace hl
