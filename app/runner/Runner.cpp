/*
 * Runs the game loop frame by frame, with or without a window, and plays JSON scripts against it,
 * printing one line per step. mainUnguarded() sets up in a fixed order: options, script and scene
 * list path, the store, then a Runner that loads the first scene and either runs the script or
 * counts frames. Step handlers sit in one process-wide map, which has to be filled before a script
 * is checked. Game time passes in advanceFrames(), which also notes a failed scene load in fatal_;
 * from there it ends the run and sets the exit code.
 */
#include "app/runner/Runner.h"

#include "app/runner/AppTypes.h"
#include "services/ServiceSettings.h"

#include <climits>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <map>

#include "app/runner/BuiltinSteps.h"
#include "engine/core/Log.h"
#include "engine/core/RegularFile.h"
#include "engine/core/World.h"
#include "engine/data/JsonText.h"
#include "engine/data/Registry.h"
#include "engine/data/SceneLoader.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/RenderRegistry.h"

#ifndef HAULAGE_CONTENT_DIR
// Used when the build names no folder: a relative path, so the shipped scene list is then looked
// for under the working directory.
#define HAULAGE_CONTENT_DIR "content"
#endif

namespace hl {
namespace {

struct StepKind {
    Runner::StepHandler handler;
    std::vector<std::string> extraKeys;
};

// A static inside a function is built at first use, so addStep() may be called from another file's
// static initialiser without meeting an unbuilt map.
std::map<std::string, StepKind>& stepKinds() {
    static std::map<std::string, StepKind> kinds;
    return kinds;
}

// Each Runner's constructor calls this, but the map outlives the Runners and addStep() throws on a
// name it already holds, so the registration runs once per process.
void ensureBuiltins() {
    static bool done = false;
    if (done) return;
    done = true;
    registerBuiltinSteps();
}

// References in "set" steps are object names ("Truck") or a component on a
// named object ("Truck/Engine"); values read back the same way.
class NameRefs : public RefCodec {
public:
    explicit NameRefs(Runner& r) : runner_(r) {}
    // A slash sends the whole string to component(), which splits it at the last slash and throws
    // a ConfigError of its own. A plain name that no object bears throws FieldError here, so this
    // never returns null.
    Object* resolve(const json& v) override {
        if (!v.is_string()) throw FieldError("a reference is an object name, got " + jsonShort(v));
        std::string s = v.get<std::string>();
        if (s.find('/') != std::string::npos) return &runner_.component(s);
        GameObject* o = runner_.findObject(s);
        if (!o) throw FieldError("no object named \"" + s + "\"");
        return o;
    }
    // The inverse of resolve(): an object gives "Truck", a component "Truck/Engine". A null
    // pointer fails both casts and becomes JSON null.
    json encode(const Object* o) override {
        if (auto* g = dynamic_cast<const GameObject*>(o)) return g->name;
        if (auto* c = dynamic_cast<const Component*>(o)) return c->gameObject().name + "/" + c->typeName();
        return nullptr;
    }

private:
    Runner& runner_;
};

// A key of the store as it is held: its string, its int, or null when absent.
json prefValue(const std::string& key) {
    // getString() hands this marker back when it finds no string, which tells a missing key from
    // one that holds an empty text. Only then is the key tried as an int.
    static const std::string kAbsent = "\x01(absent)";
    std::string s = Prefs::getString(key, kAbsent);
    if (s != kAbsent) return s;
    if (Prefs::hasKey(key)) return Prefs::getInt(key);
    return nullptr;
}

json readJsonFile(const std::string& path, const char* what) {
    std::string text = RegularFile::readOrThrow(path, what);
    // The depth is measured on the raw text, before nested values are built from it. runScript()
    // measures again, because it can also be handed a value that did not come through here.
    if (jsonTextDepth(text, Runner::kMaxScriptDepth) > Runner::kMaxScriptDepth)
        throw ConfigError(path + ": the " + what + " nests deeper than " + std::to_string(Runner::kMaxScriptDepth) +
                          " levels");
    try {
        return json::parse(text);
    } catch (const json::exception& e) {  // bad syntax, or a number past a double
        throw ConfigError(path + ": the " + what + " is not valid JSON: " + e.what());
    }
}

struct FieldSpec {
    std::string object;  // empty: the first component of the type, live ones first
    std::string type;
    std::string field;
    std::vector<std::string> path;  // into records and lists
};

// "Truck/Engine.gears.0.name" gives object "Truck", type "Engine", field "gears" and path {"0",
// "name"}. The object is cut off at the last slash before the dots are split, so an object name
// may itself hold slashes and dots.
FieldSpec parseFieldSpec(const std::string& spec) {
    FieldSpec f;
    std::string rest = spec;
    if (auto slash = spec.rfind('/'); slash != std::string::npos) {
        f.object = spec.substr(0, slash);
        rest = spec.substr(slash + 1);
    }
    size_t start = 0;
    std::vector<std::string> parts;
    while (true) {
        size_t dot = rest.find('.', start);
        parts.push_back(rest.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    // "Engine" has one part and "Engine." an empty second one; both are refused. Empty parts
    // further on pass here and are left to read(), which looks them up.
    if (parts.size() < 2 || parts[0].empty() || parts[1].empty())
        throw ConfigError("\"" + spec + "\" is not Type.field or ObjectName/Type.field");
    f.type = parts[0];
    f.field = parts[1];
    f.path.assign(parts.begin() + 2, parts.end());
    return f;
}

}  // namespace

void Runner::addStep(const std::string& name, StepHandler handler, std::vector<std::string> extraKeys) {
    auto& kinds = stepKinds();
    if (kinds.count(name)) throw ConfigError("the scenario step \"" + name + "\" is registered twice");
    kinds[name] = {std::move(handler), std::move(extraKeys)};
}

Runner::Runner(std::ostream& out)
    : out_(out), world_(std::make_unique<World>()), names_(std::make_unique<NameRefs>(*this)) {
    // names_ merely stores the reference to this Runner, so it could be made before the
    // constructor was done. The steps, the types and the scene loader have to be in place before
    // loadScene() or runScript() needs them.
    ensureBuiltins();
    registerAppTypes();
    installSceneLoader();
}

// Defined here because the header only declares World and RefCodec, and unique_ptr needs the whole
// types to delete them.
Runner::~Runner() = default;

void Runner::loadSceneList(const std::string& path) { world_->sceneList().loadFile(path); }

// Rounds to the nearest frame: 0.5 s is 30 frames, 0.01 s (0.6 of a frame) is 1, and 0.008 s
// (0.48) is 0.
long long Runner::framesFor(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0) throw ConfigError("a time of 0 seconds or more is needed");
    // Past the range of a frame count llround gives no number at all (on
    // this machine the most negative one, which waits no frame and passes).
    double frames = seconds / kFrameSeconds;
    // The division can overflow to infinity even for a finite time, and this test catches that
    // too. The longest --seconds, 1e12, gives 6e13 frames and passes.
    if (!(frames < 0x1p62)) throw ConfigError("a time of " + json(seconds).dump() + " seconds is too long to run");
    return std::llround(frames);
}

// A true result does not tell a met stop from frames that ran out, since both return true while
// the run goes on. The stop is not asked again after the last frame, so a caller that waits for
// something has to test it once more.
bool Runner::advanceFrames(long long frames, const std::function<bool()>& stop) {
    for (long long i = 0; i < frames; ++i) {
        // Checked before each frame, so nothing ticks after a quit, a closed window or a fatal
        // error, and 0 frames still reports whether the run has ended.
        if (ended()) return false;
        if (stop && stop()) return true;
        // The driver ticks the world as part of its own frame, so ticking here as well would
        // advance the game twice.
        if (driver_) {
            if (!driver_->frame(*world_)) windowClosed_ = true;
        } else {
            world_->tick(kFrameSeconds);
        }
        const std::string& err = world_->loadError();
        // An error text already noted does not set fatal_ again; a new one ends the run at the
        // next ended() check.
        if (!err.empty() && err != seenLoadError_) {
            seenLoadError_ = err;
            fatal_ = err;
        }
    }
    return !ended();
}

bool Runner::ended() { return !fatal_.empty() || windowClosed_ || world_->application().quitRequested(); }

namespace {
// Empty until a program with a window installs one; mainUnguarded() takes an empty factory to mean
// that no window can be had.
Runner::FrameDriverFactory& frameDriverFactory() {
    static Runner::FrameDriverFactory f;
    return f;
}
}  // namespace

void Runner::setFrameDriverFactory(FrameDriverFactory factory) { frameDriverFactory() = std::move(factory); }

void Runner::loadScene(int index) {
    world_->loadScene(index);  // a position outside the list throws here
    // The serial is kept to see whether a load took place. The index alone would not show it when
    // the scene asked for is the one already active.
    uint64_t serial = world_->sceneSerial();
    // The load lands at the end of this frame; the next one is the scene's first.
    advanceFrames(1);
    if (!fatal_.empty()) throw ConfigError(fatal_);
    if (world_->sceneSerial() == serial || world_->activeSceneIndex() != index)
        throw ConfigError("scene " + std::to_string(index) + " did not load (another load took its place)");
    advanceFrames(1);
}

GameObject* Runner::findObject(const std::string& name) {
    if (GameObject* o = world_->findByName(name)) return o;
    return world_->findAnyByName(name);
}

GameObject& Runner::object(const std::string& name) {
    GameObject* o = findObject(name);
    if (!o) throw ConfigError("no object named \"" + name + "\"");
    return *o;
}

// The type is looked up before the object, so a misspelt type is reported as such even when the
// object is missing too. isA() lets a component of a derived type answer to its base type's name.
Component& Runner::component(const std::string& spec) {
    std::string objectName, type = spec;
    if (auto slash = spec.rfind('/'); slash != std::string::npos) {
        objectName = spec.substr(0, slash);
        type = spec.substr(slash + 1);
    }
    const TypeInfo* want = Registry::get().find(type);
    if (!want || !want->isComponent) throw ConfigError("no component type named \"" + type + "\"");
    if (!objectName.empty()) {
        GameObject& o = object(objectName);
        for (auto& c : o.components())
            if (!c->isDestroyed() && c->typeInfo() && c->typeInfo()->isA(*want)) return *c;
        throw ConfigError("object \"" + objectName + "\" has no " + type);
    }
    // A live one first, then one switched off on an active object, then one on
    // an inactive object: a behaviour the game turns off for a while (the
    // camera show turns off the vehicle switcher) is still there to be read.
    Component* idle = nullptr;
    Component* hidden = nullptr;
    for (Component* c : world_->findAll<Component>(true)) {
        if (c->isDestroyed() || !c->typeInfo() || !c->typeInfo()->isA(*want)) continue;
        if (c->isActiveAndEnabled()) return *c;
        // The slot is a reference to one of the two pointers, and only an empty one is filled, so
        // the first of each sort is kept while the search for a live one goes on.
        Component*& slot = c->gameObject().activeInHierarchy() ? idle : hidden;
        if (!slot) slot = c;
    }
    if (idle) return *idle;
    if (hidden) return *hidden;
    throw ConfigError("no " + type + " in the scene");
}

// The kind ends at the first colon, so the argument may hold more of them, as a store key might. A
// known kind without its colon, or a plain word with one ("scene:"), falls through to the error at
// the end.
json Runner::read(const std::string& key) {
    auto colon = key.find(':');
    std::string kind = key.substr(0, colon);
    std::string arg = colon == std::string::npos ? "" : key.substr(colon + 1);
    if (colon == std::string::npos) {
        if (key == "timescale") return world_->timeScale();
        if (key == "scene") return world_->activeSceneIndex();
        if (key == "quit") return world_->application().quitRequested();
    } else if (kind == "pref") {
        return prefValue(arg);
    } else if (kind == "exists") {
        return Prefs::hasKey(arg);
    } else if (kind == "object") {
        // The one object lookup here that answers false for a missing name; the others go through
        // object() and throw.
        return findObject(arg) != nullptr;
    } else if (kind == "active") {
        return object(arg).activeInHierarchy();
    } else if (kind == "position") {
        Vec3 p = object(arg).transform().position();
        return json::array({p.x, p.y, p.z});
    } else if (kind == "text") {
        GameObject& o = object(arg);
        for (auto& c : o.components())
            if (const TypeInfo* t = c->typeInfo(); t && !c->isDestroyed() && t->field("text"))
                return Registry::getField(*c, "text", *names_);
        throw ConfigError("object \"" + arg + "\" shows no text");
    } else if (kind == "field") {
        FieldSpec f = parseFieldSpec(arg);
        Component& c = component(f.object.empty() ? f.type : f.object + "/" + f.type);
        json v;
        const TypeInfo* t = c.typeInfo();
        // The on/off switch belongs to every component, whether or not its type registers a field
        // for it. A registered field of that name comes first.
        if (f.field == "enabled" && !t->field("enabled")) {
            v = c.enabled();
        } else {
            v = Registry::getField(c, f.field, *names_);
        }
        // Each part goes one level down: for gears.0.name, "0" picks the first entry of the list
        // and "name" a key of that record. In a record, a part made of digits is still a key.
        for (const std::string& p : f.path) {
            if (v.is_object() && v.contains(p)) {
                // The element lives inside v, so it is copied out before v is overwritten.
                v = json(v[p]);
            } else if (v.is_array() && !p.empty() && p.find_first_not_of("0123456789") == std::string::npos &&
                       std::stoull(p) < v.size()) {
                v = json(v[std::stoull(p)]);
            } else {
                throw ConfigError("\"" + arg + "\": nothing at \"" + p + "\" in " + jsonShort(v));
            }
        }
        return v;
    }
    throw ConfigError("unknown value \"" + key + "\"");
}

// The wanted value picks the rule, and the rule applies again at each level of a list or record.
// Booleans are not numbers in JSON, so true does not match 1.
bool Runner::matches(const json& got, const json& want) {
    constexpr double kTol = 1e-4;
    // One of these three keys makes the object a range and not a record. All the bounds given must
    // hold: with min 5 and max 8, 4.99995 still passes by the tolerance and 4.9998 does not.
    if (want.is_object() && (want.contains("approx") || want.contains("min") || want.contains("max"))) {
        if (!got.is_number()) return false;
        double g = got.get<double>();
        if (want.contains("approx")) {
            double tol = want.value("tol", kTol);
            // With approx 10 and tol 0.5, 10.4 passes and 10.6 fails.
            if (!want["approx"].is_number() || std::fabs(g - want["approx"].get<double>()) > tol) return false;
        }
        if (want.contains("min") && (!want["min"].is_number() || g < want["min"].get<double>() - kTol)) return false;
        if (want.contains("max") && (!want["max"].is_number() || g > want["max"].get<double>() + kTol)) return false;
        return true;
    }
    if (want.is_number()) return got.is_number() && std::fabs(got.get<double>() - want.get<double>()) <= kTol;
    if (want.is_array()) {
        if (!got.is_array() || got.size() != want.size()) return false;
        for (size_t i = 0; i < want.size(); ++i)
            if (!matches(got[i], want[i])) return false;
        return true;
    }
    if (want.is_object()) {
        // A record matches when the fields named hold; the others may be anything.
        if (!got.is_object()) return false;
        // An empty wanted record names no field, so it matches any record.
        for (auto it = want.begin(); it != want.end(); ++it)
            if (!got.contains(it.key()) || !matches(got[it.key()], it.value())) return false;
        return true;
    }
    return got == want;
}

// An empty list means that everything held. Conditions of the wrong shape throw, since the script
// is at fault and not the game.
json Runner::failedConditions(const json& conditions) {
    if (!conditions.is_object()) throw ConfigError("conditions are an object, got " + jsonShort(conditions));
    json failed = json::array();
    for (auto it = conditions.begin(); it != conditions.end(); ++it) {
        const std::string& key = it.key();
        const json& want = it.value();
        if (key == "log") {
            if (!want.is_string()) throw ConfigError("\"log\" wants the text to look for");
            if (!Log::containsSince(logMark_, want.get<std::string>()))
                failed.push_back({{"condition", key}, {"want", want}, {"got", "not in the log"}});
            continue;
        }
        // Caught for each condition, so one that cannot be read (a missing object, say) gets its
        // own entry with "error" and the rest are still checked.
        try {
            json got = read(key);
            // An absent key reads as the game reads it: 0 or "".
            if (key.rfind("pref:", 0) == 0 && got.is_null() && !want.is_null())
                got = want.is_string() ? json("") : json(0);
            if (!matches(got, want)) failed.push_back({{"condition", key}, {"want", want}, {"got", got}});
        } catch (const std::exception& e) {
            failed.push_back({{"condition", key}, {"want", want}, {"error", e.what()}});
        }
    }
    return failed;
}

// Step lines carry messages built from anything (file names, texts the game
// shows, excerpts of values): bytes that are not UTF-8 are written as U+FFFD
// rather than stopping the run.
void Runner::print(const json& line) { out_ << line.dump(-1, ' ', false, json::error_handler_t::replace) << std::endl; }

// Runs over the whole list before the first step, so a misspelt key in the last step stops the
// script before anything has happened.
void Runner::checkScript(const json& steps) {
    if (!steps.is_array()) throw ConfigError("a script needs a \"steps\" list");
    auto& kinds = stepKinds();
    for (size_t i = 0; i < steps.size(); ++i) {
        const json& s = steps[i];
        std::string at = "step " + std::to_string(i + 1);
        if (!s.is_object()) throw ConfigError(at + " is not an object: " + jsonShort(s));
        std::string kind;
        // The key that is registered names the kind: in {"press": "Shop.Buy", "arg": 2} it is
        // "press", and "arg" has to be among its extra keys. An extra key that is itself a step
        // name would be refused as a second kind.
        for (auto it = s.begin(); it != s.end(); ++it)
            if (kinds.count(it.key())) {
                if (!kind.empty()) throw ConfigError(at + " is both \"" + kind + "\" and \"" + it.key() + "\"");
                kind = it.key();
            }
        if (kind.empty()) throw ConfigError(at + " is no known step: " + jsonShort(s));
        const auto& extra = kinds[kind].extraKeys;
        for (auto it = s.begin(); it != s.end(); ++it)
            if (it.key() != kind && std::find(extra.begin(), extra.end(), it.key()) == extra.end())
                throw ConfigError(at + " (" + kind + ") has an unknown key \"" + it.key() + "\"");
    }
}

// Relies on checkScript() having found exactly one step key; otherwise the lookup below would add
// an empty handler to the map.
void Runner::runStep(size_t index, const json& step) {
    std::string kind;
    for (auto it = step.begin(); it != step.end(); ++it)
        if (stepKinds().count(it.key())) kind = it.key();
    size_t markAtStart = Log::mark();
    // Kept so that a fatal error is charged to the step during which it arose.
    std::string fatalBefore = fatal_;
    StepResult r;
    // A handler that throws fails its own step only, and the script goes on unless the run has
    // ended.
    try {
        stepKinds()[kind].handler(*this, step, r);
    } catch (const std::exception& e) {
        r.fail(e.what());
    }
    if (fatal_ != fatalBefore) r.fail("the run ends: " + fatal_);
    // Keys in a fixed order, so lines read alike from one step to the next.
    nlohmann::ordered_json line;
    line["step"] = index + 1;
    line["kind"] = kind;
    line["ok"] = r.ok;
    if (!r.ok) line["error"] = r.error;
    line["frame"] = world_->frameCount();
    line["time"] = std::round(world_->time() * 1000) / 1000;
    // The detail goes through text to become ordered JSON. Bad UTF-8 is replaced on the way out,
    // since the parser would throw on it.
    for (auto it = r.detail.begin(); it != r.detail.end(); ++it)
        line[it.key()] = nlohmann::ordered_json::parse(it.value().dump(-1, ' ', false, json::error_handler_t::replace));
    out_ << line.dump(-1, ' ', false, json::error_handler_t::replace) << std::endl;
    (r.ok ? passed_ : failed_)++;
    // "log" conditions look at what the previous step and this one wrote.
    logMark_ = markAtStart;
}

// The counts are members and are not reset here, so a second script on the same Runner adds to
// them.
int Runner::runScript(const json& script) {
    try {
        // Conditions are compared and copied level by level: a bound keeps
        // that off the end of the stack.
        if (jsonDepth(script, kMaxScriptDepth) > kMaxScriptDepth)
            throw ConfigError("a script nests at most " + std::to_string(kMaxScriptDepth) + " levels deep");
        if (!script.is_object()) throw ConfigError("a script is an object with a \"steps\" list");
        for (auto it = script.begin(); it != script.end(); ++it)
            if (it.key() != "steps" && it.key() != "scenes" && it.key() != "description")
                throw ConfigError("a script has an unknown key \"" + it.key() + "\"");
        // A missing list is passed as null and refused, so the lookup below, which must not be
        // made for an absent key, always finds "steps".
        checkScript(script.contains("steps") ? script["steps"] : json());
    } catch (const std::exception& e) {
        print({{"ok", false}, {"error", e.what()}});
        out_ << "0 passed, 1 failed" << std::endl;
        return 2;
    }
    const json& steps = script["steps"];
    for (size_t i = 0; i < steps.size(); ++i) {
        // Steps left over after the end are printed and counted as failed, so a game that quits
        // early cannot pass. A quit in the last step leaves none over.
        if (ended()) {
            print({{"step", i + 1},
                   {"ok", false},
                   {"error", fatal_.empty() ? "not run: the game quit" : "not run: " + fatal_}});
            ++failed_;
            continue;
        }
        runStep(i, steps[i]);
    }
    out_ << passed_ << " passed, " << failed_ << " failed" << std::endl;
    // A fatal error outranks failed steps, which alone give 1.
    if (!fatal_.empty()) return 2;
    return failed_ ? 1 : 0;
}

void Runner::openPlayerData(const std::string& folder) {
    Prefs::open(folder);
    ServiceSettings::install(ServiceSettings::loadFile(ServiceSettings::fileIn(folder)));
}

std::string Runner::shippedSceneList() { return std::string(HAULAGE_CONTENT_DIR) + "/scenes.json"; }

int Runner::main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // Whatever goes wrong, the player gets a line saying what and exit 2,
    // never an abort.
    try {
        return mainUnguarded(args, out, err);
    } catch (const std::exception& e) {
        err << "haulage: " << e.what() << "\n";
    } catch (...) {
        err << "haulage: the run stopped on an unknown fault\n";
    }
    // A throw skips the close at the end of mainUnguarded(), so it is done here.
    Prefs::close();
    return 2;
}

int Runner::mainUnguarded(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    RunOptions o;
    try {
        o = RunOptions::parse(args);
    } catch (const std::exception& e) {
        err << "haulage: " << e.what() << "\n" << RunOptions::usage();
        return 2;
    }
    if (o.help) {
        out << RunOptions::usage();
        return 0;
    }
    const bool windowed = !o.headless && frameDriverFactory();
    if (!windowed && (!o.screenshot.empty() || o.showFps)) {
        // Saying nothing would pass a run that produced no picture.
        err << "haulage: screenshots need the windowed game, and so does --fps"
            << (o.headless ? "; leave out --headless\n" : ", which this build does not have\n");
        return 2;
    }

    // The script is read before the store is opened, so a bad script file ends the run without
    // touching the player's data.
    json script;
    std::string listFile = o.scenesFile;
    try {
        if (!o.script.empty()) {
            script = readJsonFile(o.script, "script");
            // --scenes wins over the script's own list, and the shipped list comes last. A script
            // tests/a.json naming fixtures/list.json gets tests/fixtures/list.json; an absolute
            // path stays as written.
            if (listFile.empty() && script.is_object() && script.contains("scenes")) {
                if (!script["scenes"].is_string())
                    throw ConfigError(o.script + ": \"scenes\" is the path of a scene list");
                listFile =
                    (std::filesystem::path(o.script).parent_path() / script["scenes"].get<std::string>()).string();
            }
        }
        if (listFile.empty()) listFile = shippedSceneList();
        openPlayerData(o.dataDir.empty() ? Prefs::defaultFolder() : o.dataDir);
    } catch (const std::exception& e) {
        err << "haulage: " << e.what() << "\n";
        return 2;
    }

    int code = 0;
    {
        // The Runner lives in this inner block so that its world is gone before the store is
        // closed below.
        auto runner = std::make_unique<Runner>(out);
        Runner& r = *runner;
        // Seeded before any scene loads, so random draws made while loading follow --seed too.
        if (o.seed) r.world().seed(*o.seed);
        // Without a window no frame is drawn: the views may rest.
        r.world().setHeadless(!windowed);
        try {
            // Made before the first scene, because loadScene() already runs frames and these have
            // to go through the window.
            if (windowed) r.driver_ = frameDriverFactory()(r.world(), o);
            // Without a window a run's screen is the size asked for, so
            // screen points (a script's fingers) mean the same as in one.
            if (!windowed && o.width > 0 && o.height > 0)
                r.world().system<RenderRegistry>().setScreenSize(
                    {static_cast<float>(o.width), static_cast<float>(o.height)});
            r.loadSceneList(listFile);
            r.loadScene(o.scene);
        } catch (const std::exception& e) {
            err << "haulage: " << e.what() << "\n";
            // No return here: a driver that was made still has to be finished, and the store
            // closed.
            code = 2;
        }
        if (code == 0) {
            if (!o.script.empty()) {
                code = r.runScript(script);
            } else {
                // A screenshot without a length is of the first second.
                long long frames = o.frames                              ? *o.frames
                                   : o.seconds                           ? framesFor(*o.seconds)
                                   : (windowed && !o.screenshot.empty()) ? 60
                                                                         : LLONG_MAX;
                if (frames == LLONG_MAX && r.driver_ && r.driver_->ownsTheLoop()) {
                    // The platform calls the frames from here on; the run
                    // ends in done(), long after this function has gone.
                    Runner* kept = runner.release();
                    FrameDriver& driver = *kept->driver_;
                    driver.runLoop([kept] { return kept->advanceFrames(1); },
                                   [kept, &out, &err] {
                                       if (!kept->fatal_.empty()) err << "haulage: " << kept->fatal_ << "\n";
                                       // The driver finishes while the world still exists, then
                                       // goes before it, and the store closes last, the same order
                                       // as in a run that ends here.
                                       kept->driver_->finish(kept->world(), out, err);
                                       kept->driver_.reset();
                                       delete kept;
                                       Prefs::close();
                                   });
                    return 0;
                }
                // The result is not needed: a quit or a closed window is a normal end with code 0,
                // and only fatal_ makes it 2.
                r.advanceFrames(frames);
                if (!r.fatal_.empty()) {
                    err << "haulage: " << r.fatal_ << "\n";
                    code = 2;
                }
            }
        }
        if (r.driver_) {
            int finished = r.driver_->finish(r.world(), out, err);
            // The first failure is kept, so a failed script's 1 is not replaced by what finish()
            // returns.
            if (code == 0) code = finished;
            r.driver_.reset();
        }
    }
    Prefs::close();
    return code;
}

}  // namespace hl
