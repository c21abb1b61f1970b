#include "app/runner/BuiltinSteps.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>

#include "app/runner/PointerRouter.h"
#include "app/runner/Runner.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Registry.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/RenderRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

namespace hl {
namespace {

using Result = Runner::StepResult;

// A button or operation argument as the script writes it.
Arg argOf(const json& v) {
    if (v.is_null()) return std::monostate{};
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number_integer()) {
        long long i = v.get<long long>();
        if (i < INT_MIN || i > INT_MAX) throw ConfigError("the argument " + v.dump() + " is outside the int range");
        return static_cast<int>(i);
    }
    if (v.is_number()) {
        // Past the float range the cast itself is undefined.
        double d = v.get<double>();
        if (!(std::fabs(d) <= FLT_MAX)) throw ConfigError("the argument " + v.dump() + " is outside the float range");
        return static_cast<float>(d);
    }
    if (v.is_string()) return v.get<std::string>();
    throw ConfigError("an argument is a number, a bool or a string, got " + jsonShort(v));
}

std::string text(const json& v, const char* what) {
    if (!v.is_string() || v.get<std::string>().empty())
        throw ConfigError(std::string(what) + " needs a name, got " + jsonShort(v));
    return v.get<std::string>();
}

double seconds(const json& v, const char* what) {
    if (!v.is_number() || v.get<double>() < 0)
        throw ConfigError(std::string(what) + " needs seconds (0 or more), got " + jsonShort(v));
    return v.get<double>();
}

// "Type.Operation" or "ObjectName/Type.Operation".
std::pair<std::string, std::string> splitOperation(const std::string& spec) {
    auto slash = spec.rfind('/');
    auto dot = spec.find('.', slash == std::string::npos ? 0 : slash + 1);
    if (dot == std::string::npos || dot + 1 == spec.size() || dot == 0)
        throw ConfigError("\"" + spec + "\" is not Type.Operation or ObjectName/Type.Operation");
    return {spec.substr(0, dot), spec.substr(dot + 1)};
}

void clearPrefs(Runner&, const json& s, Result&) {
    if (s["clear_prefs"] != true) throw ConfigError("clear_prefs is written {\"clear_prefs\": true}");
    Prefs::deleteAll();
}

void writePrefs(Runner&, const json& s, Result&) {
    const json& keys = s["prefs"];
    if (!keys.is_object()) throw ConfigError("prefs needs an object of keys, got " + jsonShort(keys));
    // Checked first, so a bad value writes nothing.
    for (auto it = keys.begin(); it != keys.end(); ++it) {
        const json& v = it.value();
        bool isInt = v.is_number_integer() && v.get<long long>() >= INT_MIN && v.get<long long>() <= INT_MAX;
        if (!isInt && !v.is_string())
            throw ConfigError("prefs: \"" + it.key() + "\" takes a 32-bit int or a string, got " + jsonShort(v));
    }
    for (auto it = keys.begin(); it != keys.end(); ++it) {
        if (it.value().is_string())
            Prefs::setString(it.key(), it.value().get<std::string>());
        else
            Prefs::setInt(it.key(), it.value().get<int>());
    }
}

void load(Runner& r, const json& s, Result& res) {
    const json& n = s["load"];
    if (!n.is_number_integer()) throw ConfigError("load needs a scene list position, got " + jsonShort(n));
    // Checked before it is made an int: 2^40 would otherwise wrap to scene 0.
    const int count = r.world().sceneList().size();
    bool inRange = n.is_number_unsigned() ? n.get<unsigned long long>() < static_cast<unsigned long long>(count)
                                          : n.get<long long>() >= 0 && n.get<long long>() < count;
    if (!inRange)
        throw ConfigError("load: scene list position " + n.dump() + " is not in the list of " + std::to_string(count));
    r.loadScene(n.get<int>());
    res.detail["scene"] = r.world().activeSceneIndex();
}

void frames(Runner& r, const json& s, Result&) {
    const json& n = s["frames"];
    if (!n.is_number_integer() || (!n.is_number_unsigned() && n.get<long long>() < 0) ||
        (n.is_number_unsigned() && n.get<unsigned long long>() > static_cast<unsigned long long>(LLONG_MAX)))
        throw ConfigError("frames needs a count (0 or more), got " + jsonShort(n));
    r.advanceFrames(n.get<long long>());
}

void wait(Runner& r, const json& s, Result&) { r.advanceSeconds(seconds(s["wait"], "wait")); }

void until(Runner& r, const json& s, Result& res) {
    const json& conditions = s["until"];
    double timeout = s.contains("timeout") ? seconds(s["timeout"], "timeout") : 10.0;
    long long limit = Runner::framesFor(timeout);
    long long waited = 0;
    json failed = r.failedConditions(conditions);
    while (!failed.empty() && waited < limit) {
        if (!r.advanceFrames(1)) break;
        ++waited;
        failed = r.failedConditions(conditions);
    }
    res.detail["waited_frames"] = waited;
    if (!failed.empty()) {
        res.detail["failed"] = failed;
        res.fail(r.ended() ? "the run ended before the conditions held"
                           : "the conditions did not hold within " + json(timeout).dump() + " s");
    }
}

// Presses the button; what went wrong inside its bindings (logged, as the
// game logs it) goes into the step's line, so a press that reached nothing
// does not read as a clean one.
bool pressNoting(Button& b, Result& res) {
    size_t mark = Log::mark();
    bool ran = b.press();
    const std::string self = b.describe();
    json faults = json::array();
    const auto& lines = Log::lines();
    const size_t written = Log::mark() - mark;  // marks count lines ever written
    for (size_t i = lines.size() - std::min(written, lines.size()); i < lines.size(); ++i)
        if (lines[i].context == self) faults.push_back(lines[i].text);
    if (!faults.empty()) res.detail["faults"] = faults;
    return ran;
}

void press(Runner& r, const json& s, Result& res) {
    std::string op = text(s["press"], "press");
    bool withArg = s.contains("arg");
    Arg arg = withArg ? argOf(s["arg"]) : Arg{};
    for (Button* b : r.world().findAll<Button>()) {
        if (!b->isActiveAndEnabled() || !b->interactable) continue;
        if (!b->calls(op, withArg ? &arg : nullptr)) continue;
        res.detail["button"] = b->gameObject().name;
        pressNoting(*b, res);
        return;
    }
    throw ConfigError("no active, interactable button calls " + op +
                      (withArg ? " with " + describeArg(arg) : std::string()));
}

void click(Runner& r, const json& s, Result& res) {
    std::string name = text(s["click"], "click");
    GameObject* o = r.world().findByName(name);
    if (!o) throw ConfigError("no active object named \"" + name + "\"");
    Button* b = nullptr;
    for (Button* c : o->getComponents<Button>())
        if (c->isActiveAndEnabled()) b = b ? b : c;
    if (!b) throw ConfigError("\"" + name + "\" has no live button");
    if (!pressNoting(*b, res)) throw ConfigError("the button on \"" + name + "\" is not interactable");
}

void call(Runner& r, const json& s, Result& res) {
    // Plain names rather than a structured binding: the lambda below captures
    // the operation, which not every compiler we build with allows for a binding.
    const auto parts = splitOperation(text(s["call"], "call"));
    const std::string& op = parts.second;
    Component& c = r.component(parts.first);
    const MethodInfo* m = c.typeInfo()->method(op);
    if (!m) throw ConfigError(c.typeName() + " has no operation " + op);
    Arg arg;
    try {
        arg = argFromJson(s.contains("arg") ? s["arg"] : json(), m->arg);
    } catch (const std::exception& e) {
        throw ConfigError(c.typeName() + "." + op + ": " + e.what());
    }
    // A fault inside the operation is the game's own: logged as the engine
    // logs it, with what was done before it left in place.
    size_t mark = Log::mark();
    r.world().guarded(&c, "call", [&] { Registry::call(c, op, arg); });
    if (Log::containsSince(mark, "fault in call")) res.detail["fault"] = Log::lines().back().text;
}

void set(Runner& r, const json& s, Result&) {
    const json& values = s["set"];
    if (!values.is_object()) throw ConfigError("set needs an object of fields, got " + jsonShort(values));
    for (auto it = values.begin(); it != values.end(); ++it) {
        const std::string& spec = it.key();
        auto [target, field] = splitOperation(spec);
        Component& c = r.component(target);
        try {
            if (field == "enabled" && !c.typeInfo()->field("enabled")) {
                if (!it.value().is_boolean()) throw FieldError("expected true or false, got " + jsonShort(it.value()));
                c.setEnabled(it.value().get<bool>());
            } else {
                Registry::setField(c, field, it.value(), r.names());
            }
        } catch (const std::exception& e) {
            throw ConfigError("set " + spec + ": " + e.what());
        }
    }
}

void hold(Runner& r, const json& s, Result&) {
    static const char* kAxes[] = {"throttle", "brake", "steer", "handbrake"};
    const json& axes = s["hold"];
    if (!axes.is_object()) throw ConfigError("hold needs an object of driving inputs, got " + jsonShort(axes));
    if (!s.contains("for")) throw ConfigError("hold needs \"for\": seconds");
    double duration = seconds(s["for"], "hold");
    std::vector<std::pair<std::string, float>> values;
    for (auto it = axes.begin(); it != axes.end(); ++it) {
        if (std::find_if(std::begin(kAxes), std::end(kAxes), [&](const char* a) { return it.key() == a; }) ==
            std::end(kAxes))
            throw ConfigError("hold: \"" + it.key() + "\" is no driving input (throttle, brake, steer, handbrake)");
        const json& v = it.value();
        if (v.is_boolean())
            values.emplace_back(it.key(), v.get<bool>() ? 1.0f : 0.0f);
        else if (v.is_number() && v.get<double>() >= -1 && v.get<double>() <= 1)
            values.emplace_back(it.key(), static_cast<float>(v.get<double>()));
        else
            throw ConfigError("hold: \"" + it.key() + "\" takes a number from -1 to 1 or a bool, got " + jsonShort(v));
    }
    Input& in = r.world().input();
    for (auto& [name, v] : values) in.setAxis(name, v);
    r.advanceSeconds(duration);
    for (auto& [name, v] : values) in.setAxis(name, 0);
}

void teleport(Runner& r, const json& s, Result& res) {
    const json& t = s["teleport"];
    if (!t.is_object() || !t.contains("tag") || !t.contains("to"))
        throw ConfigError("teleport needs {\"tag\": ..., \"to\": ...}");
    for (auto it = t.begin(); it != t.end(); ++it)
        if (it.key() != "tag" && it.key() != "to")
            throw ConfigError("teleport has an unknown key \"" + it.key() + "\"");
    std::string tag = text(t["tag"], "teleport tag");
    GameObject* who = r.world().findWithTag(tag);
    if (!who) throw ConfigError("no active object is tagged \"" + tag + "\"");
    // What hangs on the tagged object moves with it, and arrives at rest: a
    // truck placed at a gate should not carry its old speed into it. A place
    // given as [x, y, z] keeps the object's turn.
    const json& place = t["to"];
    if (place.is_array()) {
        if (place.size() != 3 || !place[0].is_number() || !place[1].is_number() || !place[2].is_number())
            throw ConfigError("teleport to a place needs [x, y, z], got " + jsonShort(place));
        who->transform().setPosition({place[0].get<float>(), place[1].get<float>(), place[2].get<float>()});
    } else {
        GameObject& to = r.object(text(place, "teleport to"));
        who->transform().setPositionAndRotation(to.transform().position(), to.transform().rotation());
    }
    for (Rigidbody* b : who->getComponentsInChildren<Rigidbody>(true)) {
        b->setVelocity({});
        b->setAngularVelocity({});
    }
    res.detail["moved"] = who->name;
}

void key(Runner& r, const json& s, Result&) {
    std::string k = text(s["key"], "key");
    r.world().input().tapKey(k);
    r.advanceFrames(1);
}

void expect(Runner& r, const json& s, Result& res) {
    json failed = r.failedConditions(s["expect"]);
    if (!failed.empty()) {
        res.detail["failed"] = failed;
        res.fail(std::to_string(failed.size()) + " of " + std::to_string(s["expect"].size()) +
                 " conditions did not hold");
    }
}

void dump(Runner& r, const json& s, Result& res) {
    const json& keys = s["dump"];
    if (!keys.is_array()) throw ConfigError("dump needs a list of values, got " + jsonShort(keys));
    json values = json::object();
    for (const json& k : keys) {
        if (!k.is_string()) throw ConfigError("dump names values by strings, got " + jsonShort(k));
        try {
            values[k.get<std::string>()] = r.read(k.get<std::string>());
        } catch (const std::exception& e) {
            values[k.get<std::string>()] = {{"error", e.what()}};
        }
    }
    res.detail["values"] = values;
}

// Script fingers keep clear of the numbers the window gives real ones.
constexpr int kScriptFingers = 1000;

// A point of a finger step: [x, y] in screen pixels from the bottom left,
// an object's name (its centre on screen), or {"at": name, "dx": .., "dy": ..}
// for a point that far from the object's centre.
Vec2 fingerPoint(Runner& r, const json& v, Vec2 screen) {
    if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number())
        return {v[0].get<float>(), v[1].get<float>()};
    auto centreOf = [&](const json& name) {
        GameObject& o = r.object(text(name, "finger"));
        if (!o.activeInHierarchy()) throw ConfigError("\"" + o.name + "\" is not on the screen");
        return RectTransform::frameOf(o, screen.x, screen.y).screenRect().center();
    };
    if (v.is_string()) return centreOf(v);
    if (v.is_object() && v.contains("at")) {
        for (auto it = v.begin(); it != v.end(); ++it)
            if (it.key() != "at" && it.key() != "dx" && it.key() != "dy")
                throw ConfigError("a finger point has an unknown key \"" + it.key() + "\"");
        Vec2 p = centreOf(v["at"]);
        for (const char* k : {"dx", "dy"})
            if (v.contains(k) && !v[k].is_number())
                throw ConfigError(std::string("a finger point's ") + k + " is a number");
        return {p.x + v.value("dx", 0.0f), p.y + v.value("dy", 0.0f)};
    }
    throw ConfigError("a finger point is [x, y], an object's name or {\"at\": name, \"dx\": .., \"dy\": ..}, got " +
                      jsonShort(v));
}

