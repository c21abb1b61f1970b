/*
 * Paints doors, windows, bands and signs onto a box-shaped building as flat coloured quads added
 * to a render chunk. FacadeDetail::append checks the kind and size, takes the box's axes from its
 * matrix, and hands the front and both ends to drawFace, which lays out one face by kind.
 * Everything drawn goes through Writer::quad, which clips to the face and grows the chunk's
 * vertices, indices and bounds. One Writer serves all three faces, so its seed and running pane
 * count are shared, and the order of drawing decides each pane's look.
 */
#include "app/render/FacadeDetail.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/render/FacadeKind.h"

namespace hl {
namespace {

// Clamps before the cast, because shade can push a channel past 1 and the narrow integer would
// wrap. 0.5 gives 127.5, which rounds to 128.
uint8_t byte(float c) { return static_cast<uint8_t>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255)); }

Color shade(const Color& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// A small fixed hash, so every window of every building keeps its look from
// one load to the next.
uint32_t mix(uint32_t h) {
    // Each step can be undone (the multipliers are odd), so different inputs never collide; 0
    // stays 0.
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return h;
}

// One face of the box seen from outside: `right` runs along it, `up` is up,
// `normal` points out; u is metres from the face's middle, v metres from
// its foot.
struct Face {
    Vec3 centreFoot, right, up, normal;
    float width = 0, height = 0;
    bool front = false;
};

// Appends quads for one building to a chunk that may already hold other geometry. It keeps a
// reference, so the chunk must outlive it.
class Writer {
public:
    Writer(BatchChunk& chunk, uint32_t seed) : chunk_(chunk), seed_(seed) {}

    // Clips the rectangle to the face, lifts it `proud` metres off the wall and adds it as two
    // triangles. Callers rely on the clipping: they may pass spans that overhang the wall or come
    // out reversed on a narrow face.
    void quad(const Face& f, float u0, float u1, float v0, float v1, float proud, const Color& c) {
        u0 = std::max(u0, -f.width * 0.5f);
        u1 = std::min(u1, f.width * 0.5f);
        v0 = std::max(v0, 0.0f);
        v1 = std::min(v1, f.height);
        // Drops anything thinner than 1 cm after clipping, reversed spans included; dropped quads
        // are not counted.
        if (!(u1 - u0 > 0.01f) || !(v1 - v0 > 0.01f)) return;
        const Vec3 base = f.centreFoot + f.normal * proud;
        const Vec3 p[4] = {base + f.right * u0 + f.up * v0, base + f.right * u1 + f.up * v0,
                           base + f.right * u1 + f.up * v1, base + f.right * u0 + f.up * v1};
        // Indices are absolute within the chunk, so the first one must be read before the four
        // corners are pushed.
        const uint32_t first = static_cast<uint32_t>(chunk_.vertices.size());
        for (const Vec3& q : p) {
            // Four corners of its own for each quad keep the face normal flat. Alpha is written as
            // 255 whatever the colour holds.
            chunk_.vertices.push_back(
                {q.x, q.y, q.z, f.normal.x, f.normal.y, f.normal.z, byte(c.r), byte(c.g), byte(c.b), 255, 0.0f});
            chunk_.boundsMin = {std::min(chunk_.boundsMin.x, q.x), std::min(chunk_.boundsMin.y, q.y),
                                std::min(chunk_.boundsMin.z, q.z)};
            chunk_.boundsMax = {std::max(chunk_.boundsMax.x, q.x), std::max(chunk_.boundsMax.y, q.y),
                                std::max(chunk_.boundsMax.z, q.z)};
        }
        // Wind (b - a) x (c - a) outwards, as the shapes do.
        bool out = (p[1] - p[0]).cross(p[2] - p[0]).dot(f.normal) > 0;
        // The winding is measured rather than assumed, so a box mirrored by a negative scale still
        // shows its quads from outside.
        if (out)
            chunk_.indices.insert(chunk_.indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
        else
            chunk_.indices.insert(chunk_.indices.end(), {first, first + 2, first + 1, first, first + 3, first + 2});
        ++quads_;
    }

    // Glass with a little life in it: some panes catch the sky, some have
    // their blinds down.
    Color glass(const Color& base) {
        // The count goes up with each call, even when quad later drops the pane. Adding a window
        // early in drawFace therefore changes the look of every later pane on the same building.
        uint32_t h = mix(seed_ + 0x9e3779b9u * ++panes_);
        // Brightness runs from 0.85 to 1.15: a hash ending in 99 gives 0.85 + 0.3 = 1.15. About
        // one pane in seven ignores it and gets the pale blind colour instead.
        float k = 0.85f + 0.3f * static_cast<float>(h % 100u) / 99.0f;
        if (h % 7u == 0) return {0.72f, 0.68f, 0.58f, 1};
        return shade(base, k);
    }
    uint32_t seed() const { return seed_; }
    int quads() const { return quads_; }

private:
    BatchChunk& chunk_;
    uint32_t seed_;
    uint32_t panes_ = 0;
    int quads_ = 0;
};

// Distances off the wall in metres. The three must stay apart and in this order, or overlapping
// layers would lie in one plane and flicker.
constexpr float kWall = 0.03f;    // bands painted on the wall
constexpr float kPane = 0.06f;    // windows and doors
constexpr float kFrame = 0.045f;  // frames behind them

const Color kGlass{0.17f, 0.23f, 0.30f, 1};
const Color kDoor{0.30f, 0.20f, 0.13f, 1};
const Color kFrameWhite{0.86f, 0.85f, 0.80f, 1};
const Color kFascias[] = {{0.70f, 0.16f, 0.14f, 1},
                          {0.14f, 0.42f, 0.26f, 1},
                          {0.16f, 0.30f, 0.60f, 1},
                          {0.82f, 0.62f, 0.12f, 1},
                          {0.38f, 0.22f, 0.46f, 1}};

// Rows of windows from `vFrom` up to the face's top margin, one row a floor,
// `pitch` metres apart along the face and centred on it.
void windowGrid(Writer& w, const Face& f, float vFrom, float floorH, float winW, float winH, float sill, float pitch,
                float topMargin) {
    // Keeps 2 m of the width free. A 12 m face at 3.2 m pitch gives 10 / 3.2, so 3 columns, at
    // -3.2, 0 and 3.2; a face too narrow for one column gets no windows.
    const int cols = std::max(0, static_cast<int>((f.width - 2.0f) / pitch));
    if (cols == 0) return;
    const float span = static_cast<float>(cols - 1) * pitch;
    // A row is drawn when its window's top fits under the margin. With 3 m floors, a 0.9 m sill,
    // 1.5 m windows and a 0.5 m margin, a 9 m wall gets tops at 2.4, 5.4 and 8.4, so three rows.
    for (float v = vFrom; v + sill + winH <= f.height - topMargin; v += floorH)
        for (int i = 0; i < cols; ++i) {
            float u = -span * 0.5f + static_cast<float>(i) * pitch;
            w.quad(f, u - winW * 0.5f, u + winW * 0.5f, v + sill, v + sill + winH, kPane, w.glass(kGlass));
        }
}

void door(Writer& w, const Face& f, float u, float width, float height, const Color& c, bool framed) {
    // The frame is a larger quad set behind the door, showing as a 0.15 m border at the sides and
    // top.
    if (framed) w.quad(f, u - width * 0.5f - 0.15f, u + width * 0.5f + 0.15f, 0, height + 0.15f, kFrame, kFrameWhite);
    w.quad(f, u - width * 0.5f, u + width * 0.5f, 0, height, kPane, c);
}

void plinthAndCornice(Writer& w, const Face& f, const Color& wall, bool cornice) {
    w.quad(f, -f.width * 0.5f, f.width * 0.5f, 0, 0.55f, kWall, shade(wall, 0.68f));
    // Walls of 4 m or less go without the cornice.
    if (cornice && f.height > 4)
        w.quad(f, -f.width * 0.5f, f.width * 0.5f, f.height - 0.4f, f.height, kWall, shade(wall, 0.78f));
}

// Lays out one face in metres from its middle and foot. The seed is the same on all faces; glass()
// is what varies from pane to pane.
void drawFace(FacadeKind kind, Writer& w, const Face& f, const Color& wall) {
    const uint32_t s = w.seed();
    switch (kind) {
        case FacadeKind::Flats:
            plinthAndCornice(w, f, wall, true);
            if (f.front) {
                door(w, f, 0, 1.6f, 2.4f, kDoor, true);
                // Starts one floor up, since the front's ground floor is laid out separately
                // around the door.
                windowGrid(w, f, 3.0f, 3.0f, 1.3f, 1.5f, 0.9f, 3.2f, 0.5f);
                // The ground floor's windows keep clear of the door.
                const int cols = std::max(0, static_cast<int>((f.width - 2.0f) / 3.2f));
                const float span = static_cast<float>(cols - 1) * 3.2f;
                for (int i = 0; i < cols; ++i) {
                    float u = -span * 0.5f + static_cast<float>(i) * 3.2f;
                    // The framed door reaches 0.95 m from the middle and a window 0.65 m from its
                    // own centre, 1.6 m together; 1.9 leaves a gap. With three columns the middle
                    // window goes, with four the two at 1.6 m either side.
                    if (std::fabs(u) < 1.9f) continue;
                    w.quad(f, u - 0.65f, u + 0.65f, 0.9f, 2.4f, kPane, w.glass(kGlass));
                }
            } else {
                windowGrid(w, f, 0, 3.0f, 1.3f, 1.5f, 0.9f, 3.2f, 0.5f);
            }
            break;
        case FacadeKind::Shop: {
            plinthAndCornice(w, f, wall, true);
            if (f.front) {
                const Color fascia = kFascias[s % (sizeof kFascias / sizeof kFascias[0])];
                w.quad(f, -f.width * 0.5f + 0.4f, f.width * 0.5f - 0.4f, 3.0f, 3.9f, kPane, fascia);
                // The display windows run from 1 m inside each corner to 1.2 m from the middle,
                // clear of the door frame's 1.05 m. On a front of 4.4 m or less the spans close up
                // and quad drops them.
                w.quad(f, -f.width * 0.5f + 1.0f, -1.2f, 0.55f, 2.8f, kPane, shade(kGlass, 1.5f));
                w.quad(f, 1.2f, f.width * 0.5f - 1.0f, 0.55f, 2.8f, kPane, shade(kGlass, 1.5f));
                door(w, f, 0, 1.8f, 2.5f, shade(kGlass, 0.8f), true);
            }
            // Starts above the fascia's top at 3.9 m, on the ends as well as the front.
            windowGrid(w, f, 4.2f, 3.0f, 1.3f, 1.5f, 0.8f, 3.2f, 0.5f);
            break;
        }
        case FacadeKind::House:
            w.quad(f, -f.width * 0.5f, f.width * 0.5f, 0, 0.45f, kWall, shade(wall, 0.7f));
            // The 5 matches the number of colours in kFascias; a shorter list would be read past
            // its end.
            if (f.front) door(w, f, -f.width * 0.25f, 1.1f, 2.2f, kFascias[s % 5u], true);
            for (float v = 0; v + 2.2f <= f.height; v += 2.8f) {
                // At least one column, spread evenly over the full width: 12 m gives 2 columns of
                // 6 m, centred at -3 and 3.
                const int cols = std::max(1, static_cast<int>(f.width / 4.2f));
                const float pitch = f.width / static_cast<float>(cols);
                for (int i = 0; i < cols; ++i) {
                    float u = -f.width * 0.5f + pitch * (static_cast<float>(i) + 0.5f);
                    // Leaves out the ground-floor window the door would cover. On a 12 m front the
                    // door stands at -3, so the left window goes and the right stays.
                    if (f.front && v == 0 && std::fabs(u + f.width * 0.25f) < 1.6f) continue;
                    w.quad(f, u - 0.85f, u + 0.85f, v + 0.85f, v + 2.15f, kFrame, kFrameWhite);
                    w.quad(f, u - 0.72f, u + 0.72f, v + 0.95f, v + 2.05f, kPane, w.glass(kGlass));
                }
            }
            break;
        case FacadeKind::Warehouse: {
            plinthAndCornice(w, f, wall, true);
            if (f.front) {
                // Loading doors are 5 m high, less on walls under 6.8 m.
                const float dh = std::min(5.0f, f.height - 1.8f);
                for (float u : {-f.width * 0.25f, f.width * 0.25f}) {
                    w.quad(f, u - 2.5f, u + 2.5f, 0, dh + 0.3f, kFrame, shade(wall, 0.55f));
                    w.quad(f, u - 2.2f, u + 2.2f, 0, dh, kPane, {0.55f, 0.58f, 0.60f, 1});
                }
                door(w, f, 0, 1.0f, 2.1f, {0.20f, 0.35f, 0.55f, 1}, false);
            }
            const int cols = std::max(0, static_cast<int>((f.width - 2.0f) / 3.0f));
            const float span = static_cast<float>(cols - 1) * 3.0f;
            // A single row of small windows, hung from the wall's top rather than measured from
            // its foot.
            for (int i = 0; i < cols; ++i) {
                float u = -span * 0.5f + static_cast<float>(i) * 3.0f;
                w.quad(f, u - 0.6f, u + 0.6f, f.height - 1.9f, f.height - 1.2f, kPane, w.glass(kGlass));
            }
            break;
        }
        case FacadeKind::Office:
            plinthAndCornice(w, f, wall, true);
            // Each floor is one long strip of glass, so a whole floor shares one tint or one set
            // of blinds.
            for (float v = 0; v + 2.9f <= f.height - 0.4f; v += 3.6f)
                w.quad(f, -f.width * 0.5f + 0.6f, f.width * 0.5f - 0.6f, v + 0.9f, v + 2.9f, kPane,
                       w.glass({0.22f, 0.33f, 0.42f, 1}));
            if (f.front) door(w, f, 0, 2.4f, 2.6f, shade(kGlass, 0.7f), true);
            break;
        case FacadeKind::Barn:
            if (f.front) {
                const float dw = std::min(4.4f, f.width * 0.4f), dh = std::min(3.8f, f.height - 1.2f);
                w.quad(f, -dw * 0.5f - 0.25f, dw * 0.5f + 0.25f, 0, dh + 0.25f, kFrame, kFrameWhite);
                // The two leaves stop 0.05 m short of the middle, so the white frame behind shows
                // as a line between them.
                w.quad(f, -dw * 0.5f, -0.05f, 0, dh, kPane, shade(wall, 0.6f));
                w.quad(f, 0.05f, dw * 0.5f, 0, dh, kPane, shade(wall, 0.6f));
                // The hatch needs a wall over 6 m. On walls below 5 m the door shrinks with the
                // height and this test can't pass.
                if (f.height > dh + 2.2f) {
                    w.quad(f, -0.9f, 0.9f, dh + 0.8f, dh + 2.0f, kFrame, kFrameWhite);
                    w.quad(f, -0.75f, 0.75f, dh + 0.9f, dh + 1.9f, kPane, {0.16f, 0.12f, 0.10f, 1});
                }
            } else {
                w.quad(f, -f.width * 0.5f, f.width * 0.5f, 0, 0.4f, kWall, shade(wall, 0.6f));
            }
            break;
        case FacadeKind::Terrace: {
            w.quad(f, -f.width * 0.5f, f.width * 0.5f, 0, 0.45f, kWall, shade(wall, 0.7f));
            // Houses are at least 5.5 m wide unless the whole face is narrower: 18 m gives 3
            // houses of 6 m.
            const int units = std::max(1, static_cast<int>(f.width / 5.5f));
            const float unit = f.width / static_cast<float>(units);
            for (int i = 0; i < units; ++i) {
                const float u0 = -f.width * 0.5f + unit * static_cast<float>(i);
                const float mid = u0 + unit * 0.5f;
                // A line between houses, and each its own door colour.
                if (i > 0) w.quad(f, u0 - 0.08f, u0 + 0.08f, 0, f.height, kWall, shade(wall, 0.75f));
                if (f.front) {
                    // Hashing seed plus house number picks each colour separately, so neighbours
                    // can still match.
                    door(w, f, u0 + 1.1f, 1.0f, 2.1f, kFascias[mix(s + static_cast<uint32_t>(i)) % 5u], true);
                    w.quad(f, mid + 0.1f, mid + 1.6f, 0.9f, 2.2f, kPane, w.glass(kGlass));
                }
                // The front's ground floor already has its door and window, so its paired windows
                // start one floor up; the ends start at the foot.
                for (float v = f.front ? 2.8f : 0.0f; v + 2.2f <= f.height; v += 2.8f) {
                    w.quad(f, mid - 1.7f, mid - 0.4f, v + 0.9f, v + 2.1f, kPane, w.glass(kGlass));
                    w.quad(f, mid + 0.4f, mid + 1.7f, v + 0.9f, v + 2.1f, kPane, w.glass(kGlass));
                }
            }
            break;
        }
        case FacadeKind::Plain:
            break;
    }
}

}  // namespace

// Returns the number of quads added. A kind out of range or an unsuitable box returns 0 and leaves
// the chunk untouched.
int FacadeDetail::append(int kindValue, const Mat4& m, const Color& wall, BatchChunk& chunk) {
    if (kindValue <= 0 || kindValue >= kFacadeKindCount) return 0;
    const auto kind = static_cast<FacadeKind>(kindValue);
    // The matrix columns are the box's edges, for a unit cube centred on its origin, so their
    // lengths are its size in metres.
    const Vec3 ax{m.at(0, 0), m.at(1, 0), m.at(2, 0)};
    const Vec3 ay{m.at(0, 1), m.at(1, 1), m.at(2, 1)};
    const Vec3 az{m.at(0, 2), m.at(1, 2), m.at(2, 2)};
    const Vec3 origin{m.at(0, 3), m.at(1, 3), m.at(2, 3)};
    const float sx = ax.length(), sy = ay.length(), sz = az.length();
    // Refuses boxes of half a metre or less along any edge, which also keeps the divisions below
    // away from zero. The negated test catches NaN and isfinite catches infinity.
    if (!(sx > 0.5f && sy > 0.5f && sz > 0.5f) || !std::isfinite(sx + sy + sz)) return 0;
    const Vec3 ux = ax * (1 / sx), uy = ay * (1 / sy), uz = az * (1 / sz);
    const Vec3 foot = origin - ay * 0.5f;
    // The same building always gets the same panes: seed by where it stands.
    const uint32_t seed = mix(static_cast<uint32_t>(std::lround(origin.x * 10)) * 73856093u ^
                              static_cast<uint32_t>(std::lround(origin.z * 10)) * 19349663u);
    Writer w(chunk, seed);
    // The front and the two ends; the back looks into the block, where no
    // road goes, and is left plain.
    const Face faces[3] = {
        {foot + az * 0.5f, ux * -1.0f, uy, uz, sx, sy, true},
        {foot + ax * 0.5f, uz, uy, ux, sz, sy, false},
        {foot - ax * 0.5f, uz * -1.0f, uy, ux * -1.0f, sz, sy, false},
    };
    for (const Face& f : faces) drawFace(kind, w, f, wall);
    return w.quads();
}

}  // namespace hl
