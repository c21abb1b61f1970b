/*
 * Builds a scene as JSON objects in a deque and writes them out in the order they were made. The
 * kit functions add an object, work out its rect transform through placed(), then attach the
 * components that draw it or react to input. Three maps keyed by id share the state: pointers to
 * the objects, their rectangles on the reference screen, and the marks for edge anchoring. Later
 * calls read what earlier ones stored, so a parent must be made before its children and marked for
 * edges before they are placed.
 */
#include "tools/scenegen/SceneDoc.h"

#include <cmath>
#include <stdexcept>

namespace hl {

namespace {
// Rounds to a tenth of a pixel. The division is done in double, so 0.1f is written as 0.1 and not
// as 0.10000000149.
double px(float v) { return std::round(static_cast<double>(v) * 10.0) / 10.0; }
}  // namespace

// Both checks run before anything is stored, so a throw leaves the document as it was. An object
// with an empty id is kept, but object() cannot find it and no other object can name it as parent.
SceneDoc::json& SceneDoc::add(const std::string& id, const std::string& name, const std::string& parent) {
    if (!id.empty() && ids_.count(id)) throw std::runtime_error("scene object id used twice: " + id);
    json o = json::object();
    if (!id.empty()) o["id"] = id;
    o["name"] = name;
    if (!parent.empty()) {
        if (!ids_.count(parent)) throw std::runtime_error("parent " + parent + " of " + name + " is not made yet");
        o["parent"] = parent;
    }
    // A deque's push_back leaves references to its elements valid; the pointers in ids_ and the
    // references handed to callers depend on that.
    objects_.push_back(std::move(o));
    json& made = objects_.back();
    if (!id.empty()) ids_[id] = &made;
    return made;
}

SceneDoc::json& SceneDoc::object(const std::string& id) {
    auto it = ids_.find(id);
    if (it == ids_.end()) throw std::runtime_error("no scene object with id " + id);
    return *it->second;
}

// The returned reference points into the object's components array, which may move when it grows:
// finish with it before adding another component to the same object. Empty fields are left out of
// the JSON.
SceneDoc::json& SceneDoc::component(json& obj, const std::string& type, json fields, const std::string& id) {
    json c = {{"type", type}};
    if (!id.empty()) c["id"] = id;
    if (!fields.empty()) c["fields"] = std::move(fields);
    if (!obj.contains("components")) obj["components"] = json::array();
    obj["components"].push_back(std::move(c));
    return obj["components"].back();
}

SceneDoc::json& SceneDoc::componentOf(const std::string& objectId, const std::string& type) {
    json& o = object(objectId);
    if (o.contains("components"))
        for (json& c : o["components"])
            if (c["type"] == type) return c;
    throw std::runtime_error("object " + objectId + " has no " + type);
}

// Copies ready-made objects in and registers their ids, but no rectangles. A kit object placed
// under one of them is therefore laid out in the nearest ancestor that has a rectangle, or else in
// the whole screen.
void SceneDoc::append(const json& objects) {
    for (const json& o : objects) {
        objects_.push_back(o);
        if (o.contains("id")) {
            const std::string id = o["id"];
            if (ids_.count(id)) throw std::runtime_error("scene object id used twice: " + id);
            ids_[id] = &objects_.back();
        }
    }
}

SceneDoc::json SceneDoc::rect(Rect r, Rect within) {
    // Centre anchors and pivot: the position is the rectangle's centre
    // relative to its parent's centre, y up.
    const float cx = within.x + within.w / 2, cy = within.y + within.h / 2;
    // A rectangle as wide as its parent stretches with it: a backdrop, a dim
    // or a top bar reaches the sides of a screen wider than 16:9, where the
    // canvas, matched on height, leaves extra width.
    // One as big as its parent fills it on both axes (a canvas made
    // shorter than the reference by a density floor included).
    if (r.x == within.x && r.w == within.w && r.y == within.y && r.h == within.h)
        return {{"anchorMin", {0.0, 0.0}},
                {"anchorMax", {1.0, 1.0}},
                {"pivot", {0.5, 0.5}},
                {"anchoredPosition", {0.0, 0.0}},
                {"sizeDelta", {0.0, 0.0}}};
    // A bar at 0, 0 of 1280 x 80 on the screen gets position (0, 320) and size (0, 80): with the
    // anchors at both sides, the zero width means exactly the parent's width.
    if (r.x == within.x && r.w == within.w)
        return {{"anchorMin", {0.0, 0.5}},
                {"anchorMax", {1.0, 0.5}},
                {"pivot", {0.5, 0.5}},
                {"anchoredPosition", {0.0, px(cy - (r.y + r.h / 2))}},
                {"sizeDelta", {0.0, px(r.h)}}};
    // Example: 200 x 100 at (100, 50) on the screen has its centre at (200, 100). The screen's
    // centre is (640, 360), so the position is (-440, 260).
    return {{"anchorMin", {0.5, 0.5}},
            {"anchorMax", {0.5, 0.5}},
            {"pivot", {0.5, 0.5}},
            {"anchoredPosition", {px(r.x + r.w / 2 - cx), px(cy - (r.y + r.h / 2))}},
            {"sizeDelta", {px(r.w), px(r.h)}}};
}

SceneDoc::json SceneDoc::edgeRect(Rect r, Rect within, bool sides) {
    json out = rect(r, within);
    if (out["anchorMin"] != out["anchorMax"]) return out;  // stretched: it reaches the edges already
    // Per axis: the anchor (0, 0.5 or 1 of the parent) and the centre's
    // offset from it, y up.
    auto axis = [](float lo, float size, float from, float span, bool flip, double& anchor, double& offset) {
        // Measured from the left or the top. With 20 from the top and a height of 60 on the 720
        // screen, centre is 50 and c is 670; 50 lies in the first third, so the anchor is 1 (the
        // top) and the offset 670 - 720 = -50.
        const float centre = lo + size / 2 - from;  // from the parent's low edge, in its own direction
        const float third = span / 3;
        const float c = flip ? span - centre : centre;  // y grows upwards in the layout
        if (centre < third)
            anchor = flip ? 1.0 : 0.0;
        else if (centre > span - third)
            anchor = flip ? 0.0 : 1.0;
        else
            anchor = 0.5;
        offset = px(c - static_cast<float>(anchor) * span);
    };
    double ax = 0.5, ox = 0, ay = 0.5, oy = 0;
    axis(r.x, r.w, within.x, within.w, false, ax, ox);
    axis(r.y, r.h, within.y, within.h, true, ay, oy);
    // Only the horizontal result is put back to the centred one; the vertical anchor found above
    // stays.
    if (!sides) {
        ax = 0.5;
        ox = out["anchoredPosition"][0].get<double>();
    }
    out["anchorMin"] = {ax, ay};
    out["anchorMax"] = {ax, ay};
    out["anchoredPosition"] = {ox, oy};
    return out;
}

// Objects already placed under this one keep their anchors, so call it before adding them. An
// object without a RectTransform, such as a canvas, is only marked for its later children.
void SceneDoc::anchorToEdges(const std::string& id, bool sides) {
    json& o = object(id);
    edgeAnchored_[id] = sides;
    const std::string parent = o.contains("parent") ? o["parent"].get<std::string>() : std::string();
    const Rect within = parent.empty() ? Rect{0, 0, kScreenW, kScreenH} : frameFor(parent);
    for (json& c : o["components"])
        if (c["type"] == "RectTransform") {
            // The new values are written key by key over the old ones, so other fields of the
            // component survive. The rectangle must have been noted by placed(); at() throws
            // otherwise.
            json fields = edgeRect(rects_.at(id), within, sides);
            for (auto it = fields.begin(); it != fields.end(); ++it) c["fields"][it.key()] = it.value();
        }
}

// Climbs the parent chain until an id has a rectangle. A canvas has none and no parent, so objects
// directly under it get the whole screen.
SceneDoc::Rect SceneDoc::frameFor(const std::string& id) const {
    for (std::string at = id; !at.empty();) {
        if (auto r = rects_.find(at); r != rects_.end()) return r->second;
        auto o = ids_.find(at);
        if (o == ids_.end() || !o->second->contains("parent")) break;
        at = (*o->second)["parent"].get<std::string>();
    }
    return {0, 0, kScreenW, kScreenH};
}

SceneDoc::json SceneDoc::placed(const std::string& id, const std::string& parent, Rect r) {
    const Rect within = parent.empty() ? Rect{0, 0, kScreenW, kScreenH} : frameFor(parent);
    // Only the direct parent's mark counts. Objects inside a smaller panel keep centre anchors and
    // move with that panel.
    const auto edge = edgeAnchored_.find(parent);
    const bool wholeScreen = within.x == 0 && within.y == 0 && within.w == kScreenW && within.h == kScreenH;
    json out = edge != edgeAnchored_.end() && wholeScreen ? edgeRect(r, within, edge->second) : rect(r, within);
    rects_[id] = r;
    return out;
}

SceneDoc::json SceneDoc::calls(const std::vector<Call>& list) {
    json out = json::array();
    for (const Call& c : list) {
        json b = {{"target", c.target}, {"operation", c.operation}};
        // Only a null argument is left out; 0, false and an empty string are still written.
        if (!c.arg.is_null()) b["arg"] = c.arg;
        out.push_back(std::move(b));
    }
    return out;
}

SceneDoc::json SceneDoc::refs(const std::string& base, int n) {
    json out = json::array();
    for (int i = 0; i < n; ++i) out.push_back(base + std::to_string(i));
    return out;
}

SceneDoc::json& SceneDoc::canvas(const std::string& id) {
    json& o = add(id, id);
    // Matched on height: on a phone wider than 16:9 a blend of width and
    // height scales the layout past the screen's top and bottom edges (the
    // HUD's timer and meters were cut off at 19.5:9); matching the height
    // keeps every row on screen and leaves the extra width at the sides.
    // Fingers are the same size on every screen: the smallest touch target
    // (96 units) stays 9 mm tall on a small, dense phone.
    component(o, "Canvas",
              {{"referenceResolution", {kScreenW, kScreenH}},
               {"scaleWithScreen", true},
               {"matchWidthOrHeight", 1},
               {"minTouchMillimetres", 9},
               {"touchUnits", 96}});
    return o;
}

SceneDoc::json& SceneDoc::panel(const std::string& id, const std::string& parent, Rect r, const std::string& colour,
                                bool active) {
    json& o = add(id, id, parent);
    // The key is written only for a hidden panel, which is the default for panels.
    if (!active) o["active"] = false;
    component(o, "RectTransform", placed(id, parent, r));
    component(o, "Image", {{"color", colour}});
    return o;
}

SceneDoc::json& SceneDoc::label(const std::string& id, const std::string& parent, Rect r, const std::string& caption,
                                int fontSize, const std::string& colour) {
    json& o = add(id, id, parent);
    component(o, "RectTransform", placed(id, parent, r));
    component(o, "Text", {{"text", caption}, {"fontSize", fontSize}, {"color", colour}});
    return o;
}

SceneDoc::json& SceneDoc::button(const std::string& id, const std::string& parent, Rect r, const std::string& caption,
                                 const std::vector<Call>& list, const std::string& colour) {
    json& o = add(id, id, parent);
    component(o, "RectTransform", placed(id, parent, r));
    component(o, "Image", {{"color", colour}});
    component(o, "Button", {{"onClick", calls(list)}});
    if (!caption.empty()) {
        json& t = add(id + "Caption", "Caption", id);
        // The caption gets the button's own rectangle, so rect() sees it as big as its parent and
        // stretches it to fill the button.
        component(t, "RectTransform", placed(id + "Caption", id, r));
        // The larger font needs both sizes: 200 x 60 gets 26, while 200 x 50 gets 20.
        component(t, "Text",
                  {{"text", caption}, {"fontSize", r.h >= 60 && r.w >= 150 ? 26 : 20}, {"color", "#ffffff"}});
    }
    return object(id);
}

SceneDoc::json& SceneDoc::image(const std::string& id, const std::string& parent, Rect r, const std::string& sprite,
                                const std::string& colour) {
    json& o = add(id, id, parent);
    component(o, "RectTransform", placed(id, parent, r));
    json f = {{"color", colour}};
    if (!sprite.empty()) f["sprite"] = sprite;
    component(o, "Image", f);
    return o;
}

SceneDoc::json& SceneDoc::slider(const std::string& id, const std::string& parent, Rect r, float max, float value,
                                 const std::vector<Call>& onChange) {
    json& o = add(id, id, parent);
    component(o, "RectTransform", placed(id, parent, r));
    json f = {{"maxValue", max}, {"value", value}};
    if (!onChange.empty()) f["onValueChanged"] = calls(onChange);
    component(o, "Slider", f);
    return o;
}

// Takes no call list, unlike button(), and makes the caption object even when the text is empty.
SceneDoc::json& SceneDoc::holdButton(const std::string& id, const std::string& parent, Rect r,
                                     const std::string& caption) {
    json& o = add(id, id, parent);
    component(o, "RectTransform", placed(id, parent, r));
    component(o, "Image", {{"color", "#3a3f47cc"}});
    component(o, "HoldButton");
    json& t = add(id + "Caption", "Caption", id);
    component(t, "RectTransform", placed(id + "Caption", id, r));
    component(t, "Text", {{"text", caption}, {"fontSize", 20}, {"color", "#ffffff"}});
    return object(id);
}

// Needs the RectTransform in place first; without one the resting place is (0, 0). The position is
// copied into the tween, so anchorToEdges() has to come before this, or the tween would end at the
// old offset.
SceneDoc::json& SceneDoc::slideTween(json& obj, const std::string& id, float dx, float dy, float duration) {
    // The page's resting place is where its rectangle puts it; it comes in
    // from the offset.
    json at = {0, 0, 0};
    for (const json& c : obj["components"])
        if (c["type"] == "RectTransform")
            at = {c["fields"]["anchoredPosition"][0], c["fields"]["anchoredPosition"][1], 0};
    const double x = at[0].get<double>(), y = at[1].get<double>();
    // Y points up, so a positive dy starts above the resting place. From (-440, 260) with dx -600,
    // the slide starts at (-1040, 260).
    return component(obj, "TweenAnimation",
                     {{"property", "Position"},
                      {"from", {px(static_cast<float>(x + dx)), px(static_cast<float>(y + dy)), 0}},
                      {"to", {x, y, 0}},
                      {"duration", duration},
                      {"ease", "OutCubic"}},
                     id);
}

SceneDoc::json& SceneDoc::fadeTween(json& obj, const std::string& id, float from, float to, float duration) {
    return component(obj, "TweenAnimation",
                     {{"property", "Alpha"}, {"fromAlpha", from}, {"toAlpha", to}, {"duration", duration}}, id);
}

// Returns a copy, so changing the result does not alter the scene held here.
SceneDoc::json SceneDoc::document() const {
    json list = json::array();
    for (const json& o : objects_) list.push_back(o);
    return {{"objects", list}};
}

std::string SceneDoc::text() const {
    std::string out = "{\"objects\": [\n";
    for (size_t i = 0; i < objects_.size(); ++i) {
        // dump() without an indent escapes line breaks inside strings, which keeps each object on
        // one line. It throws if a string is not valid UTF-8.
        out += objects_[i].dump();
        // JSON allows no comma after the last element, so that one gets only the line break.
        out += i + 1 < objects_.size() ? ",\n" : "\n";
    }
    out += "]}\n";
    return out;
}

}  // namespace hl
