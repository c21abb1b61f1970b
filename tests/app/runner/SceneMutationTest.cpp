// The shipped scenes, each spoiled in one place: the loader refuses the file
// naming the object, the component and the field, or the spoiled scene loads
// and plays for a few seconds without a fault, because nothing the game needs
// was touched.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/autopilot/AutopilotTypes.h"
#include "app/runner/AppTypes.h"
#include "app/runner/Runner.h"
#include "engine/core/ConfigError.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/SceneLoader.h"
#include "engine/prefs/Prefs.h"

namespace hl {
namespace {

namespace fs = std::filesystem;

// HAULAGE_CONTENT_DIR has to be defined by the build as a string. The scene paths and the scene
// list's path are made by appending to it, with the slash added at each use.
const std::string kContent = HAULAGE_CONTENT_DIR;

// The same string serves twice: shipped() opens it, and the refused cases hand it to the loader
// and expect the message to start with it.
std::string scenePath(const std::string& file) { return kContent + "/scenes/" + file; }

// Each scene is parsed on first use and kept for the rest of the process. Callers get a const
// reference into the cache and have to copy before they change anything, otherwise one case's
// damage would show up in the next. References stay valid as more files are added, because
// std::map does not move its entries. A file that can't be read or parsed throws from json::parse
// before anything is cached.
const json& shipped(const std::string& file) {
    static std::map<std::string, json> cache;
    auto it = cache.find(file);
    if (it == cache.end()) {
        std::ifstream in(scenePath(file));
        it = cache.emplace(file, json::parse(in)).first;
    }
    return it->second;
}

// The object with this id (or, failing that, this name), depth first.
json* findObject(json& list, const std::string& key) {
    // The first pass tries each object and then its whole subtree before it goes on to the next
    // sibling. The pointer returned points into the caller's json, so it stays good only until the
    // array that holds the object is resized.
    for (auto& o : list) {
        // A name counts here only for an object without an id, so an object whose name happens to
        // equal another's id is not picked by this test.
        if (o.value("id", "") == key || (!o.contains("id") && o.value("name", "") == key)) return &o;
        if (o.contains("children"))
            if (json* c = findObject(o["children"], key)) return c;
    }
    // An object that has an id can still be asked for by its name, but only once neither this list
    // nor its children gave a match.
    for (auto& o : list)
        if (o.value("name", "") == key) return &o;
    return nullptr;
}

// A key that finds nothing throws instead of returning null. The test applies the mutation outside
// its try block, so a row whose key no longer exists in the scene fails as a broken row and is
// never mistaken for a refusal by the loader.
json& object(json& scene, const std::string& key) {
    json* o = findObject(scene["objects"], key);
    if (!o) throw std::runtime_error("the fixture has no object " + key);
    return *o;
}

// Returns the first component of the type. If an object carries two of one type, the helpers built
// on this reach only the first.
json& component(json& scene, const std::string& key, const std::string& type) {
    for (auto& c : object(scene, key)["components"])
        if (c["type"] == type) return c;
    throw std::runtime_error("the fixture's " + key + " has no " + type);
}

json& fields(json& scene, const std::string& key, const std::string& type) {
    json& c = component(scene, key, type);
    // A component may come without a fields object. Adding an empty one lets set() write a field
    // that the scene does not mention, and lets erase() run without an error.
    if (!c.contains("fields")) c["fields"] = json::object();
    return c["fields"];
}

using Mutate = std::function<void(json&)>;

// Sets one field of one component.
Mutate set(std::string key, std::string type, std::string field, json value) {
    // The lambda copies its arguments, because it runs long after set() has returned. Assignment
    // replaces the field or adds it. A nullptr value is stored as a JSON null, so the key stays in
    // the file; erase() is the helper that takes the key away, and the two GoldText rows of the
    // home scene expect a different reason for each.
    return [=](json& s) { fields(s, key, type)[field] = value; };
}
Mutate erase(std::string key, std::string type, std::string field) {
    // Erasing a key that is not there does nothing and throws nothing, so a wrong field name here
    // leaves the scene as it was shipped.
    return [=](json& s) { fields(s, key, type).erase(field); };
}
// Edits a field's value in place (a list entry, a record inside a list).
Mutate edit(std::string key, std::string type, std::string field, std::function<void(json&)> f) {
    // at() throws when the field is missing, unlike the [] in set(): an edit needs a value to work
    // on, and a silently added null would spoil the scene in another way than the row says.
    return [=](json& s) { f(fields(s, key, type).at(field)); };
}
Mutate transform(std::string key, std::string part, json value) {
    // Only the named part is replaced, and the other parts of the transform stay as shipped. A
    // braced value such as {1e20, 1, 1} arrives as a JSON array of three numbers.
    return [=](json& s) { object(s, key)["transform"][part] = value; };
}
Mutate rename(std::string key, std::string name) {
    // The id is left alone, so the object can still be found by it, while the loader's message
    // shows the new name. That is why the row that renames DeclineButton to AgreeButton expects
    // AgreeButton.
    return [=](json& s) { object(s, key)["name"] = name; };
}
// Takes away the first component of the type and throws if there is none. Without the throw, a
// harmless row could pass on a scene that was never changed.
Mutate dropComponent(std::string key, std::string type) {
    return [=](json& s) {
        json& list = object(s, key)["components"];
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i]["type"] == type) {
                // Erasing shifts the later entries down by one, so the loop has to stop here and
                // not go on with the old index.
                list.erase(i);
                return;
            }
        throw std::runtime_error("the fixture's " + key + " has no " + type);
    };
}
// Cuts a list from its end or pads it with copies of its first entry until it holds n. With four
// prices, resize(3) drops the one at index 3 and resize(5) would append a copy of the one at index
// 0. The copies have the shape of a real entry, so a row tests the count and not a malformed
// entry. Padding needs at least one entry to copy.
std::function<void(json&)> resize(size_t n) {
    return [n](json& list) {
        while (list.size() > n) list.erase(list.size() - 1);
        while (list.size() < n) list.push_back(list[0]);
    };
}