// {"finger": points, "over": s, "stay": s, "lift": bool, "id": n}: a finger
// comes down at the first point (or, when this finger is still down from an
// earlier step, slides there), is dragged through the others over "over"
// seconds (0.1 s a stretch unless told), stays at the last for "stay"
// seconds and lifts unless "lift" is false. It goes through the world's
// pointer router, the one the window's fingers go through, a frame at a time
// as a real finger's moves arrive.
void finger(Runner& r, const json& s, Result& res) {
    World& w = r.world();
    const Vec2 screen = w.system<RenderRegistry>().screenSize();
    PointerRouter& router = w.system<PointerRouter>();
    router.setScreen(screen.x, screen.y);
    const json& pts = s["finger"];
    std::vector<Vec2> path;
    const bool list = pts.is_array() && !pts.empty() && !pts[0].is_number();
    if (list) {
        for (const json& p : pts) path.push_back(fingerPoint(r, p, screen));
    } else {
        path.push_back(fingerPoint(r, pts, screen));
    }
    if (path.empty()) throw ConfigError("finger needs a point");
    int id = kScriptFingers + 1;
    if (s.contains("id")) {
        if (!s["id"].is_number_integer() || s["id"].get<long long>() < 0 || s["id"].get<long long>() > 99)
            throw ConfigError("finger's id is a number from 0 to 99, got " + jsonShort(s["id"]));
        id = kScriptFingers + s["id"].get<int>();
    }
    const double stay = s.contains("stay") ? seconds(s["stay"], "finger stay") : 0.0;
    const double over = s.contains("over") ? seconds(s["over"], "finger over")
                                           : 0.1 * static_cast<double>(path.size() - 1);
    if (s.contains("lift") && !s["lift"].is_boolean()) throw ConfigError("finger's lift is true or false");
    const bool lift = s.value("lift", true);

    auto frame = [&] {
        router.publishTouches();
        r.advanceFrames(1);
    };
    // A finger still down from an earlier step slides from where it is.
    Vec2 at = router.isDown(id) ? router.positionOf(id) : path[0];
    size_t first = 0;
    if (!router.isDown(id)) {
        router.down(id, path[0]);
        frame();
        first = 1;
    }
    // Each stretch is walked in frame-sized moves, so a wheel sees the sweep.
    if (first < path.size()) {
        const long long legs = static_cast<long long>(path.size() - first);
        const long long perLeg = std::max(1LL, Runner::framesFor(over) / legs);
        for (size_t k = first; k < path.size(); ++k) {
            const Vec2 to = path[k];
            for (long long i = 1; i <= perLeg; ++i) {
                const float t = static_cast<float>(i) / static_cast<float>(perLeg);
                router.move(id, {at.x + (to.x - at.x) * t, at.y + (to.y - at.y) * t});
                frame();
            }
            at = to;
        }
    }
    if (stay > 0) {
        const long long frames = Runner::framesFor(stay);
        for (long long i = 0; i < frames && !r.ended(); ++i) frame();
    }
    res.detail["at"] = {path.back().x, path.back().y};
    if (!lift) return;
    router.up(id, path.back());
    frame();
    frame();  // the touch that ended is told once, then the list is empty again
}

