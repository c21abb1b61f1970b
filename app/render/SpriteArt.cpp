#include "app/render/SpriteArt.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/core/Log.h"

namespace hl {
namespace {

constexpr float kPi = 3.14159265f;

// Draws in two frames: the whole rectangle (plates, bands across the full
// width) and the figure box, the largest box of the drawing's proportions
// centred in the rectangle. Figure coordinates run 0..1 across and 0..1
// down the box; lengths are in figure heights.
struct Pen {
    ImDrawList& list;
    ImVec2 a, b;   // the rectangle
    ImVec2 fa;     // the figure box's top left
    float fw, fh;  // and its size
    const SpriteArt::Paint& paint;

    ImVec2 at(float u, float v) const { return {fa.x + u * fw, fa.y + v * fh}; }
    // A point of the whole rectangle, for what spans it.
    ImVec2 across(float u, float v) const { return {a.x + u * (b.x - a.x), a.y + v * (b.y - a.y)}; }
    float len(float k) const { return k * fh; }

    ImU32 col(Color c) const {
        if (paint.grey) {
            float g = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
            c = {g, g, g, c.a};
        }
        const Color& t = paint.tint;
        auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
        return IM_COL32(byte(c.r * t.r), byte(c.g * t.g), byte(c.b * t.b), byte(c.a * t.a));
    }