// Rows are brace-initialised in member order, so moving a member changes the meaning of the rows
// below. The pointers refer to string literals, which live as long as the program, so copies of a
// row may share them.
struct Mutation {
    const char* what;
    const char* file;
    Mutate mutate;
    // Refused: the object's name, the component type ("" for the object's own
    // keys) and the field the message names. Harmless: all empty.
    const char* object = "";
    const char* type = "";
    const char* field = "";
    // When a row leaves this out, its check passes for whatever reason the loader gives.
    const char* reason = "";  // a piece of the reason, where it matters

    // Only the field decides. A row that expects a refusal must therefore name a field, even if it
    // already gives an object and a type; otherwise it would be played instead.
    bool harmless() const { return *field == 0; }
};

// These names are used in three ways: to build the path, to find the scene in scenes.json by file
// name, and, cut at the dot, to begin the case name.
const char* kStartup = "startup.json";
const char* kHome = "home.json";
const char* kGarage = "garage.json";
const char* kPlay = "play.json";

// Building the rows opens no scene. The keys, types and fields in them are looked up only when the
// test calls the mutation, so a misspelt one shows up when its case runs.
std::vector<Mutation> mutations() {
    using L = std::function<void(json&)>;
    // Changes one key of the entry at index i, which has to exist in the shipped list. The index
    // is also what the message should report: lane(5, "from", -1) goes with the expected reason
    // "[5].from".
    auto lane = [](int i, const char* key, json v) -> L { return [=](json& lanes) { lanes[i][key] = v; }; };
    auto node = [](int i, const char* key, json v) -> L { return [=](json& nodes) { nodes[i][key] = v; }; };
    // Reaches two lists deep: mission(1, 2, "_trailerIndex", 7) changes the third job of the
    // second level. The whole of _gmMissionsLevels is one field of the component, so these rows
    // expect that as the field and look for the nested key in the reason.
    auto mission = [](int level, int i, const char* key, json v) -> L {
        return [=](json& levels) { levels[level]["_missions"][i][key] = v; };
    };
    // A row that ends after its mutation has to load and play; the others go on with the object,
    // type, field and, at times, part of the reason. Several rows mark both sides of a limit: a
    // price of -5 is refused but 0 plays, a scale of 0 is refused but -1 plays, a speed limit of
    // 1e38 is refused but 300 plays. Index rows such as city 4 of 4 use the first value past the
    // end, since the last index is 3. Numbers like 1e20 and 1e38 still fit a 32-bit float, so
    // checking only for infinity would let them through.
    return {
        // ---- the start-up scene
        {"a camera that sees nothing", kStartup, set("MainCamera", "Camera", "fieldOfView", 0), "Main Camera", "Camera",
         "fieldOfView", "outside 1 to 179"},
        {"a far plane of 1e20", kStartup, set("MainCamera", "Camera", "farClipPlane", 1e20), "Main Camera", "Camera",
         "farClipPlane"},
        {"a canvas matched past height", kStartup, set("Canvas", "Canvas", "matchWidthOrHeight", 2), "Canvas", "Canvas",
         "matchWidthOrHeight"},
        {"no touch units", kStartup, set("Canvas", "Canvas", "touchUnits", 0), "Canvas", "Canvas", "touchUnits"},
        {"a negative font size", kStartup, set("StartTitle", "Text", "fontSize", -3), "StartTitle", "Text", "fontSize"},
        {"a scale of 1e20", kStartup, transform("StartTitle", "scale", {1e20, 1, 1}), "StartTitle", "",
         "transform.scale"},
        {"a scale of zero", kStartup, transform("StartTitle", "scale", {0, 0, 0}), "StartTitle", "", "transform.scale"},
        {"two buttons of one name", kStartup, rename("DeclineButton", "AgreeButton"), "AgreeButton", "", "name",
         "also the name of"},
        {"an empty title", kStartup, set("StartTitle", "Text", "text", "")},
        {"a text named as another", kStartup, rename("StartTitle", "PrivacyText")},

        // ---- the home scene
        {"no purse text", kHome, set("GameManager", "PlayManager", "GoldText", nullptr), "GameManager", "PlayManager",
         "GoldText", "required"},
        {"the purse text left out", kHome, erase("GameManager", "PlayManager", "GoldText"), "GameManager",
         "PlayManager", "GoldText", "leaves it out"},
        {"a truck that pays the buyer", kHome,
         edit("GameManager", "PlayManager", "TruckPrice", [](json& p) { p[1] = -100000; }), "GameManager",
         "PlayManager", "TruckPrice", "[1]: -100000"},
        {"a price of 1e20", kHome, edit("GameManager", "PlayManager", "TruckPrice", [](json& p) { p[2] = 1e20; }),
         "GameManager", "PlayManager", "TruckPrice"},
        {"three prices for four trucks", kHome, edit("GameManager", "PlayManager", "TruckPrice", resize(3)),
         "GameManager", "PlayManager", "TruckPrice", "holds 3"},
        {"no truck names", kHome, set("GameManager", "PlayManager", "TruckName", json::array()), "GameManager",
         "PlayManager", "TruckName"},
        {"five trucks", kHome, edit("GameManager", "PlayManager", "playerTruck", resize(5)), "GameManager",
         "PlayManager", "playerTruck"},
        {"an empty job cost list", kHome, set("GameManager", "PlayManager", "CostText", json::array()), "GameManager",
         "PlayManager", "CostText"},
        {"four job costs for five jobs", kHome, edit("GameManager", "PlayManager", "CostText", resize(4)),
         "GameManager", "PlayManager", "CostText"},
        {"six lock images", kHome, edit("GameManager", "PlayManager", "LockImage", resize(6)), "GameManager",
         "PlayManager", "LockImage"},
        {"three city names", kHome, edit("GameManager", "PlayManager", "CurCityName", resize(3)), "GameManager",
         "PlayManager", "CurCityName"},
        {"no spawn points", kHome, set("GameManager", "PlayManager", "SpawnPoints", json::array()), "GameManager",
         "PlayManager", "SpawnPoints"},
        {"a scene kind of 7", kHome, set("GameManager", "PlayManager", "SceneName", 7), "GameManager", "PlayManager",
         "SceneName"},
        {"truck 9 of 4", kHome, set("GameManager", "PlayManager", "CurrentTruck", 9), "GameManager", "PlayManager",
         "CurrentTruck", "not an index of playerTruck"},
        {"truck -1", kHome, set("GameManager", "PlayManager", "CurrentTruck", -1), "GameManager", "PlayManager",
         "CurrentTruck"},
        {"no price text", kHome, set("GameManager", "PlayManager", "PriceText", nullptr), "GameManager", "PlayManager",
         "PriceText"},
        {"no buy button", kHome, set("GameManager", "PlayManager", "BuyInGarage", nullptr), "GameManager",
         "PlayManager", "BuyInGarage"},
        {"no short-of-gold prompt", kHome, erase("GameManager", "PlayManager", "beShortOfGoldCoins"), "GameManager",
         "PlayManager", "beShortOfGoldCoins"},
        {"a stand spinning at 1e20", kHome, set("TruckStand", "objectRotation", "speed", 1e20), "TruckStand",
         "objectRotation", "speed"},
        {"a sun of negative light", kHome, set("Sun", "Light", "intensity", -1), "Sun", "Light", "intensity"},
        {"a spot of 720 degrees", kHome, set("Sun", "Light", "spotAngle", 720), "Sun", "Light", "spotAngle"},
        {"an anchor left of the screen", kHome, set("SpeedText", "RectTransform", "anchorMin", {-1, 0}), "SpeedText",
         "RectTransform", "anchorMin"},
        {"a text 1e20 wide", kHome, set("SpeedText", "RectTransform", "sizeDelta", {1e20, 10}), "SpeedText",
         "RectTransform", "sizeDelta"},
        {"a tween of negative length", kHome, set("HudControls", "TweenAnimation", "duration", -1), "HudControls",
         "TweenAnimation", "duration"},
        {"a fade to alpha 5", kHome, set("HudControls", "TweenAnimation", "fromAlpha", 5), "HudControls",
         "TweenAnimation", "fromAlpha"},
        {"a steering wheel at 1e38", kHome, set("SteeringWheel", "Slider", "value", 1e38), "SteeringWheel", "Slider",
         "value"},
        {"a pedal that rises backwards", kHome, set("AcceleratorPedal", "HoldButton", "sensitivity", -1),
         "AcceleratorPedal", "HoldButton", "sensitivity"},
        {"three cities on the map", kHome, edit("CityMapPanel", "MapSelection", "MapPoint", resize(3)), "CityMapPanel",
         "MapSelection", "MapPoint"},
        {"no exit advert images", kHome, set("ExitPanel", "RandomSelect", "ExitAdImage", json::array()), "ExitPanel",
         "RandomSelect", "ExitAdImage"},
        {"a second pause button", kHome, rename("AcceptButton", "PauseButton"), "PauseButton", "", "name"},
        {"no version text", kHome, set("GameManager", "PlayManager", "VersionText", nullptr)},
        {"every truck free", kHome, set("GameManager", "PlayManager", "TruckPrice", {0, 0, 0, 0})},
        {"the largest font", kHome, set("SpeedText", "Text", "fontSize", 500)},
        {"a text named as another", kHome, rename("SpeedText", "ShowroomFloor")},
        {"a floor that is not drawn", kHome, dropComponent("ShowroomFloor", "MeshRenderer")},

        // ---- the garage scene
        {"no purse text", kGarage, set("GameManager", "PlayManager", "GoldText", nullptr), "GameManager", "PlayManager",
         "GoldText"},
        {"no truck name text", kGarage, set("GameManager", "PlayManager", "NameText", nullptr), "GameManager",
         "PlayManager", "NameText"},
        {"no truck panel", kGarage, set("GameManager", "PlayManager", "TruckPanel", nullptr), "GameManager",
         "PlayManager", "TruckPanel"},
        {"the buy button's price left out", kGarage, erase("GameManager", "PlayManager", "PriceTextButton"),
         "GameManager", "PlayManager", "PriceTextButton"},
        {"a canvas of no width", kGarage, set("Canvas", "Canvas", "referenceResolution", {0, 720}), "Canvas", "Canvas",
         "referenceResolution"},
        {"a price of -5 for the first truck", kGarage,
         edit("GameManager", "PlayManager", "TruckPrice", [](json& p) { p[0] = -5; }), "GameManager", "PlayManager",
         "TruckPrice"},
        {"a dark showroom", kGarage, set("Sun", "Light", "intensity", 0)},

        // ---- the play scene
        {"a lane to node 9999", kPlay, edit("RoadNetwork", "RoadNetwork", "lanes", lane(0, "to", 9999)), "RoadNetwork",
         "RoadNetwork", "lanes", "[0].to: 9999 is not a node"},
        {"a lane from node -1", kPlay, edit("RoadNetwork", "RoadNetwork", "lanes", lane(5, "from", -1)), "RoadNetwork",
         "RoadNetwork", "lanes", "[5].from"},
        {"a speed limit of -5", kPlay, edit("RoadNetwork", "RoadNetwork", "lanes", lane(0, "speedLimit", -5)),
         "RoadNetwork", "RoadNetwork", "lanes", "speedLimit: -5 is outside"},
        {"a speed limit of 1e38", kPlay, edit("RoadNetwork", "RoadNetwork", "lanes", lane(3, "speedLimit", 1e38)),
         "RoadNetwork", "RoadNetwork", "lanes", "speedLimit"},
        {"a lane of one point", kPlay,
         edit("RoadNetwork", "RoadNetwork", "lanes", lane(0, "points", json::array({{0, 0}}))), "RoadNetwork",
         "RoadNetwork", "lanes", "at least two points"},
        {"a node of city 9", kPlay, edit("RoadNetwork", "RoadNetwork", "nodes", node(0, "city", 9)), "RoadNetwork",
         "RoadNetwork", "nodes", "city"},
        {"a node 1e20 away", kPlay, edit("RoadNetwork", "RoadNetwork", "nodes", node(0, "position", {1e20, 0})),
         "RoadNetwork", "RoadNetwork", "nodes", "position"},
        {"a town limit of -5", kPlay, set("GameManager", "PlayManager", "InCityLimit", -5), "GameManager",
         "PlayManager", "InCityLimit"},
        {"a highway limit of 1e38", kPlay, set("GameManager", "PlayManager", "OutCityLimit", 1e38), "GameManager",
         "PlayManager", "OutCityLimit"},
        {"an empty job cost list", kPlay, set("GameManager", "PlayManager", "CostText", json::array()), "GameManager",
         "PlayManager", "CostText"},
        {"19 missions", kPlay, edit("GameManager", "PlayManager", "Mission", resize(19)), "GameManager", "PlayManager",
         "Mission"},
        {"three pick points", kPlay, edit("GameManager", "PlayManager", "PickPoints", resize(3)), "GameManager",
         "PlayManager", "PickPoints"},
        {"no waiting trailers", kPlay, set("GameManager", "PlayManager", "PlayerTrailer", json::array()), "GameManager",
         "PlayManager", "PlayerTrailer"},
        {"mission 25 of 20", kPlay, set("GameManager", "PlayManager", "MissionNum", 25), "GameManager", "PlayManager",
         "MissionNum", "not an index of Mission"},
        {"three cities of jobs", kPlay, edit("Catalogue", "NewGameManager", "_gmMissionsLevels", resize(3)),
         "Catalogue", "NewGameManager", "_gmMissionsLevels"},
        {"a job that costs the driver", kPlay,
         edit("Catalogue", "NewGameManager", "_gmMissionsLevels", mission(0, 0, "_cashPoints", -100000)), "Catalogue",
         "NewGameManager", "_gmMissionsLevels", "_cashPoints"},
        {"a job of trailer 7", kPlay,
         edit("Catalogue", "NewGameManager", "_gmMissionsLevels", mission(1, 2, "_trailerIndex", 7)), "Catalogue",
         "NewGameManager", "_gmMissionsLevels", "_trailerIndex"},
        {"a job of no time", kPlay,
         edit("Catalogue", "NewGameManager", "_gmMissionsLevels", mission(2, 4, "_timers", 0)), "Catalogue",
         "NewGameManager", "_gmMissionsLevels", "_timers"},
        {"a job going nowhere", kPlay,
         edit("Catalogue", "NewGameManager", "_gmMissionsLevels", mission(3, 1, "_dropPoint", nullptr)), "Catalogue",
         "NewGameManager", "_gmMissionsLevels", "_dropPoint"},
        {"a job picked up nowhere (the pick point is the city's)", kPlay,
         edit("Catalogue", "NewGameManager", "_gmMissionsLevels", mission(0, 3, "_pickUpPoint", nullptr))},
        {"a job of 1e20 experience", kPlay,
         edit("Catalogue", "NewGameManager", "_gmMissionsLevels", mission(0, 0, "_expPoints", 1e20)), "Catalogue",
         "NewGameManager", "_gmMissionsLevels", "_expPoints"},
        {"a city of four jobs", kPlay,
         edit("Catalogue", "NewGameManager", "_gmMissionsLevels", [](json& l) { resize(4)(l[1]["_missions"]); }),
         "Catalogue", "NewGameManager", "_gmMissionsLevels", "_missions"},
        {"a city numbered 9", kPlay,
         edit("Catalogue", "NewGameManager", "_gmMissionsLevels", [](json& l) { l[0]["_cityNo"] = 9; }), "Catalogue",
         "NewGameManager", "_gmMissionsLevels", "_cityNo"},
        {"no drop point template", kPlay, set("Catalogue", "NewGameManager", "_dropPoint", nullptr), "Catalogue",
         "NewGameManager", "_dropPoint"},
        {"city 4 of 4", kPlay, set("Catalogue", "NewGameManager", "_currentCityNo", 4), "Catalogue", "NewGameManager",
         "_currentCityNo"},
        {"job button 20 of 20", kPlay, set("MissionButton3", "MissionButtonScript", "missionNumber", 20),
         "MissionButton3", "MissionButtonScript", "missionNumber"},
        {"a job button of city -1", kPlay, set("MissionButton3", "MissionButtonScript", "_currentCity", -1),
         "MissionButton3", "MissionButtonScript", "_currentCity"},
        {"a job button of job 5", kPlay, set("MissionButton3", "MissionButtonScript", "_missionIndex", 5),
         "MissionButton3", "MissionButtonScript", "_missionIndex"},
        {"a job board of city 4", kPlay, set("JobBoard2", "MissionSelectTrigger", "_currentCityIndex", 4), "JobBoard2",
         "MissionSelectTrigger", "_currentCityIndex"},
        {"waiting trailer 9 of 3", kPlay, set("PlayerTrailer0", "TrailerManager", "CurrentTrailer", 9),
         "PlayerTrailer0", "TrailerManager", "CurrentTrailer", "not an index of PlayerTrailer"},
        {"a hitch of one coupling", kPlay, edit("playerTruck0", "TrailerManager", "Com", resize(1)), "playerTruck0",
         "TrailerManager", "Com"},
        {"no clock text", kPlay, set("Clock", "TImerScript", "timerText", nullptr), "Clock", "TImerScript",
         "timerText"},
        {"no loading panel", kPlay, set("UIManager", "NewUIManager", "_loadingPannel", nullptr), "UIManager",
         "NewUIManager", "_loadingPannel"},
        {"no time bonus line", kPlay, erase("UIManager", "NewUIManager", "_tymBonusInstance"), "UIManager",
         "NewUIManager", "_tymBonusInstance"},
        {"a horn at volume 3 (kept to full)", kPlay, set("playerTruck0Horn", "AudioSource", "volume", 3)},
        {"a horn pitched at -100 (kept to the lowest)", kPlay, set("playerTruck0Horn", "AudioSource", "pitch", -100)},
        {"a chase camera of 1e38 degrees", kPlay, set("CameraRig", "Camera", "fieldOfView", 1e38), "CameraRig",
         "Camera", "fieldOfView"},
        {"a drop point 1e20 away", kPlay, transform("DropPoint", "position", {1e20, 0, 0}), "DropPoint", "",
         "transform.position"},
        {"a flattened truck", kPlay, transform("playerTruck1", "scale", {1, 0, 1}), "playerTruck1", "",
         "transform.scale"},
        {"two job buttons of one name", kPlay, rename("MissionButton4", "MissionButton3"), "MissionButton3", "",
         "name"},
        {"no version text", kPlay, set("GameManager", "PlayManager", "VersionText", nullptr)},
        {"dim head lights", kPlay, set("playerTruck0HeadLight0", "Light", "intensity", 0)},
        {"a fast lane", kPlay, edit("RoadNetwork", "RoadNetwork", "lanes", lane(0, "speedLimit", 300))},
        {"a second pick marker of the same name", kPlay, rename("DropPointMarker", "PickMarker")},
        {"a mirrored drop point", kPlay, transform("DropPoint", "scale", {-1, 1, 1})},
    };
}