// {"tilt": x} or {"tilt": [x, y, z]}: the device's tilt in g, as the
// accelerometer reports it (x across the screen, to the right).
void tilt(Runner& r, const json& s, Result&) {
    const json& v = s["tilt"];
    Vec3 a{0, 0, -1};
    if (v.is_number()) {
        a.x = v.get<float>();
    } else if (v.is_array() && v.size() == 3 && v[0].is_number() && v[1].is_number() && v[2].is_number()) {
        a = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
    } else {
        throw ConfigError("tilt needs a sideways tilt in g or [x, y, z], got " + jsonShort(v));
    }
    r.world().input().setAcceleration(a);
}

// {"focus": false}: the window goes to the background (another window, a
// phone call) and every finger lets go, as the window layer tells it;
// {"focus": true} brings it back. Then one frame.
void focus(Runner& r, const json& s, Result&) {
    if (!s["focus"].is_boolean()) throw ConfigError("focus is true or false");
    const bool on = s["focus"].get<bool>();
    if (!on) r.world().system<PointerRouter>().releaseAll();
    r.world().application().setFocus(on);
    r.advanceFrames(1);
}

}  // namespace

void registerBuiltinSteps() {
    Runner::addStep("clear_prefs", clearPrefs);
    Runner::addStep("prefs", writePrefs);
    Runner::addStep("load", load);
    Runner::addStep("frames", frames);
    Runner::addStep("wait", wait);
    Runner::addStep("until", until, {"timeout"});
    Runner::addStep("press", press, {"arg"});
    Runner::addStep("click", click);
    Runner::addStep("call", call, {"arg"});
    Runner::addStep("set", set);
    Runner::addStep("hold", hold, {"for"});
    Runner::addStep("teleport", teleport);
    Runner::addStep("key", key);
    Runner::addStep("expect", expect);
    Runner::addStep("dump", dump);
    Runner::addStep("finger", finger, {"over", "stay", "lift", "id"});
    Runner::addStep("tilt", tilt);
    Runner::addStep("focus", focus);
}

}  // namespace hl
