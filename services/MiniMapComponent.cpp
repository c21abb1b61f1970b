/*
 * Turns the map inputs, the component's fields and the registered markers into one MiniMapDraw in
 * ground coordinates, where Vec2 y holds world z. drawModel settles the view first, because areas,
 * labels and roads are then culled against it. Markers are flagged rather than culled, and the
 * route is cut to the part ahead without regard to the view. Enabling and disabling the component
 * only enters it in or takes it out of the world's registry.
 */
#include "services/MiniMapComponent.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "services/MiniMapItem.h"
#include "services/MiniMapRegistry.h"

namespace hl {
namespace {

Vec2 ground(const Vec3& p) { return {p.x, p.z}; }

// Reads the plane's rectangle from its world scale: 200 by 100 gives half sizes 100 and 50, and
// mirrored (negative) scales count by their size. A plane flat in x or z returns false although
// out is already filled, so callers must go by the result.
bool planeOf(const Ref<GameObject>& plane, MapRect& out) {
    GameObject* g = plane.get();
    if (!g) return false;
    Vec3 s = g->transform().lossyScale();
    out.centre = ground(g->transform().position());
    out.halfSize = {std::fabs(s.x) * 0.5f, std::fabs(s.z) * 0.5f};
    return out.halfSize.x > 0 && out.halfSize.y > 0;
}

}  // namespace

void MiniMapLabel::reflect(TypeBuilder<MiniMapLabel>& t) {
    t.field("position", &MiniMapLabel::position);
    t.field("text", &MiniMapLabel::text);
}

void MiniMapArea::reflect(TypeBuilder<MiniMapArea>& t) {
    t.field("points", &MiniMapArea::points);
    t.field("colour", &MiniMapArea::colour);
}

void MiniMapRoad::reflect(TypeBuilder<MiniMapRoad>& t) {
    t.field("points", &MiniMapRoad::points);
    t.field("width", &MiniMapRoad::width);
}

bool MapRect::contains(Vec2 p) const {
    return std::fabs(p.x - centre.x) <= halfSize.x && std::fabs(p.y - centre.y) <= halfSize.y;
}

// Rectangles that merely touch count as overlapping: with half widths 4 and 6, centres 10 apart in
// x still pass.
bool MapRect::overlaps(const MapRect& o) const {
    return std::fabs(centre.x - o.centre.x) <= halfSize.x + o.halfSize.x &&
           std::fabs(centre.y - o.centre.y) <= halfSize.y + o.halfSize.y;
}

// An installed source replaces both plain fields, not just the ones it sets. drawModel comes here
// twice, once through viewRect, so a source should answer alike within one draw.
MiniMapInputs MiniMapComponent::inputs() const {
    if (source_) return source_();
    return MiniMapInputs{mapTransform, mapHeight};
}

MapRect MiniMapComponent::viewRect() const {
    MiniMapInputs in = inputs();
    MapRect plane;
    bool hasPlane = planeOf(in.mapTransform, plane);
    GameObject* t = target.get();

    MapRect view;
    view.centre = t ? ground(t->transform().position()) : (hasPlane ? plane.centre : Vec2{});
    // Half the side of a square view, in metres: a mapHeight of 2 gives 120, so 240 m across.
    float half;
    // A height of 0 (or nonsense) means: pick one that shows the whole plane.
    if (std::isfinite(in.mapHeight) && in.mapHeight > 0)
        half = kStandardHalfView * in.mapHeight;
    else
        half = hasPlane ? std::max(plane.halfSize.x, plane.halfSize.y) : kStandardHalfView;

    if (fullScreen) {
        // With a plane, full screen ignores both target and height. A plane with half sizes 200
        // and 50 gives a square of half size 200 around its centre, so the longer side fits.
        if (hasPlane) {
            float h = std::max(plane.halfSize.x, plane.halfSize.y);
            return MapRect{plane.centre, {h, h}};
        }
        half *= 3;
    }
    view.halfSize = {half, half};
    return view;
}

MiniMapDraw MiniMapComponent::drawModel() const {
    MiniMapDraw d;
    d.visible = isActiveAndEnabled();
    d.fullScreen = fullScreen;
    d.view = viewRect();
    d.hasMapArea = planeOf(inputs().mapTransform, d.mapArea);
    if (GameObject* t = target.get()) {
        d.hasTarget = true;
        d.targetPosition = ground(t->transform().position());
        Vec3 f = t->transform().forward();
        // x goes first so that +z gives 0 and +x gives 90. A target facing straight up or down has
        // no ground direction and reads 0.
        d.targetHeading = (f.x == 0 && f.z == 0) ? 0.0f : std::atan2(f.x, f.z) * 57.29577951f;
    }
    for (const MiniMapArea& a : areas) {
        if (a.points.size() < 3) continue;
        Vec2 lo = a.points.front(), hi = lo;
        for (Vec2 p : a.points) {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        }
        // Tests the bounding box, not the polygon, so an area whose corners miss the view may
        // still be kept. Kept areas are copied whole, not clipped.
        if (MapRect{(lo + hi) * 0.5f, (hi - lo) * 0.5f}.overlaps(d.view)) d.areas.push_back(a);
    }
    for (const MiniMapLabel& l : labels)
        if (d.view.contains(l.position)) d.labels.push_back(l);
    for (const MiniMapRoad& r : roads) {
        if (r.points.empty()) continue;
        Vec2 lo = r.points.front(), hi = lo;
        for (Vec2 p : r.points) {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        }
        // Half the road's width on each side, so a road whose centre line runs just outside the
        // view still counts: width 8 adds 4 m. A negative width adds nothing.
        float pad = std::max(r.width, 0.0f) * 0.5f;
        MapRect box{(lo + hi) * 0.5f, (hi - lo) * 0.5f + Vec2{pad, pad}};
        if (box.overlaps(d.view)) d.roads.push_back(r);
    }
    routeAhead(d.route);
    if (gameObject().world()) {
        for (MiniMapItem* item : world().system<MiniMapRegistry>().items()) {
            if (!item->visibleOnMap()) continue;
            MiniMapMarker m;
            m.position = ground(item->transform().position());
            m.icon = item->icon;
            m.colour = item->colour;
            m.size = item->size;
            m.itemId = item->instanceId();
            m.inView = d.view.contains(m.position);
            d.markers.push_back(std::move(m));
        }
    }
    return d;
}

// Drops the first routeFrom metres. For (0,0), (10,0), (10,10) and 15, the first leg uses up 10,
// the second is cut at t = 0.5, and the result is (10,5), (10,10). A negative routeFrom keeps the
// whole route.
void MiniMapComponent::routeAhead(std::vector<Vec2>& out) const {
    out.clear();
    if (route.size() < 2) return;
    float walked = 0;
    size_t k = 0;
    for (; k + 1 < route.size(); ++k) {
        const float seg = (route[k + 1] - route[k]).length();
        if (walked + seg >= routeFrom) {
            const float t = seg > 0 ? std::clamp((routeFrom - walked) / seg, 0.0f, 1.0f) : 0.0f;
            out.push_back(route[k] + (route[k + 1] - route[k]) * t);
            break;
        }
        walked += seg;
    }
    // k stands at the start of the cut leg, so stepping on first copies from that leg's end. When
    // routeFrom exceeds the route's length, the loop above leaves k at the last point and nothing
    // is copied.
    for (++k; k < route.size(); ++k) out.push_back(route[k]);
    if (out.size() < 2) out.clear();
}

void MiniMapComponent::onEnable() { world().system<MiniMapRegistry>().add(*this); }
void MiniMapComponent::onDisable() { world().system<MiniMapRegistry>().remove(*this); }

void MiniMapComponent::reflect(TypeBuilder<MiniMapComponent>& t) {
    t.field("target", &MiniMapComponent::target);
    t.field("fullScreen", &MiniMapComponent::fullScreen);
    t.field("mapTransform", &MiniMapComponent::mapTransform);
    t.field("mapHeight", &MiniMapComponent::mapHeight);
    t.field("roads", &MiniMapComponent::roads);
    t.field("areas", &MiniMapComponent::areas);
    t.field("labels", &MiniMapComponent::labels);
    t.method("ToggleFullScreen", &MiniMapComponent::ToggleFullScreen);
}

}  // namespace hl
