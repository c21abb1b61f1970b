// Scenario scripts are JSON written by hand. Whatever a script says, the
// runner checks it, runs what it can and reports each step; a bad script is
// a failed step or a refused script, never a crash. Each script runs over a
// small scene built here (a counter, texts, a slider, buttons, a second scene
// to load), with the store in memory, and the run ends after a frame budget
// so a script that waits for an hour stays quick.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/runner/Runner.h"
#include "app/runner/TestTypes.h"
#include "engine/core/ConfigError.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/SceneLoader.h"
#include "engine/prefs/Prefs.h"

namespace {

constexpr int kFrameBudget = 240;

const char* const kDepot = R"({"objects": [
  {"id": "counter", "name": "Counter", "tag": "Player",
   "components": [{"type": "FixtureCounter", "fields": {"count": 3, "label": "depot", "target": "lamp"}}],
   "children": [{"name": "Cab", "transform": {"position": [0, 1, 2]}}]},
  {"id": "lamp", "name": "Lamp", "active": false, "components": [{"type": "Text", "fields": {"text": "Lamp on"}}]},
  {"name": "Sign", "components": [{"type": "Text", "fields": {"text": "Depot"}}]},
  {"name": "Fuel", "components": [{"type": "Slider", "fields": {"maxValue": 100, "value": 40}}]},
  {"name": "Logo", "components": [{"type": "Image", "enabled": false}]},
  {"name": "Gate", "transform": {"position": [50, 0, -20], "rotation": [0, 90, 0]}},
  {"name": "Panel", "children": [
    {"name": "AddTwo", "components": [{"type": "Button", "fields": {
      "onClick": [{"target": "counter", "operation": "FixtureCounter.Add", "arg": 2}]}}]},
    {"name": "AddFive", "components": [{"type": "Button", "fields": {
      "onClick": [{"target": "counter", "operation": "FixtureCounter.Add", "arg": 5}]}}]},
    {"name": "Locked", "components": [{"type": "Button", "fields": {"interactable": false,
      "onClick": [{"target": "counter", "operation": "FixtureCounter.Quit"}]}}]},
    {"name": "ToYard", "components": [{"type": "Button", "fields": {
      "onClick": [{"target": "counter", "operation": "FixtureCounter.LoadScene", "arg": 1}]}}]}
  ]}
]})";

const char* const kYard = R"({"objects": [
  {"name": "YardCounter", "components": [{"type": "FixtureCounter", "fields": {"count": 40, "label": "yard"}}]},
  {"name": "Crate", "template": true, "components": [{"type": "Text", "fields": {"text": "crate"}}]}
]})";

// Ends the run once the budget is spent, as the player quitting would.
class FrameBudget : public hl::WorldSystem {
public:
    explicit FrameBudget(hl::World& world) : world_(world) {}
    void endFrame() override {
        if (++frames_ >= kFrameBudget) world_.application().quit();
    }

private:
    hl::World& world_;
    int frames_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    hl::registerTestTypes();
    hl::Log::setEcho(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nlohmann::json script = nlohmann::json::parse(data, data + size, nullptr, false);
    if (script.is_discarded()) return 0;
    hl::Log::clear();
    hl::Prefs::openInMemory();

    std::ostringstream out;
    hl::Runner runner(out);
    hl::World& world = runner.world();
    world.system<FrameBudget>();
    for (const char* scene : {kDepot, kYard}) {
        world.sceneList().addBuilder(scene == kDepot ? "depot" : "yard",
                                     [scene](hl::World& w) { hl::SceneLoader::loadText(scene, "fuzz-scene.json")(w); });
    }
    runner.loadScene(0);
    int code = runner.runScript(script);
    // HAULAGE_FUZZ_ECHO=1 shows the step lines when replaying one input.
    static const bool echo = std::getenv("HAULAGE_FUZZ_ECHO") != nullptr;
    if (echo) std::fputs(out.str().c_str(), stderr);
    if (code < 0 || code > 2) std::abort();
    // Every step line is one JSON object a tool can read back.
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line[0] == '{' && nlohmann::json::parse(line, nullptr, false).is_discarded()) std::abort();
    return 0;
}