// Each row of the table becomes a separate case, so a failing row does not keep the others from
// running.
class SceneMutation : public ::testing::TestWithParam<Mutation> {
protected:
    // Runs once, before the first case of the suite, because the registrations are shared by the
    // whole process. Both halves of the test load scenes and depend on this having been done.
    static void SetUpTestSuite() {
        registerAppTypes();
        registerAutopilotTypes();
        installSceneLoader();
    }
    // The echo switch is static and outlives a case, so TearDown has to turn it on again for
    // whatever tests run next. GoogleTest calls TearDown even when an assertion ends the body
    // early.
    void SetUp() override { Log::setEcho(false); }
    void TearDown() override { Log::setEcho(true); }
};

TEST_P(SceneMutation, IsRefusedNamingItsPlaceOrPlaysWithoutAFault) {
    const Mutation& m = GetParam();
    // This copies the cached scene, which keeps the shared one unspoiled for the next case.
    json scene = shipped(m.file);
    // Kept outside the try block below, so an exception from a helper ends the case as a failure.
    m.mutate(scene);
    const std::string path = scenePath(m.file);

    // Refused cases work entirely from memory: nothing is written to disk and no Runner is made.
    if (!m.harmless()) {
        try {
            // The text comes from the changed json, while the path is the shipped file's and
            // serves to label the message. Only a ConfigError counts as a refusal; another
            // exception type is not caught here and fails the case.
            SceneLoader::loadText(scene.dump(), path);
            // FAIL() returns from the test body, so a scene that loads cannot slip through to a
            // pass.
            FAIL() << m.what << ": the spoiled " << m.file << " was accepted";
        } catch (const ConfigError& e) {
            const std::string msg = e.what();
            // rfind with position 0 can match only at the very start, so this checks that the
            // message begins with the path and not merely that it contains it.
            EXPECT_EQ(msg.rfind(path + ": object ", 0), 0u) << msg;
            // The brackets are part of the search, so a longer name that merely contains the
            // expected one does not match.
            EXPECT_NE(msg.find(std::string("(") + m.object + ")"), std::string::npos) << msg;
            // Rows about an object's own keys, such as name or transform.scale, give no type, and
            // nothing is then asked about a component.
            if (*m.type) {
                EXPECT_NE(msg.find(std::string(", component ") + m.type + " "), std::string::npos) << msg;
            }
            // The comma before and the colon after pin down the whole field name: a message about
            // PriceTextButton does not satisfy a row that expects PriceText.
            EXPECT_NE(msg.find(std::string(", field ") + m.field + ": "), std::string::npos) << msg;
            EXPECT_NE(msg.find(m.reason), std::string::npos) << msg;
        }
        return;
    }

    // Harmless: the spoiled file takes its place in the scene list and the
    // scene plays for three seconds.
    const fs::path dir = fs::temp_directory_path() / ("haulage-mutation-" + std::to_string(getpid()));
    // The process id in the name keeps test processes that run side by side out of each other's
    // files. An existing directory is no error here, so cases of one process can use the same path
    // in turn.
    fs::create_directories(dir);
    // The file name is kept, and only the directory differs from the shipped scene.
    const fs::path spoiled = dir / m.file;
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before the runner reads it. The scene list below is written the same way for the
    // same reason.
    std::ofstream(spoiled) << scene.dump();
    json list = {{"scenes", json::array()}};
    // Stays -1 until the scene is found in the list.
    int index = -1;
    std::ifstream in(kContent + "/scenes.json");
    json original = json::parse(in);
    for (auto& s : original["scenes"]) {
        const std::string f = s.get<std::string>();
        // The size is read before the push below, so it equals the position the entry is about to
        // take: with two scenes already copied, the index is 2. Testing index < 0 keeps the first
        // match if the file is listed more than once.
        if (index < 0 && fs::path(f).filename() == m.file) index = static_cast<int>(list["scenes"].size());
        // The new list lies in the temporary directory, so the untouched scenes get the content
        // directory put in front of them. The order and number of entries stay the same, which
        // keeps every scene at its original index.
        list["scenes"].push_back(fs::path(f).filename() == m.file ? spoiled.string() : kContent + "/" + f);
    }
    // ASSERT stops the case here, so a scene missing from scenes.json does not reach loadScene
    // with -1.
    ASSERT_GE(index, 0);
    std::ofstream(dir / "scenes.json") << list.dump();

    // Done before the Runner exists and again for each harmless case, so the preferences are set
    // up before any scene code runs.
    Prefs::openInMemory();
    // Declared before the runner and so destroyed after it, which keeps the stream alive for as
    // long as the runner might write to it. Its text is added to the failure message below.
    std::ostringstream out;
    Runner runner(out);
    runner.loadSceneList((dir / "scenes.json").string());
    // The log is shared by all cases in the process. Marking it just before the scene loads keeps
    // lines from earlier cases, and from loading the list, out of the check for faults.
    const size_t mark = Log::mark();
    runner.loadScene(index);
    // EXPECT and not ASSERT, so that after a failure the other two checks still report and the
    // directory is still removed.
    EXPECT_TRUE(runner.advanceSeconds(3)) << m.what << ": " << runner.world().loadError() << out.str();
    EXPECT_EQ(runner.world().loadError(), "") << m.what;
    // Looks for the word in the lines logged since the mark, which covers both the loading and the
    // three seconds of play. The message prints the newest log line, which need not be the one
    // that matched.
    EXPECT_FALSE(Log::containsSince(mark, "fault")) << m.what << ": " << Log::lines().back().text;
    fs::remove_all(dir);
}

// GoogleTest wants parameter names that are unique and made of letters, digits and underscores.
// The first row becomes startup_a_camera_that_sees_nothing_0. The index at the end keeps names
// apart even if two descriptions turn out alike once their punctuation is replaced; it also means
// that a row inserted higher up renames all those after it.
std::string caseName(const ::testing::TestParamInfo<Mutation>& info) {
    std::string s = std::string(info.param.file).substr(0, std::string(info.param.file).find('.')) + "_";
    // The cast matters because std::isalnum is undefined for negative values, which a plain char
    // can hold.
    for (const char* c = info.param.what; *c; ++c) s += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return s + "_" + std::to_string(info.index);
}

// The full name of a case starts with ShippedScenes/SceneMutation and ends with what caseName
// returns, so a test filter can pick out one scene by its prefix, for example garage_.
INSTANTIATE_TEST_SUITE_P(ShippedScenes, SceneMutation, ::testing::ValuesIn(mutations()), caseName);

}  // namespace
}  // namespace hl
