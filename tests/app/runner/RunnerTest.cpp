/*
 * Tests the script runner from the outside: JSON steps go in, and the printed lines, the exit code
 * and the state left behind are judged. The fixture writes two small scenes and their list into a
 * temporary folder, and most tests use its run helper, which builds a new Runner on scene 0, plays
 * the steps and splits the output into step lines and a summary. Others call Runner::main with
 * command-line arguments, or keep a Runner in hand to look into the world between steps. The prefs
 * store and the log are shared by the whole process and outlive a Runner, so tests clear the store
 * between cases, mark the log before a run, and go back to a store in memory after main.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/runner/RunOptions.h"
#include "app/runner/Runner.h"
#include "app/runner/TestTypes.h"
#include "engine/core/ConfigError.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"

namespace hl {
namespace {

namespace fs = std::filesystem;

// A depot with a counter, a lamp that starts off, buttons that add to the
// counter (one of them locked, one on a hidden panel), one whose binding
// reaches nothing, and a scene that cannot load.
const char* kDepot = R"({"objects": [
  {"id": "counter", "name": "Counter", "tag": "Player",
   "components": [{"type": "FixtureCounter", "fields": {"count": 3, "target": "lamp"}}]},
  {"id": "lamp", "name": "Lamp", "active": false, "transform": {"position": [30, 0, 5], "rotation": [0, 180, 0]}},
  {"name": "Cart", "tag": "Cart", "components": [{"type": "Rigidbody", "fields": {"useGravity": false}},
     {"type": "BoxCollider"}]},
  {"name": "AddFive", "components": [{"type": "Button", "fields": {
     "onClick": [{"target": "counter", "operation": "FixtureCounter.Add", "arg": 5}]}}]},
  {"name": "Locked", "components": [{"type": "Button", "fields": {"interactable": false,
     "onClick": [{"target": "counter", "operation": "FixtureCounter.Increment"}]}}]},
  {"name": "Hidden", "active": false, "components": [{"type": "Button", "fields": {
     "onClick": [{"target": "counter", "operation": "FixtureCounter.Add", "arg": 9}]}}]},
  {"name": "Honk", "components": [{"type": "Button", "fields": {
     "onClick": [{"target": "counter", "operation": "Button.Press"}]}}]}
]})";
// The misspelt field is deliberate: loading this scene has to fail, and the tests look for both
// the file's name and "field cuont" in the message.
const char* kBroken = R"({"objects": [{"id": "c", "name": "Counter",
  "components": [{"type": "FixtureCounter", "fields": {"cuont": 1}}]}]})";

// The folder carries the process id, so test processes running side by side do not write over each
// other's scenes. Tests within one process reuse the same path, which is why TearDown removes it
// whole.
struct RunnerTest : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        registerTestTypes();
        Log::setEcho(false);
        // The tests that check that key "A" was not written rely on starting from a store that
        // does not hold it.
        Prefs::openInMemory();
        dir = fs::temp_directory_path() / ("hl-runner-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        write("depot.json", kDepot);
        write("broken.json", kBroken);
        // The order matters: position 0 is the scene that run loads first, position 1 the one that
        // cannot load. Some expected messages also quote the list's length of 2.
        write("scenes.json", R"({"scenes": ["depot.json", "broken.json"]})");
    }
    // Echo is a process-wide switch, so it is turned back on for whatever test follows. remove_all
    // unlinks entries without opening them, so the pipes some tests create in the folder do not
    // block it.
    void TearDown() override {
        Log::setEcho(true);
        fs::remove_all(dir);
    }
    // The stream is a temporary that closes at the end of its statement, so the text is on disk
    // before the path is returned. Writing a name a second time replaces the earlier file.
    std::string write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
        return (dir / name).string();
    }

    // The codes the tests expect are 0 when every step passed, 1 when a step failed and the script
    // was still accepted, and 2 when the script was refused or a scene could not load. last()
    // needs at least one step line, so the table tests assert that before they call it.
    struct Outcome {
        int code = 0;
        std::vector<json> lines;  // step lines
        std::string summary;
        std::string text;
        const json& last() const { return lines.back(); }
    };
    // Each call starts from a freshly loaded scene 0, so nothing done to the counter carries over
    // from one call to the next. Prefs do carry over; a caller that judges them has to clear them
    // itself.
    Outcome run(const std::string& steps, const std::string& sceneList = "scenes.json") {
        std::ostringstream out;
        Runner r(out);
        r.loadSceneList((dir / sceneList).string());
        r.loadScene(0);
        Outcome o;
        // The caller passes only the step list and the wrapper makes it a script. Text that is not
        // JSON throws here, before the runner sees it, so refusals of malformed files are tested
        // through main instead.
        o.code = r.runScript(json::parse("{\"steps\": " + steps + "}"));
        o.text = out.str();
        std::istringstream in(o.text);
        // A line starting with a brace is parsed as a step's report. Any other line replaces the
        // summary, so the last one printed is kept, such as "0 passed, 1 failed".
        for (std::string l; std::getline(in, l);) {
            if (!l.empty() && l[0] == '{')
                o.lines.push_back(json::parse(l));
            else
                o.summary = l;
        }
        return o;
    }
};

// One row for each way a step can pass or fail. The earlier steps of a row only prepare the
// ground; the verdict is taken from its last line.
TEST_F(RunnerTest, EachStepPassesOrFailsWithItsReason) {
    struct Case {
        const char* what;
        const char* steps;  // the last step is the one judged
        bool ok;
        const char* error;  // part of the last step's error
    };
    // The depot's counter starts at 3, and the wanted values follow from that: Add with 5 gives 8,
    // Add with 2 gives 5. For approx, 3.5 is 0.5 away and misses a tolerance of 0.2, while 3.1 is
    // 0.1 away and passes. A plain 3.00005 differs by 0.00005, inside the 0.0001 allowed.
    const Case cases[] = {
        {"press finds the button by operation and argument",
         R"([{"press": "FixtureCounter.Add", "arg": 5}, {"expect": {"field:FixtureCounter.count": 8}}])", true, ""},
        {"press without an argument takes any",
         R"([{"press": "FixtureCounter.Add"}, {"expect": {"field:FixtureCounter.count": 8}}])", true, ""},
        {"press with an argument no button passes", R"([{"press": "FixtureCounter.Add", "arg": 4}])", false,
         "no active, interactable button calls FixtureCounter.Add with 4"},
        {"press skips a button on a hidden panel", R"([{"press": "FixtureCounter.Add", "arg": 9}])", false,
         "no active, interactable button"},
        {"press skips a locked button", R"([{"press": "FixtureCounter.Increment"}])", false, "no active"},
        {"click presses the named button", R"([{"click": "AddFive"}, {"expect": {"field:FixtureCounter.count": 8}}])",
         true, ""},
        {"click on a locked button", R"([{"click": "Locked"}])", false, "not interactable"},
        {"click on a hidden button", R"([{"click": "Hidden"}])", false, "no active object named \"Hidden\""},
        {"call with an argument",
         R"([{"call": "Counter/FixtureCounter.Add", "arg": 2}, {"expect": {"field:FixtureCounter.count": 5}}])", true,
         ""},
        {"call an unknown operation", R"([{"call": "FixtureCounter.Ad"}])", false, "has no operation Ad"},
        {"call with the wrong kind of argument", R"([{"call": "FixtureCounter.SetLabel", "arg": 5}])", false,
         "expected a string"},
        {"call on an unknown type", R"([{"call": "Trolley.Push"}])", false, "no component type named \"Trolley\""},
        {"call on a missing object", R"([{"call": "Nobody/FixtureCounter.Add", "arg": 1}])", false,
         "no object named \"Nobody\""},
        {"a fault inside the operation is logged; what it did stays",
         R"([{"call": "FixtureCounter.Explode"},
             {"expect": {"field:FixtureCounter.count": 103, "log": "the counter exploded"}}])",
         true, ""},
        {"set writes a reference by object name",
         R"([{"set": {"FixtureCounter.target": "Counter"}}, {"expect": {"field:FixtureCounter.target": "Counter"}}])",
         true, ""},
        {"set the enabled flag of any component",
         R"([{"set": {"Counter/FixtureCounter.enabled": false}},
             {"expect": {"field:Counter/FixtureCounter.enabled": false}}])",
         true, ""},
        {"set an unknown field", R"([{"set": {"FixtureCounter.cuont": 1}}])", false, "has no field cuont"},
        {"set a value of the wrong kind", R"([{"set": {"FixtureCounter.count": "many"}}])", false, "expected an int"},
        {"set a reference to nothing", R"([{"set": {"FixtureCounter.target": "Ghost"}}])", false,
         "no object named \"Ghost\""},
        {"expect a wrong value shows what it got", R"([{"expect": {"field:FixtureCounter.count": 4}}])", false,
         "1 of 1 conditions"},
        {"approx outside its tolerance", R"([{"expect": {"field:FixtureCounter.count": {"approx": 3.5, "tol": 0.2}}}])",
         false, "did not hold"},
        {"approx within its tolerance", R"([{"expect": {"field:FixtureCounter.count": {"approx": 3.1, "tol": 0.2}}}])",
         true, ""},
        {"min and max", R"([{"expect": {"field:FixtureCounter.count": {"min": 4, "max": 9}}}])", false, "did not hold"},
        {"a number within 1e-4", R"([{"expect": {"field:FixtureCounter.count": 3.00005}}])", true, ""},
        {"a condition that cannot be read fails", R"([{"expect": {"active:Ghost": false}}])", false, "did not hold"},
        {"a list path into a field",
         R"([{"expect": {"field:AddFive/Button.onClick.0.arg": 5, "field:AddFive/Button.onClick.0.target": "Counter/FixtureCounter"}}])",
         true, ""},
        {"until waits for the condition",
         R"([{"call": "FixtureCounter.ShowTarget", "arg": true}, {"until": {"active:Lamp": true}, "timeout": 0.1}])",
         true, ""},
        {"until fails at its timeout", R"([{"until": {"active:Lamp": true}, "timeout": 0.1}])", false,
         "did not hold within 0.1 s"},
        {"a log line of the step before is seen",
         R"([{"call": "FixtureCounter.Say", "arg": "horn"}, {"expect": {"log": "horn"}}])", true, ""},
        {"a log line of two steps before is not",
         R"([{"call": "FixtureCounter.Say", "arg": "horn"}, {"frames": 1}, {"expect": {"log": "horn"}}])", false,
         "did not hold"},
        {"a wait too long to count in frames", R"([{"wait": 1e300}])", false, "too long to run"},
        {"a timeout too long to count in frames", R"([{"until": {"active:Lamp": true}, "timeout": 1e300}])", false,
         "too long to run"},
        {"hold an unknown input", R"([{"hold": {"thrust": 1}, "for": 1}])", false, "no driving input"},
        {"hold without a time", R"([{"hold": {"throttle": 1}}])", false, "\"for\""},
        {"teleport with no such tag", R"([{"teleport": {"tag": "Trailer", "to": "Lamp"}}])", false,
         "tagged \"Trailer\""},
        {"teleport to nowhere", R"([{"teleport": {"tag": "Player", "to": "Moon"}}])", false, "\"Moon\""},
        {"load a position outside the list", R"([{"load": 5}])", false, "scene list position 5"},
        {"prefs refuse a fraction and write nothing",
         R"([{"prefs": {"A": 1, "B": 1.5}}, {"expect": {"exists:A": false}}])", true, ""},
        {"prefs with a fraction", R"([{"prefs": {"B": 1.5}}])", false, "32-bit int or a string"},
        {"pref of the other kind", R"([{"prefs": {"Name": "Ana"}}, {"expect": {"pref:Name": 0}}])", false,
         "did not hold"},
        {"dump never fails", R"([{"dump": ["field:FixtureCounter.count", "active:Ghost"]}])", true, ""},
        {"load a position past the int range", R"([{"load": 1099511627776}])", false,
         "scene list position 1099511627776 is not in the list of 2"},
        {"load a position past any integer", R"([{"load": 18446744073709551615}])", false, "not in the list"},
        {"load a negative position", R"([{"load": -1}])", false, "not in the list"},
        {"frames past a count", R"([{"frames": 18446744073709551615}])", false, "frames needs a count"},
        {"an argument past the float range", R"([{"call": "FixtureCounter.SetStep", "arg": 1e300}])", false,
         "float range"},
        {"a press argument past the float range", R"([{"press": "FixtureCounter.Add", "arg": -1e39}])", false,
         "float range"},
        {"hold an input past full travel", R"([{"hold": {"throttle": 1e300}, "for": 0.1}])", false, "from -1 to 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Some rows write prefs and one expects key "A" to be absent, so no row may see what an
        // earlier one stored.
        Prefs::deleteAll();
        Outcome o = run(c.steps);
        ASSERT_FALSE(o.lines.empty()) << o.text;
        EXPECT_EQ(o.last()["ok"].get<bool>(), c.ok) << o.text;
        // The exit code is judged only when the last step should fail. A passing last step can
        // follow one that is meant to fail, as in the row where prefs refuse 1.5 and the next step
        // checks that "A" was not written either.
        if (!c.ok) {
            // A line without an error yields an empty string here, so a missing reason shows up as
            // a failed expectation with the output attached instead of an exception.
            EXPECT_NE(o.last().value("error", "").find(c.error), std::string::npos) << o.text;
            EXPECT_EQ(o.code, 1);
        }
    }
}

// The counts 1, 2 and 3 tell which component was picked. The file lists them from least to most
// preferred, so a search that simply took the first in the file would read 1 and fail the first
// row.
TEST_F(RunnerTest, ATypeAloneFindsALiveComponentFirstThenOneSwitchedOff) {
    // The game switches behaviours off for a while (the camera show does so
    // to the vehicle switcher, in every play scene it starts): a condition
    // naming the type alone still reads them, preferring a live one.
    write("shift.json", R"({"objects": [
      {"name": "Parked", "active": false, "components": [{"type": "FixtureCounter", "fields": {"count": 1}}]},
      {"name": "Idle", "components": [{"type": "FixtureCounter", "enabled": false, "fields": {"count": 2}}]},
      {"name": "Working", "components": [{"type": "FixtureCounter", "fields": {"count": 3}}]}]})");
    // With only the parked counter in the scene, the search has to fall back to a component on an
    // inactive object. Adding 4 to its 1 gives the 5 that the call row expects.
    write("night.json", R"({"objects": [
      {"name": "Parked", "active": false, "components": [{"type": "FixtureCounter", "fields": {"count": 1}}]}]})");
    write("shifts.json", R"({"scenes": ["shift.json", "night.json"]})");
    struct Case {
        const char* what;
        const char* steps;
        bool ok;
    };
    const Case cases[] = {
        {"the live one before those switched off or hidden", R"([{"expect": {"field:FixtureCounter.count": 3}}])",
         true},
        {"one switched off on an active object before one on an inactive object",
         R"([{"set": {"Working/FixtureCounter.enabled": false}}, {"expect": {"field:FixtureCounter.count": 2}}])",
         true},
        {"after a reload, one on an inactive object",
         R"([{"load": 0}, {"load": 1}, {"expect": {"field:FixtureCounter.count": 1}}])", true},
        {"a call reaches it too",
         R"([{"load": 1}, {"call": "FixtureCounter.Add", "arg": 4}, {"expect": {"field:Parked/FixtureCounter.count": 5}}])",
         true},
        {"none of the type at all", R"([{"expect": {"field:Button.interactable": true}}])", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Outcome o = run(c.steps, "shifts.json");
        ASSERT_FALSE(o.lines.empty()) << o.text;
        EXPECT_EQ(o.last()["ok"].get<bool>(), c.ok) << o.text;
        if (!c.ok) {
            EXPECT_NE(o.text.find("no Button in the scene"), std::string::npos) << o.text;
        }
    }
}

TEST_F(RunnerTest, AClickWhoseBindingReachesNothingSaysSoInItsLine) {
    // The game's own fault: logged, and the step still passes, but its line
    // tells a press that ran from one that reached nothing.
    Outcome o = run(R"([{"click": "Honk"}, {"press": "Button.Press"}])");
    ASSERT_EQ(o.lines.size(), 2u) << o.text;
    // Indexing a line that has no "faults" adds a null there, so the array test below fails with
    // the output shown. Honk's binding names Button.Press on the Counter, which carries no Button,
    // hence exactly one fault.
    const json& faults = o.lines[0]["faults"];
    ASSERT_TRUE(faults.is_array() && faults.size() == 1) << o.text;
    EXPECT_NE(faults[0].get<std::string>().find("Counter has nothing to run Button.Press"), std::string::npos);
    EXPECT_NE(o.last().value("error", "").find("no active, interactable button calls Button.Press"), std::string::npos)
        << "a binding that reaches nothing calls nothing" << o.text;
    // The counterpart: a click that reaches its target has no "faults" key at all, not an empty
    // list.
    Outcome clean = run(R"([{"click": "AddFive"}])");
    EXPECT_FALSE(clean.last().contains("faults")) << clean.text;
}

// Of the two conditions only the count is wrong, 3 where 4 is wanted; the lamp does start
// inactive. The list must therefore hold one entry, which shows that conditions that held are left
// out.
TEST_F(RunnerTest, FailedConditionsReportWhatWasWantedAndGot) {
    Outcome o = run(R"([{"expect": {"field:FixtureCounter.count": 4, "active:Lamp": false}}])");
    const json& failed = o.last()["failed"];
    ASSERT_EQ(failed.size(), 1u) << o.text;
    EXPECT_EQ(failed[0]["condition"], "field:FixtureCounter.count");
    EXPECT_EQ(failed[0]["want"], 4);
    EXPECT_EQ(failed[0]["got"], 3);
    EXPECT_EQ(o.summary, "0 passed, 1 failed");
}

// The first step fails because scene 0 is loaded, not 1. An ordinary failure does not stop the
// script, so the two steps after it still run and pass.
TEST_F(RunnerTest, TheSummaryCountsStepsAndTheRunGoesOnAfterAFailure) {
    Outcome o = run(R"([{"expect": {"scene": 1}}, {"frames": 2}, {"expect": {"scene": 0}}])");
    EXPECT_EQ(o.summary, "2 passed, 1 failed");
    EXPECT_EQ(o.code, 1);
    ASSERT_EQ(o.lines.size(), 3u);
    // An expect takes no game time and a line gives the frame after its step, so the second line
    // stands exactly two frames past the first.
    EXPECT_EQ(o.lines[1]["frame"].get<int>() + 0, o.lines[0]["frame"].get<int>() + 2);
}

// Unlike a position outside the list, which only fails its step with code 1, a listed scene that
// cannot load ends the run with code 2. In the second script the game asks for the load itself,
// and the frames after it give the request time to be carried out.
TEST_F(RunnerTest, ASceneThatFailsToLoadEndsTheRunWithItsMessage) {
    // Through the script and through the game's own load request alike.
    for (const char* steps :
         {R"([{"load": 1}, {"prefs": {"A": 1}}])",
          R"([{"call": "FixtureCounter.LoadScene", "arg": 1}, {"frames": 3}, {"prefs": {"A": 1}}])"}) {
        SCOPED_TRACE(steps);
        Prefs::deleteAll();
        Outcome o = run(steps);
        EXPECT_EQ(o.code, 2);
        EXPECT_NE(o.text.find("broken.json"), std::string::npos) << o.text;
        EXPECT_NE(o.text.find("field cuont"), std::string::npos) << o.text;
        EXPECT_NE(o.last()["error"].get<std::string>().find("not run"), std::string::npos) << o.text;
        // The steps left over are reported as not run, and the absent key proves that they really
        // were not.
        EXPECT_FALSE(Prefs::hasKey("A"));
    }
}

// The script is checked as a whole before its first step. Every script here opens with a valid
// write of "A", so the key would exist if checking went step by step. The mistakes are an unknown
// step, an unknown option beside a known step, and two steps in one object.
TEST_F(RunnerTest, ABadScriptRunsNothing) {
    for (const char* steps :
         {R"([{"prefs": {"A": 1}}, {"wiat": 1}])", R"([{"prefs": {"A": 1}}, {"until": {}, "timout": 1}])",
          R"([{"prefs": {"A": 1}, "frames": 1}])"}) {
        SCOPED_TRACE(steps);
        Prefs::deleteAll();
        Outcome o = run(steps);
        EXPECT_EQ(o.code, 2);
        EXPECT_FALSE(Prefs::hasKey("A"));
        EXPECT_EQ(o.summary, "0 passed, 1 failed");
    }
}

// A message quoting a value is cut short, and never inside a character: a
// cut one would make the line's writer throw and end the run.
TEST_F(RunnerTest, StepLinesStayWholeWhateverTheirMessagesHold) {
    // Forty characters make 120 bytes, long enough to be cut. The load scripts put 0, 1 or 2 bytes
    // in front, so a cut at a fixed byte count meets the characters at each of their three
    // offsets, and at least one of these scripts would expose a cut that splits one.
    std::string wide;
    for (int i = 0; i < 40; ++i) wide += "\u8fd0";  // three bytes each
    for (const std::string& steps : {
             R"([{"load": ")" + wide + R"("}, {"frames": 1}])",
             R"([{"load": "x)" + wide + R"("}, {"frames": 1}])",
             R"([{"load": "xy)" + wide + R"("}, {"frames": 1}])",
             R"([{"call": "FixtureCounter.Say", "arg": ")" + wide + R"("}, {"dump": ["text:)" + wide + R"("]},
                 {"frames": 1}])",
         }) {
        SCOPED_TRACE(steps);
        Outcome o;
        ASSERT_NO_THROW(o = run(steps));
        // The script with the dump has three steps, the others two; a full count means that no
        // line was lost on the way.
        ASSERT_EQ(o.lines.size(), steps.find("dump") != std::string::npos ? 3u : 2u) << o.text;
        EXPECT_TRUE(o.last()["ok"].get<bool>()) << o.text;  // the run went on
    }
}

// Scripts are bounded in depth: conditions are compared and copied level by
// level, and a script thousands deep is refused before any of that.
TEST_F(RunnerTest, AScriptNestedTooDeepIsRefusedWhole) {
    const size_t depth = 20000;
    std::string deep = std::string(depth, '[') + std::string(depth, ']');
    // The write comes first on purpose: the absent key and the single output line show that the
    // refusal came before any step ran.
    Outcome o = run(R"([{"prefs": {"A": 1}}, {"expect": {"field:FixtureCounter.count": )" + deep + "}}]");
    EXPECT_EQ(o.code, 2);
    EXPECT_FALSE(Prefs::hasKey("A"));
    ASSERT_EQ(o.lines.size(), 1u);
    EXPECT_NE(o.lines[0]["error"].get<std::string>().find("at most 32 levels"), std::string::npos) << o.text;

    // Just within the bound, a condition still runs (and fails on its own merits).
    std::string fits = std::string(27, '[') + std::string(27, ']');
    // The script object, its step list, the step and its expect object are four levels, so 27
    // arrays make 31. Code 1 instead of 2 tells that the script was accepted and only the
    // comparison of a list with the number 3 failed.
    o = run(R"([{"expect": {"field:FixtureCounter.count": )" + fits + "}}]");
    EXPECT_EQ(o.code, 1) << o.text;

    // The same script read from a file through main: the refusal goes to the error stream with the
    // file's name instead of into a step line.
    std::string file = write("deep.json", R"({"steps": [{"expect": {"field:FixtureCounter.count": )" + deep + "}}]}");
    std::ostringstream out, err;
    EXPECT_EQ(Runner::main({"--headless", "--data-dir", (dir / "data").string(), "--script", file}, out, err), 2);
    EXPECT_NE(err.str().find("deep.json: the script nests deeper than 32 levels"), std::string::npos) << err.str();
    Prefs::openInMemory();
}

// One bad value in the service settings is logged with the file and the key
// and the game starts on its default.
TEST_F(RunnerTest, ABadServiceSettingDoesNotStopTheStart) {
    fs::path data = dir / "data";
    fs::create_directories(data);
    std::ofstream(data / "services.json") << R"({"advertSeconds": "five", "userName": "Rosa"})";
    std::string script = write("script.json", R"({"scenes": "scenes.json", "steps": [
        {"expect": {"scene": 0}}, {"frames": 1}]})");
    std::ostringstream out, err;
    // Marking the log first keeps the check below to lines written by this run, since the log is
    // shared by the whole process.
    size_t mark = Log::mark();
    EXPECT_EQ(Runner::main({"--headless", "--data-dir", data.string(), "--script", script}, out, err), 0)
        << out.str() << err.str();
    EXPECT_TRUE(Log::containsSince(mark, "services.json: \"advertSeconds\" must be a number of seconds"));
    // main leaves the process on the store it opened for its data folder, which TearDown is about
    // to delete. Going back to memory keeps later tests off that store.
    Prefs::openInMemory();
}

// A FIFO in place of the store would block SQLite's first read for ever: it
// is left alone, said once, and the run plays on a store in memory.
TEST_F(RunnerTest, AStoreThatIsNoRegularFileIsLeftAndTheRunPlaysInMemory) {
    fs::path data = dir / "fifo-store";
    fs::create_directories(data);
    // This has to be an ASSERT: without the pipe, main would find no obstacle and the rest would
    // test an ordinary start. Should the runner ever open the pipe, the test hangs instead of
    // failing.
    ASSERT_EQ(::mkfifo((data / "prefs.db").c_str(), 0600), 0);
    std::string script = write("script.json", R"({"scenes": "scenes.json", "steps": [
        {"prefs": {"A": 4}}, {"expect": {"pref:A": 4}}]})");
    std::ostringstream out, err;
    size_t mark = Log::mark();
    EXPECT_EQ(Runner::main({"--headless", "--data-dir", data.string(), "--script", script}, out, err), 0)
        << out.str() << err.str();
    EXPECT_TRUE(Log::containsSince(mark, "prefs.db is not a regular file"));
    // The run must neither delete the pipe nor put a file in its place. The script's own write and
    // read of "A" show that prefs work all the same.
    EXPECT_TRUE(fs::is_fifo(data / "prefs.db"));
    Prefs::openInMemory();
}

// The step that quits passes, as its call did run. The two after it cannot run and count as
// failed, so the summary adds up to all three steps and the code is 1.
TEST_F(RunnerTest, QuittingEndsTheRun) {
    Outcome o = run(R"([{"call": "FixtureCounter.Quit"}, {"frames": 1}, {"frames": 1}])");
    EXPECT_EQ(o.code, 1);
    EXPECT_EQ(o.summary, "1 passed, 2 failed");
    EXPECT_NE(o.last()["error"].get<std::string>().find("the game quit"), std::string::npos);
}

// This test keeps its own Runner because no script step sets a velocity. The script has no load
// step, so the body pointer stays good across runScript.
TEST_F(RunnerTest, TeleportPlacesTheTaggedObjectAtRest) {
    std::ostringstream out;
    Runner r(out);
    r.loadSceneList((dir / "scenes.json").string());
    r.loadScene(0);
    Rigidbody* body = r.world().findFirst<Rigidbody>();
    ASSERT_NE(body, nullptr);
    body->setVelocity({0, 0, 20});
    r.advanceFrames(3);
    // Proves that the cart was really moving; otherwise its rest after the teleport would show
    // nothing. Left at 20 units a second, it would drift a whole unit in three frames at 60 a
    // second, and the position check would fail. Gravity is off for the cart, so its height stays
    // at 0 too.
    ASSERT_GT(body->velocity().z, 1);
    // Three frames later it is still where it was put: its old speed went with the move.
    EXPECT_EQ(r.runScript(json::parse(R"({"steps": [{"teleport": {"tag": "Cart", "to": "Lamp"}}, {"frames": 3},
        {"expect": {"position:Cart": [30, 0, 5]}}]})")),
              0)
        << out.str();
    EXPECT_NEAR(body->velocity().length(), 0, 1e-3);
    // The teleport takes over the lamp's half turn about the vertical as well as its place.
    Quat turned = r.world().findWithTag("Cart")->transform().rotation();
    EXPECT_NEAR(Quat::angle(turned, Quat::euler(0, 180, 0)), 0, 0.1);
}

TEST_F(RunnerTest, LaterToolsAddTheirOwnSteps) {
    // Steps are registered for the whole process, not for one Runner, so the Runner that run
    // builds later knows this one. The final list names the extra keys the step accepts beside its
    // own; an unlisted key would be refused as a misspelling.
    Runner::addStep("honk",
                    [](Runner& r, const json& s, Runner::StepResult& res) {
                        // Without "times" the step runs one frame, as the second use below does.
                        r.advanceFrames(s.value("times", 1));
                        if (s["honk"] != "loud") res.fail("too quiet");
                    },
                    {"times"});
    // A name can be taken only once: the second registration throws instead of quietly replacing
    // the first.
    EXPECT_THROW(Runner::addStep("honk", [](Runner&, const json&, Runner::StepResult&) {}), ConfigError);
    Outcome o = run(R"([{"honk": "loud", "times": 3}, {"honk": "soft"}])");
    ASSERT_EQ(o.lines.size(), 2u);
    EXPECT_TRUE(o.lines[0]["ok"].get<bool>());
    EXPECT_EQ(o.lines[1]["error"], "too quiet");
}

// The script names its scene list itself, so no --scenes is given. The list is found beside the
// script, in the test's folder, not in the working directory.
TEST_F(RunnerTest, MainRunsAScriptWithItsOwnSceneList) {
    std::string script = write("script.json", R"({"scenes": "scenes.json", "steps": [
        {"expect": {"scene": 0, "field:FixtureCounter.count": 3}}, {"wait": 0.5}]})");
    std::string data = (dir / "data").string();
    std::ostringstream out, err;
    EXPECT_EQ(Runner::main({"--headless", "--data-dir", data, "--seed", "7", "--script", script}, out, err), 0)
        << out.str() << err.str();
    EXPECT_NE(out.str().find("2 passed, 0 failed"), std::string::npos) << out.str();
    Prefs::openInMemory();
}

// Each row must end with code 2 and its reason on the error stream. Rows that read scenes or
// scripts pass --data-dir to keep the run's store inside the test's folder; those without it are
// wrong on the command line alone.
TEST_F(RunnerTest, MainRefusesWhatItCannotDo) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    std::string data = (dir / "data").string();
    std::string list = (dir / "scenes.json").string();
    // A FIFO in place of a file the run reads blocks an open that waits for a writer.
    std::string fifo = (dir / "fifo.json").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The pipe named services.json gets a data folder of its own, so it stops only the row that
    // asks for it and not every row that shares the other folder.
    std::string fifoData = (dir / "fifo-data").string();
    fs::create_directories(fifoData);
    ASSERT_EQ(::mkfifo((fifoData + "/services.json").c_str(), 0600), 0);
    // The limits are tried from both sides: 4294967296 is one past the largest 32-bit seed, and -3
    // lies below zero. For times, 1e300 is a valid double but far too long to run, while 1e999
    // fits no double at all; both must be refused.
    const Case cases[] = {
        {{"--headless", "--bogus"}, "unknown option"},
        {{"--headless", "--seed"}, "--seed needs a value"},
        {{"--headless", "--seed", "-3"}, "--seed needs a whole number"},
        {{"--headless", "--size", "800"}, "WIDTHxHEIGHT"},
        {{"--headless", "--screenshot", "shot.png", "--frames", "1"}, "screenshots need the windowed game"},
        {{"--headless", "--data-dir", data, "--scenes", (dir / "none.json").string()}, "cannot open the scene list"},
        {{"--headless", "--data-dir", data, "--scenes", list, "--scene", "1", "--frames", "1"}, "field cuont"},
        {{"--headless", "--data-dir", data, "--scenes", list, "--scene", "7", "--frames", "1"}, "position 7"},
        {{"--headless", "--data-dir", data, "--script", (dir / "none.json").string()}, "cannot open the script"},
        {{"--headless", "--data-dir", data, "--script", write("huge.json", R"({"steps": [{"wait": 1e999}]})")},
         "huge.json: the script is not valid JSON"},
        {{"--headless", "--data-dir", data, "--scenes", list, "--seconds", "1e300"},
         "--seconds needs a time in seconds"},
        {{"--headless", "--seconds", "1e999"}, "--seconds needs a time in seconds from 0 to"},
        {{"--headless", "--seconds", "-1"}, "--seconds needs a time"},
        {{"--headless", "--seed", "abc"}, "--seed needs a whole number from 0 to 4294967295, got \"abc\""},
        {{"--headless", "--seed", "4294967296"},
         "--seed needs a whole number from 0 to 4294967295: \"4294967296\" is out of range"},
        {{"--headless", "--frames", "x"}, "--frames needs a frame count"},
        {{"--headless", "--scene-pixels", "lots"}, "--scene-pixels needs a pixel count"},
        {{"--headless", "--scene-pixels", "-5"}, "--scene-pixels needs a count of 0 or more"},
        {{"--headless", "--data-dir", data, "--script", dir.string()},
         dir.string() + ": cannot open the script: it is a folder"},
        {{"--headless", "--data-dir", data, "--script", fifo}, fifo + ": cannot open the script: it is a pipe (FIFO)"},
        {{"--headless", "--data-dir", data, "--scenes", fifo},
         fifo + ": cannot open the scene list: it is a pipe (FIFO)"},
        {{"--headless", "--data-dir", fifoData, "--scenes", list, "--frames", "1"},
         "services.json: cannot be read: it is a pipe (FIFO)"},
    };
    for (const Case& c : cases) {
        std::ostringstream out, err;
        int code = Runner::main(c.args, out, err);
        EXPECT_EQ(code, 2) << c.message;
        EXPECT_NE(err.str().find(c.message), std::string::npos) << c.message << " not in: " << err.str();
    }
    // The control run: the same data folder and scene list with a time in range succeed, so the
    // refusals above come from the bad arguments and not from the set-up.
    std::ostringstream out, err;
    EXPECT_EQ(Runner::main({"--headless", "--data-dir", data, "--scenes", list, "--seconds", "0.5"}, out, err), 0)
        << err.str();
    Prefs::openInMemory();
}

TEST(RunOptionsTest, ReadsTheCommandLine) {
    RunOptions o = RunOptions::parse({"--headless", "--data-dir", "d", "--seed", "42", "--scene", "3", "--scenes",
                                      "l.json", "--seconds", "2.5", "--size", "1280x720", "--fps"});
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.dataDir, "d");
    // An option that was not read falls back to 0 here, so the test reports a mismatch instead of
    // reading an empty optional.
    EXPECT_EQ(o.seed.value_or(0), 42u);
    EXPECT_EQ(o.scene, 3);
    EXPECT_EQ(o.scenesFile, "l.json");
    EXPECT_DOUBLE_EQ(o.seconds.value_or(0), 2.5);
    EXPECT_EQ(o.width, 1280);
    EXPECT_EQ(o.height, 720);
    EXPECT_TRUE(o.showFps);
    EXPECT_FALSE(o.scenePixels) << "unset: the platform's choice";
    EXPECT_EQ(RunOptions::parse({"--scene-pixels", "500000"}).scenePixels, 500000);
    // An unset optional does not equal 0, so this tells an explicit 0 from an option that was not
    // given.
    EXPECT_EQ(RunOptions::parse({"--scene-pixels", "0"}).scenePixels, 0);
    // --seconds, --frames and --script each decide how long the run lasts, so two of them together
    // are refused instead of one winning silently.
    EXPECT_THROW(RunOptions::parse({"--seconds", "1", "--frames", "2"}), ConfigError);
    EXPECT_THROW(RunOptions::parse({"--script", "s.json", "--seconds", "1"}), ConfigError);
    // The whole text has to be a number; a parser that stopped at the "x" would accept it as 2.
    EXPECT_THROW(RunOptions::parse({"--scene", "2x"}), ConfigError);
    // NaN compares false with every bound, so a check that only looks for values too small or too
    // large would let it through.
    EXPECT_THROW(RunOptions::parse({"--seconds", "nan"}), ConfigError);
}

}  // namespace
}  // namespace hl