    void plate(Color c) const { list.AddRectFilled(a, b, col(c), paint.radius); }
    void rim(Color c) const { list.AddRect(a, b, col(c), paint.radius, 0, std::max(1.0f, len(0.06f))); }
    void box(float u0, float v0, float u1, float v1, Color c, float round = 0) const {
        list.AddRectFilled(at(u0, v0), at(u1, v1), col(c), len(round));
    }
    void disc(float u, float v, float r, Color c) const { list.AddCircleFilled(at(u, v), len(r), col(c)); }
    void ring(float u, float v, float r, float thick, Color c) const {
        list.AddCircle(at(u, v), len(r), col(c), 0, len(thick));
    }
    void line(float u0, float v0, float u1, float v1, float thick, Color c) const {
        list.AddLine(at(u0, v0), at(u1, v1), col(c), len(thick));
    }
    void tri(ImVec2 p, ImVec2 q, ImVec2 r, Color c) const { list.AddTriangleFilled(p, q, r, col(c)); }
    // Letters centred on a figure point, `size` figure heights tall.
    void letters(const char* text, float u, float v, float size, Color c) const {
        ImFont* font = paint.font;
        if (!font) return;
        const float px = len(size);
        ImVec2 extent = font->CalcTextSizeA(px, FLT_MAX, 0, text);
        ImVec2 p = at(u, v);
        list.AddText(font, px, ImVec2(std::round(p.x - extent.x * 0.5f), std::round(p.y - extent.y * 0.5f)), col(c),
                     text);
    }
};

const Color kWhite{1, 1, 1, 1};
const Color kTyre{0.12f, 0.12f, 0.13f, 1};
const Color kHub{0.62f, 0.64f, 0.68f, 1};
const Color kChassis{0.24f, 0.25f, 0.28f, 1};
const Color kSteel{0.80f, 0.82f, 0.86f, 1};
const Color kInk{0.10f, 0.10f, 0.12f, 1};

void wheel(const Pen& p, float u, float v, float r) {
    p.disc(u, v, r, kTyre);
    p.disc(u, v, r * 0.45f, kHub);
}

// ---- padlocks: the job that needs a key, and the one that is open

void padlock(const Pen& p, bool open, Color body) {
    // The shackle: an arch whose legs go into the body; an open lock's is
    // lifted, with its left leg clear of the body.
    const float lift = open ? 0.14f : 0.0f;
    p.list.PathLineTo(p.at(0.30f, open ? 0.38f : 0.55f));
    p.list.PathArcTo(p.at(0.5f, 0.40f - lift), p.len(0.20f), kPi, 2 * kPi);
    p.list.PathLineTo(p.at(0.70f, 0.55f));
    p.list.PathStroke(p.col(kSteel), 0, p.len(0.10f));
    p.box(0.16f, 0.47f, 0.84f, 0.96f, body, 0.10f);
    p.disc(0.5f, 0.66f, 0.075f, kInk);
    p.box(0.465f, 0.68f, 0.535f, 0.84f, kInk);
}

// ---- trailers, side views facing left (the coupling at the left)

// The route guide's arrow on a blue plate: up the road, then the turn.
// way: -1 left, 1 right, 0 straight on, 2 the goal ahead.
void routeArrow(const Pen& p, int way) {
    const Color plate{0.16f, 0.46f, 0.82f, 1};
    p.disc(0.5f, 0.5f, 0.48f, plate);
    const float t = 0.14f;
    if (way == 2) {
        // A flag at the goal.
        p.line(0.36f, 0.86f, 0.36f, 0.16f, 0.08f, kWhite);
        p.tri(p.at(0.38f, 0.16f), p.at(0.78f, 0.30f), p.at(0.38f, 0.44f), kWhite);
        return;
    }
    if (way == 0) {
        p.line(0.5f, 0.84f, 0.5f, 0.40f, t, kWhite);
        p.tri(p.at(0.26f, 0.44f), p.at(0.74f, 0.44f), p.at(0.5f, 0.14f), kWhite);
        return;
    }
    const float x = way < 0 ? 0.62f : 0.38f, end = way < 0 ? 0.40f : 0.60f, tip = way < 0 ? 0.14f : 0.86f;
    p.line(x, 0.84f, x, 0.44f, t, kWhite);
    p.line(x + (way < 0 ? 0.05f : -0.05f), 0.44f, end, 0.44f, t, kWhite);
    p.tri(p.at(end, 0.22f), p.at(end, 0.66f), p.at(tip, 0.44f), kWhite);
}

void trailerBox(const Pen& p) {
    p.box(0.02f, 0.04f, 0.98f, 0.70f, {0.93f, 0.94f, 0.96f, 1}, 0.04f);
    p.box(0.02f, 0.50f, 0.98f, 0.57f, {0.20f, 0.45f, 0.80f, 1});
    p.line(0.93f, 0.08f, 0.93f, 0.66f, 0.03f, {0.62f, 0.64f, 0.68f, 1});  // the rear doors
    p.box(0.02f, 0.70f, 0.98f, 0.77f, kChassis);
    p.box(0.17f, 0.77f, 0.20f, 0.93f, kHub);  // landing leg
    wheel(p, 0.70f, 0.84f, 0.13f);
    wheel(p, 0.85f, 0.84f, 0.13f);
}

void trailerTank(const Pen& p) {
    p.box(0.44f, 0.06f, 0.56f, 0.18f, kHub, 0.02f);  // the hatch
    p.box(0.03f, 0.14f, 0.97f, 0.70f, {0.78f, 0.80f, 0.84f, 1}, 0.28f);
    p.box(0.10f, 0.26f, 0.90f, 0.32f, {0.96f, 0.97f, 0.98f, 1}, 0.03f);  // the shine
    p.box(0.02f, 0.68f, 0.98f, 0.75f, kChassis);
    p.box(0.17f, 0.75f, 0.20f, 0.92f, kHub);
    wheel(p, 0.72f, 0.83f, 0.13f);
    wheel(p, 0.86f, 0.83f, 0.13f);
}

void trailerLong(const Pen& p) {
    // A long flatbed with a strapped load on it.
    p.box(0.06f, 0.26f, 0.92f, 0.58f, {0.78f, 0.55f, 0.30f, 1}, 0.03f);
    p.line(0.35f, 0.26f, 0.35f, 0.58f, 0.04f, {0.95f, 0.75f, 0.20f, 1});
    p.line(0.65f, 0.26f, 0.65f, 0.58f, 0.04f, {0.95f, 0.75f, 0.20f, 1});
    p.box(0.01f, 0.58f, 0.99f, 0.69f, {0.33f, 0.35f, 0.40f, 1});
    p.box(0.14f, 0.69f, 0.17f, 0.88f, kHub);
    wheel(p, 0.67f, 0.80f, 0.12f);
    wheel(p, 0.78f, 0.80f, 0.12f);
    wheel(p, 0.89f, 0.80f, 0.12f);
}

// A tractor unit and its box trailer, facing right, in the figure box part
// [u0, u1] x [v0, v1]; one colour, as a silhouette.
void truckSilhouette(const Pen& p, float u0, float v0, float u1, float v1, Color c) {
    auto U = [&](float k) { return u0 + (u1 - u0) * k; };
    auto V = [&](float k) { return v0 + (v1 - v0) * k; };
    const float r = (v1 - v0) * 0.13f;
    p.box(U(0.00f), V(0.05f), U(0.70f), V(0.72f), c, 0.01f);  // trailer
    p.box(U(0.72f), V(0.22f), U(0.96f), V(0.80f), c, 0.03f);  // cab
    p.box(U(0.96f), V(0.50f), U(1.00f), V(0.80f), c);         // bonnet
    p.box(U(0.00f), V(0.72f), U(1.00f), V(0.82f), c);         // chassis
    p.disc(U(0.10f), V(0.87f), r, c);
    p.disc(U(0.55f), V(0.87f), r, c);
    p.disc(U(0.86f), V(0.87f), r, c);
}

// ---- the steering choices: lit when chosen, dim when not

const Color kChosenPlate{0.30f, 0.62f, 0.36f, 1}, kIdlePlate{0.30f, 0.32f, 0.36f, 1};
const Color kChosenMark{0.97f, 0.97f, 0.97f, 1}, kIdleMark{0.62f, 0.64f, 0.68f, 1};

void steeringWheel(const Pen& p, bool chosen) {
    p.plate(chosen ? kChosenPlate : kIdlePlate);
    const Color c = chosen ? kChosenMark : kIdleMark;
    p.ring(0.5f, 0.5f, 0.36f, 0.10f, c);
    p.disc(0.5f, 0.5f, 0.11f, c);
    p.line(0.14f, 0.5f, 0.86f, 0.5f, 0.08f, c);
    p.line(0.5f, 0.5f, 0.5f, 0.86f, 0.08f, c);
}

// A left and a right key side by side in the top band of the box.
void arrowKeys(const Pen& p, bool chosen) {
    const Color plate = chosen ? kChosenPlate : kIdlePlate;
    p.plate(plate);
    const Color c = chosen ? kChosenMark : kIdleMark;
    p.box(0.12f, 0.06f, 0.46f, 0.34f, c, 0.06f);
    p.box(0.54f, 0.06f, 0.88f, 0.34f, c, 0.06f);
    p.tri(p.at(0.20f, 0.20f), p.at(0.37f, 0.11f), p.at(0.37f, 0.29f), plate);
    p.tri(p.at(0.80f, 0.20f), p.at(0.63f, 0.29f), p.at(0.63f, 0.11f), plate);
}

// ---- the drawings, by name

struct Drawing {
    const char* name;
    float aspect;  // the figure box's width over its height
    void (*paint)(const Pen&);
};

// Kept sorted by name: looked up by binary search.
const Drawing kDrawings[] = {
    // The two steering choices land on the choice buttons, whose captions
    // sit in the middle: their marks keep to the left end and the top band.
    {"buttonsOff", 1.0f, [](const Pen& p) { arrowKeys(p, false); }},
    {"buttonsOn", 1.0f, [](const Pen& p) { arrowKeys(p, true); }},
    {"coin", 1.0f,
     [](const Pen& p) {
         p.disc(0.5f, 0.5f, 0.48f, {0.80f, 0.55f, 0.10f, 1});
         p.disc(0.5f, 0.5f, 0.39f, {1.00f, 0.80f, 0.26f, 1});
         if (p.paint.font)
             p.letters("$", 0.5f, 0.52f, 0.62f, {0.72f, 0.47f, 0.06f, 1});
         else
             p.ring(0.5f, 0.5f, 0.22f, 0.08f, {0.72f, 0.47f, 0.06f, 1});
     }},
    {"dot", 1.0f,
     [](const Pen& p) {
         p.disc(0.5f, 0.5f, 0.46f, {0.72f, 0.76f, 0.82f, 1});
         p.disc(0.5f, 0.5f, 0.34f, {0.97f, 0.98f, 1.00f, 1});
     }},
    {"engineOn", 1.0f,
     [](const Pen& p) {
         // The power mark: a ring open at the top with a bar through the gap.
         p.plate({0.26f, 0.26f, 0.26f, 1});
         p.rim({0.55f, 0.55f, 0.55f, 1});
         const float up = -kPi / 2, gap = 0.75f;
         p.list.PathArcTo(p.at(0.5f, 0.55f), p.len(0.28f), up + gap, up + 2 * kPi - gap);
         p.list.PathStroke(p.col(kWhite), 0, p.len(0.10f));
         p.line(0.5f, 0.14f, 0.5f, 0.52f, 0.10f, kWhite);
     }},
    {"gearD", 1.0f,
     [](const Pen& p) {
         p.plate({0.26f, 0.26f, 0.26f, 1});
         p.rim({0.55f, 0.55f, 0.55f, 1});
         p.letters("D", 0.5f, 0.5f, 1.15f, kWhite);
     }},
    {"gearR", 1.0f,
     [](const Pen& p) {
         p.plate({0.26f, 0.26f, 0.26f, 1});
         p.rim({0.55f, 0.55f, 0.55f, 1});
         p.letters("R", 0.5f, 0.5f, 1.15f, kWhite);
     }},
    // A road's limit sign: a red ring on a white disc; the figure is the
    // sign's own text, drawn over it.
    {"limitSign", 1.0f,
     [](const Pen& p) {
         p.disc(0.5f, 0.5f, 0.49f, {0.82f, 0.12f, 0.12f, 1});
         p.disc(0.5f, 0.5f, 0.38f, {0.98f, 0.98f, 0.98f, 1});
     }},
    {"lock", 1.0f,
     [](const Pen& p) {
         padlock(p, false, {0.96f, 0.72f, 0.20f, 1});
     }},
    {"mapPointOff", 0.8f,
     [](const Pen& p) {
         const Color c{0.58f, 0.60f, 0.64f, 1};
         p.tri(p.at(0.14f, 0.48f), p.at(0.86f, 0.48f), p.at(0.5f, 0.98f), c);
         p.disc(0.5f, 0.38f, 0.36f, c);
         p.disc(0.5f, 0.38f, 0.14f, {0.93f, 0.94f, 0.96f, 1});
     }},
    {"mapPointOn", 0.8f,
     [](const Pen& p) {
         const Color c{0.92f, 0.26f, 0.22f, 1};
         p.tri(p.at(0.14f, 0.48f), p.at(0.86f, 0.48f), p.at(0.5f, 0.98f), c);
         p.disc(0.5f, 0.38f, 0.36f, c);
         p.disc(0.5f, 0.38f, 0.14f, kWhite);
     }},
    {"promo0", 8.0f / 3.0f,
     [](const Pen& p) {
         // Sunset over the highway, a rig heading out.
         p.plate({0.96f, 0.60f, 0.18f, 1});
         p.disc(0.80f, 0.40f, 0.26f, {1.00f, 0.84f, 0.42f, 1});
         p.list.AddRectFilled(p.across(0, 0.78f), p.across(1, 1), p.col({0.20f, 0.16f, 0.14f, 1}), p.paint.radius,
                              ImDrawFlags_RoundCornersBottom);
         p.box(0.05f, 0.875f, 0.95f, 0.895f, {0.96f, 0.80f, 0.30f, 1});
         truckSilhouette(p, 0.05f, 0.36f, 0.45f, 0.80f, {0.20f, 0.16f, 0.14f, 1});
         p.letters("HAULAGE", 0.72f, 0.20f, 0.22f, {0.20f, 0.16f, 0.14f, 1});
     }},
    {"promo1", 8.0f / 3.0f,
     [](const Pen& p) {
         // A route across the map, pin to pin.
         p.plate({0.16f, 0.50f, 0.62f, 1});
         const ImVec2 route[] = {p.at(0.10f, 0.80f), p.at(0.34f, 0.50f), p.at(0.62f, 0.66f), p.at(0.88f, 0.34f)};
         p.list.AddPolyline(route, 4, p.col({0.93f, 0.96f, 0.98f, 1}), 0, p.len(0.05f));
         p.disc(0.10f, 0.80f, 0.06f, {0.93f, 0.96f, 0.98f, 1});
         p.tri(p.at(0.845f, 0.24f), p.at(0.915f, 0.24f), p.at(0.88f, 0.34f), {0.96f, 0.36f, 0.26f, 1});
         p.disc(0.88f, 0.20f, 0.07f, {0.96f, 0.36f, 0.26f, 1});
         p.letters("HAULAGE", 0.32f, 0.18f, 0.22f, {0.93f, 0.96f, 0.98f, 1});
     }},
    {"routeArrive", 1.0f, [](const Pen& p) { routeArrow(p, 2); }},
    {"routeLeft", 1.0f, [](const Pen& p) { routeArrow(p, -1); }},
    {"routeRight", 1.0f, [](const Pen& p) { routeArrow(p, 1); }},
    {"routeStraight", 1.0f, [](const Pen& p) { routeArrow(p, 0); }},
    {"splash", 16.0f / 9.0f,
     [](const Pen& p) {
         // The start-up backdrop: sky to road, the road across the bottom with
         // a rig on it and the game's name over the road at the right, kept
         // quiet: the start-up texts and prompts stand on it.
         const ImU32 top = p.col({0.62f, 0.62f, 0.62f, 1}), low = p.col({0.85f, 0.85f, 0.85f, 1});
         p.list.AddRectFilledMultiColor(p.a, p.across(1, 0.86f), top, top, low, low);
         p.list.AddRectFilled(p.across(0, 0.86f), p.b, p.col({0.42f, 0.42f, 0.42f, 1}));
         p.list.AddRectFilled(p.across(0, 0.918f), p.across(1, 0.926f), p.col({0.90f, 0.90f, 0.90f, 1}));
         truckSilhouette(p, 0.06f, 0.775f, 0.22f, 0.875f, {0.36f, 0.36f, 0.36f, 1});
         p.letters("HAULAGE", 0.84f, 0.80f, 0.07f, kWhite);
     }},
    {"trailerBox", 2.0f, trailerBox},
    {"trailerLong", 2.8f, trailerLong},
    {"trailerTank", 2.3f, trailerTank},
    {"unlock", 1.0f,
     [](const Pen& p) {
         padlock(p, true, {0.36f, 0.80f, 0.45f, 1});
     }},
    {"wheelOff", 1.0f, [](const Pen& p) { steeringWheel(p, false); }},
    {"wheelOn", 1.0f, [](const Pen& p) { steeringWheel(p, true); }},
};

const Drawing* find(const std::string& name) {
    auto it = std::lower_bound(std::begin(kDrawings), std::end(kDrawings), name,
                               [](const Drawing& d, const std::string& n) { return n.compare(d.name) > 0; });
    return it != std::end(kDrawings) && name == it->name ? it : nullptr;
}

}  // namespace

bool SpriteArt::has(const std::string& name) { return find(name) != nullptr; }

std::vector<std::string> SpriteArt::names() {
    std::vector<std::string> out;
    for (const Drawing& d : kDrawings) out.emplace_back(d.name);
    return out;
}

bool SpriteArt::draw(ImDrawList& list, const std::string& name, const ImVec2& min, const ImVec2& max,
                     const Paint& paint) {
    const Drawing* d = find(name);
    if (!d) {
        if (reported_.insert(name).second)
            Log::write("no drawing for the sprite \"" + name + "\"; it is shown as a plain colour");
        return false;
    }
    const float w = max.x - min.x, h = max.y - min.y;
    if (!(w > 0) || !(h > 0) || !(paint.tint.a > 0)) return true;
    float fw = w, fh = w / d->aspect;
    if (fh > h) fh = h, fw = h * d->aspect;
    // The steering choices sit on the choice buttons beside their centred
    // captions: their figure keeps to the left end of a wide box.
    const bool atLeft = name.rfind("wheel", 0) == 0 || name.rfind("buttons", 0) == 0;
    const float left = atLeft ? (h - fh) * 0.5f : (w - fw) * 0.5f;
    Pen pen{list, min, max, ImVec2(min.x + left, min.y + (h - fh) * 0.5f), fw, fh, paint};
    d->paint(pen);
    return true;
}

}  // namespace hl
