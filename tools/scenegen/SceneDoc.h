#pragma once
#include <deque>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace hl {

// A scene file being written: a flat list of objects, each naming its
// parent by id, and the UI kit the game's pages are made of. Screen
// rectangles are given in pixels of the 1280 x 720 reference screen, from
// its top-left corner, and written as centre-anchored rect transforms, so the
// canvas scales the whole layout with the screen. A rect transform sits in
// its parent's rectangle, so each is written relative to the nearest
// ancestor that has one: a caption given on the screen lands where it was
// drawn, whatever panel or button holds it.
class SceneDoc {
public:
    using json = nlohmann::json;
    struct Rect {
        float x = 0, y = 0, w = 0, h = 0;
    };
    // One entry of a button's on-click list: the component id, the
    // operation as "Type.Op" and an optional argument.
    struct Call {
        std::string target;
        std::string operation;
        json arg = nullptr;
    };

    static constexpr float kScreenW = 1280, kScreenH = 720;

    json& add(const std::string& id, const std::string& name, const std::string& parent = {});
    // The object that has this id; throws when there is none.
    json& object(const std::string& id);
    bool has(const std::string& id) const { return ids_.count(id) != 0; }
    // Objects are kept where they were made, so a reference from add() stays
    // good while more objects are added.
    json& component(json& obj, const std::string& type, json fields = json::object(), const std::string& id = {});
    // The first component of that type on an object; throws when there is none.
    json& componentOf(const std::string& objectId, const std::string& type);

    // ---- UI kit
    json& canvas(const std::string& id);
    json& panel(const std::string& id, const std::string& parent, Rect r, const std::string& colour = "#1c2430e6",
                bool active = false);
    json& label(const std::string& id, const std::string& parent, Rect r, const std::string& caption, int fontSize = 22,
                const std::string& colour = "#ffffff");
    json& button(const std::string& id, const std::string& parent, Rect r, const std::string& caption,
                 const std::vector<Call>& calls, const std::string& colour = "#2f6fb5");
    json& image(const std::string& id, const std::string& parent, Rect r, const std::string& sprite,
                const std::string& colour = "#ffffff");
    json& slider(const std::string& id, const std::string& parent, Rect r, float max, float value,
                 const std::vector<Call>& onChange = {});
    json& holdButton(const std::string& id, const std::string& parent, Rect r, const std::string& caption);
    // A tween that slides its object in from `offset` pixels away.
    json& slideTween(json& obj, const std::string& id, float dx, float dy, float duration = 0.3f);
    json& fadeTween(json& obj, const std::string& id, float from, float to, float duration = 0.3f);

    // Centre anchors: the centre of `r` from the centre of `within`, y up.
    static json rect(Rect r, Rect within = {0, 0, kScreenW, kScreenH});
    // Edge anchors: a rectangle in the outer third of `within` on an axis
    // keeps its distance to that edge, one in the middle third its distance
    // to the middle. `sides` false keeps the horizontal axis centred.
    static json edgeRect(Rect r, Rect within = {0, 0, kScreenW, kScreenH}, bool sides = true);

    // Anchors the object to the screen's edges, and every object later
    // placed directly under it while its rectangle is the whole screen: the
    // HUD reaches the sides and corners of any screen shape instead of
    // keeping to a 16:9 band in the middle.
    void anchorToEdges(const std::string& id, bool sides = true);

    static json calls(const std::vector<Call>& list);

    // Ids are the names that fields refer to; the list of refs an array
    // field takes, "Base0" .. "Base(n-1)".
    static json refs(const std::string& base, int n);

    json document() const;
    // One object a line, as the world file is written.
    std::string text() const;

    void append(const json& objects);

private:
    // The rect transform of `r` for an object under `parent`, noting `r` as
    // the object's own rectangle for its children.
    json placed(const std::string& id, const std::string& parent, Rect r);
    // The screen rectangle children of `id` are laid out in: its own, or
    // its nearest ancestor's, or the screen.
    Rect frameFor(const std::string& id) const;

    std::deque<json> objects_;
    std::map<std::string, Rect> rects_;
    std::map<std::string, bool> edgeAnchored_;  // id -> sides
    std::map<std::string, json*> ids_;
};

}  // namespace hl
