#pragma once
#include <functional>
#include <iosfwd>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/runner/RunOptions.h"

namespace hl {

class Component;
class GameObject;
class RefCodec;
class World;
using json = nlohmann::json;

// The game loop without a window, at a fixed real frame time of 1/60 s, and
// the scenario scripts that drive it:
//
//   {"scenes": "fixtures/list.json",        (optional, relative to the script)
//    "steps": [{"load": 1}, {"press": "Shop.Buy", "arg": 2}, {"expect": {...}}]}
//
// Every step prints one JSON line with its outcome; the run ends with
// "N passed, M failed".
// What the windowed game adds to a run: it runs each frame itself (the
// window's events, the tick, the drawing) and ends the run (a screenshot,
// the frame times). Installed by the program that has a window.
class FrameDriver {
public:
    virtual ~FrameDriver() = default;
    // One frame; false when the player closed the window.
    virtual bool frame(World& world) = 0;
    // The run is over; returns an exit code (0, or 2 when it could not do its part).
    virtual int finish(World& world, std::ostream& out, std::ostream& err) = 0;
    // A driver whose platform owns the frame loop (a browser page draws when
    // the page says) takes an endless run's loop over: it calls frame() once
    // a frame until that returns false, then done(), which ends the run. It
    // may return before the first frame (the page's loop keeps the program).
    virtual bool ownsTheLoop() const { return false; }
    virtual void runLoop(std::function<bool()> /*frame*/, std::function<void()> /*done*/) {}
};

class Runner {
public:
    static constexpr double kFrameSeconds = 1.0 / 60.0;
    // How deep a script may nest, counting its own object and the steps list.
    static constexpr size_t kMaxScriptDepth = 32;
    // Makes the windowed game's driver for a run without --headless; it may
    // throw (no display) with a message for the player.
    using FrameDriverFactory = std::function<std::unique_ptr<FrameDriver>(World&, const RunOptions&)>;
    static void setFrameDriverFactory(FrameDriverFactory factory);

    // What a step reports. A handler that cannot run at all throws a
    // ConfigError; one whose expectation does not hold calls fail().
    struct StepResult {
        bool ok = true;
        std::string error;
        json detail = json::object();
        void fail(const std::string& why) {
            if (ok)
                error = why;
            else
                error += "; " + why;
            ok = false;
        }
    };
    using StepHandler = std::function<void(Runner&, const json& step, StepResult&)>;

    // Registers a step kind: a step is the JSON object whose one step key is
    // `name`; `extraKeys` are the other keys it may carry ("timeout", "arg").
    // Later tools (an autopilot's drive_to) add theirs here before a run.
    static void addStep(const std::string& name, StepHandler handler, std::vector<std::string> extraKeys = {});

    // `out` gets the step lines and the summary.
    explicit Runner(std::ostream& out);
    ~Runner();
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;

    // The whole program: parses the command line, opens the store, runs.
    // Returns the exit code (0 all well, 1 a step failed, 2 the run could
    // not go on: a bad command line, script or scene).
    static int main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

    // What every run of the game starts with, the bots' too: the store and
    // the service settings of the player's data folder. Throws when the
    // folder cannot be used.
    static void openPlayerData(const std::string& folder);
    // The scene list the game ships with.
    static std::string shippedSceneList();

    World& world() { return *world_; }

    // Reads the scene list (ConfigError when it cannot).
    void loadSceneList(const std::string& path);
    // Runs a script's steps in the world as it is (main() has read the
    // script's scene list and loaded the first scene). Returns the exit code
    // as main() does.
    int runScript(const json& script);

    // ---- the loop, for steps
    // Advance frames; false once the run has to end (a scene failed to load,
    // the game quit). `stop` (checked before each frame) ends the wait early.
    bool advanceFrames(long long frames, const std::function<bool()>& stop = {});
    bool advanceSeconds(double seconds) { return advanceFrames(framesFor(seconds)); }
    static long long framesFor(double seconds);
    // Loads a scene-list position and runs the new scene's first frame.
    void loadScene(int index);
    bool ended();

    // ---- lookups for steps (ConfigError naming what is missing)
    // "Type" (the first live component of that registered type; without a
    // live one, the first switched off, then the first on an inactive object)
    // or "ObjectName/Type" (that object's component, live or not).
    Component& component(const std::string& spec);
    GameObject& object(const std::string& name);  // active first, then any
    GameObject* findObject(const std::string& name);
    // References as scripts write them: an object name, or "ObjectName/Type"
    // for a component.
    RefCodec& names() { return *names_; }

    // A value as conditions and dumps read it: "pref:KEY", "exists:KEY",
    // "field:Type.field", "field:ObjectName/Type.field" (a dotted path may go
    // on into records and lists: "Type.list.0.name"), "active:ObjectName",
    // "text:ObjectName", "position:ObjectName" (world position [x, y, z]),
    // "object:ObjectName" (whether a live object, shown or not, bears the name),
    // "timescale", "scene", "quit".
    json read(const std::string& key);
    // Checks every condition; one entry per condition that does not hold.
    json failedConditions(const json& conditions);
    // Whether a value meets a wanted one: numbers within 1e-4, or
    // {"approx": V, "tol": T}, or {"min": A, "max": B}; lists element by element.
    static bool matches(const json& got, const json& want);

    size_t logMark() const { return logMark_; }

private:
    static int mainUnguarded(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
    void checkScript(const json& steps);
    void runStep(size_t index, const json& step);
    void print(const json& line);

    std::ostream& out_;
    std::unique_ptr<World> world_;
    std::unique_ptr<RefCodec> names_;
    std::string fatal_;
    std::unique_ptr<FrameDriver> driver_;
    bool windowClosed_ = false;
    std::string seenLoadError_;
    size_t logMark_ = 0;
    int passed_ = 0, failed_ = 0;
};

}  // namespace hl
