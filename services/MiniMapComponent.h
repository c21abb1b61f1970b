#pragma once
// The minimap: follows a target (the truck) over the map plane and says what
// to draw; the app draws it. Its inputs belong to the game, which either sets
// the plain fields or installs a source read at every draw:
//
//   map.target = truck;  map.mapTransform = plane;  map.mapHeight = 1;
//   map.setInputSource([] { return hl::MiniMapInputs{plane, height}; });
//   map.ToggleFullScreen();
//   hl::MiniMapDraw d = map.drawModel();
//
// The map plane's reference object gives the mapped area: its position is the
// centre, its world scale x and z the width and depth in metres. mapHeight is
// the map camera's height as a factor of the standard view (larger shows
// more); 0 lets the minimap pick the height that shows the whole plane.
// Full-screen shows the whole plane (or, without one, three times the view).
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/data/Registry.h"
#include "engine/math/Color.h"
#include "engine/math/Vec2.h"

namespace hl {

// A road of the map as a polyline on the ground (x, z in metres).
struct MiniMapRoad {
    std::vector<Vec2> points;
    float width = 8.0f;

    static void reflect(TypeBuilder<MiniMapRoad>& t);
};

// A name written on the map at a place (x, z): the towns.
struct MiniMapLabel {
    Vec2 position;
    std::string text;

    static void reflect(TypeBuilder<MiniMapLabel>& t);
};

// A patch of the map filled in one colour (the sea, a town's pavements): a
// convex polygon on the ground (x, z), its corners in order.
struct MiniMapArea {
    std::vector<Vec2> points;
    Color colour;

    static void reflect(TypeBuilder<MiniMapArea>& t);
};

// An axis-aligned rectangle on the ground plane (x, z).
struct MapRect {
    Vec2 centre;
    Vec2 halfSize;
    bool contains(Vec2 p) const;
    bool overlaps(const MapRect& o) const;
};

struct MiniMapInputs {
    Ref<GameObject> mapTransform;
    float mapHeight = 1.0f;
};

struct MiniMapMarker {
    Vec2 position;  // x, z
    std::string icon;
    Color colour;
    float size = 1;
    uint64_t itemId = 0;  // instance id of the MiniMapItem
    bool inView = true;   // false: off the shown area (the app may pin it to the edge)
};

// Everything the app needs to draw one minimap frame.
struct MiniMapDraw {
    bool visible = false;  // the component is live
    bool fullScreen = false;
    MapRect view;  // the ground area shown
    bool hasMapArea = false;
    MapRect mapArea;  // the map plane, when known
    bool hasTarget = false;
    Vec2 targetPosition;                 // x, z
    float targetHeading = 0;             // degrees clockwise from +z
    std::vector<MiniMapArea> areas;      // under the roads, in order
    std::vector<MiniMapRoad> roads;      // those touching the view
    std::vector<MiniMapLabel> labels;    // over the roads
    std::vector<MiniMapMarker> markers;  // every live, shown item
    std::vector<Vec2> route;             // the way still to go, from the truck on
};

class MiniMapComponent : public Behaviour {
public:
    static constexpr float kStandardHalfView = 60.0f;  // metres, at mapHeight 1

    Ref<GameObject> target;
    bool fullScreen = false;
    Ref<GameObject> mapTransform;
    float mapHeight = 1.0f;
    std::vector<MiniMapRoad> roads;
    std::vector<MiniMapArea> areas;
    std::vector<MiniMapLabel> labels;
    // The way the game leads the truck (x, z), and how many metres of it are
    // behind the truck already; the map draws the rest over the roads.
    std::vector<Vec2> route;
    float routeFrom = 0;

    void ToggleFullScreen() { fullScreen = !fullScreen; }
    void setInputSource(std::function<MiniMapInputs()> source) { source_ = std::move(source); }

    // The ground area shown now.
    MapRect viewRect() const;
    MiniMapDraw drawModel() const;

    static void reflect(TypeBuilder<MiniMapComponent>& t);

protected:
    void onEnable() override;
    void onDisable() override;

private:
    MiniMapInputs inputs() const;
    void routeAhead(std::vector<Vec2>& out) const;
    std::function<MiniMapInputs()> source_;
};

}  // namespace hl
