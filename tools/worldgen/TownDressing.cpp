/*
 * Dresses the towns and highways of a WorldLayout by appending simple solid shapes to its piece
 * list. buildings() lines the blocks with lots, props() adds lamps, trees, car parks and one
 * themed set per town character, and highwayPoles() and signs() work along the lanes. Single
 * pieces go through put(), which stands them on the ground, while building() writes its own so
 * that walls can span a slope. Plans are drawn in Vec2, whose y is the world's z. Choices are
 * drawn from the layout's shared random source, so adding, dropping or reordering a draw can
 * change everything placed after it.
 */
#include "tools/worldgen/TownDressing.h"

#include <algorithm>
#include <cmath>

#include "engine/render/FacadeKind.h"

namespace hl {
namespace {

constexpr float kPi = 3.14159265358979f;

// Keeps three decimals, a millimetre at this scale: 1.23456 becomes 1.235.
float round3(float v) { return std::round(v * 1000.0f) / 1000.0f; }
// A vector too short to have a direction gives {0, 1}, which is yaw 0, so callers get a unit
// vector and no division by zero.
Vec2 unit(Vec2 v) {
    float l = v.length();
    return l > 1e-6f ? v * (1.0f / l) : Vec2{0, 1};
}
// A quarter turn to the right on the ground plan: heading {0, 1} gives {1, 0}, and heading {1, 0}
// gives {0, -1}.
Vec2 rightOf(Vec2 d) { return {d.y, -d.x}; }
// Degrees measured from +z towards +x, hence x as the first argument: {0, 1} is 0 and {1, 0} is
// 90. This is the inverse of localZ().
float yawOf(Vec2 d) { return std::atan2(d.x, d.y) * 180.0f / kPi; }
// Local axes of a piece turned by `yaw` degrees, on the ground plane.
Vec2 localZ(float yaw) { return {std::sin(yaw * kPi / 180.0f), std::cos(yaw * kPi / 180.0f)}; }
// Equals rightOf(localZ(yaw)): {1, 0} at yaw 0 and {0, -1} at yaw 90.
Vec2 localX(float yaw) { return {std::cos(yaw * kPi / 180.0f), -std::sin(yaw * kPi / 180.0f)}; }

// Projects p onto the line and clamps to the ends, so beyond an end the distance is to that end
// point. A segment of no length is treated as the point a, which avoids dividing by zero.
float distanceToSegment(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 ab = b - a;
    float len2 = ab.x * ab.x + ab.y * ab.y;
    float t = len2 > 0 ? std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / len2, 0.0f, 1.0f) : 0.0f;
    return (p - (a + ab * t)).length();
}

// One row of a town's mix. The weight is a share relative to the other rows, hLo to hHi is the
// range of wall heights in metres, and colors must not be empty because buildings() takes a random
// index modulo its size.
struct Kind {
    FacadeKind facade;
    int weight;
    float hLo, hHi;
    bool pitched;
    std::vector<const char*> colors;
};

// Each town's mix of buildings: kinds, how common, how tall, their walls.
const std::vector<Kind>& mixOf(TownDressing::Character c) {
    using F = FacadeKind;
    // The tables are static because mixOf() returns a reference that buildings() goes on using.
    // Their weights add up to 100 here, but buildings() sums them itself, so another total works
    // as long as it is above zero.
    static const std::vector<Kind> harbour = {
        {F::Warehouse, 45, 8, 12, false, {"#7d8584", "#8a9aa6", "#6f7f8c", "#a0a4a8", "#9a6a52"}},
        {F::Office, 25, 16, 32, false, {"#96a0a8", "#c9c2b2", "#8a9aa6", "#b0b8bc"}},
        {F::Flats, 30, 12, 22, false, {"#b8a48c", "#9c8f80", "#a47b62", "#b3705a"}},
    };
    static const std::vector<Kind> hillside = {
        {F::Terrace, 55, 6.5f, 9, true, {"#d8d0c0", "#c0b090", "#b3705a", "#e0d6c2", "#a89c88"}},
        {F::House, 30, 5.6f, 8, true, {"#e6dcc6", "#c9b89a", "#d4c4a4"}},
        {F::Shop, 15, 8, 11, false, {"#c9c2b2", "#b8a48c"}},
    };
    static const std::vector<Kind> plainfield = {
        {F::House, 50, 5.6f, 7.5f, true, {"#e8e0cc", "#d9c9a8", "#c4b59a", "#efe6d2"}},
        {F::Shop, 35, 7, 10, false, {"#c9c2b2", "#b8a48c", "#d0c8b8"}},
        {F::Barn, 15, 7, 9, true, {"#9b2f24", "#8a3a2a"}},
    };
    static const std::vector<Kind> coastway = {
        {F::House, 55, 5.6f, 8, true, {"#f4f0e4", "#a8c8d8", "#f0d9a8", "#c8e0c0", "#f2c6b8"}},
        {F::Flats, 20, 9, 13, false, {"#f0e0c8", "#d8e8f0", "#f4d8d0"}},
        {F::Shop, 25, 7, 10, false, {"#f4f0e6", "#d8e4ea", "#f0e4b0"}},
    };
    switch (c) {
        case TownDressing::Character::Harbour:
            return harbour;
        case TownDressing::Character::Hillside:
            return hillside;
        case TownDressing::Character::Plainfield:
            return plainfield;
        case TownDressing::Character::Coastway:
            return coastway;
    }
    // Reached only by a value outside the four cases.
    return harbour;
}

// Flat roofs share one grey whatever the town. Harbour has no case of its own and takes the
// default.
const char* roofColor(TownDressing::Character c, bool pitched) {
    if (!pitched) return "#5c5f63";
    switch (c) {
        case TownDressing::Character::Hillside:
            return "#6a4a3c";
        case TownDressing::Character::Plainfield:
            return "#8a3b2e";
        case TownDressing::Character::Coastway:
            return "#4a5866";
        default:
            return "#5a5e66";
    }
}

const char* kContainerColors[] = {"#b83a2e", "#2f5fa0", "#d89a2a", "#3f8a4a", "#8a8f96", "#c05a20", "#1f6f7a"};
const char* kCarColors[] = {"#c8c8cc", "#2a3a5a", "#8a1f1f", "#e0e0dc", "#3a3a3e", "#2f6a3a", "#c9a227"};

}  // namespace

// The letters name strokes as limitSign() draws them: a, g and d are the top, middle and bottom
// bars, b and c the upper and lower right, f and e the upper and lower left. So 1 is "bc" and 7 is
// "abc". The range check keeps the index inside the table.
const char* TownDressing::segmentsOf(int digit) {
    static const char* const kSegments[10] = {"abcdef", "bc",     "abdeg", "abcdg",   "bcfg",
                                              "acdfg",  "acdefg", "abc",   "abcdefg", "abcdfg"};
    return digit >= 0 && digit <= 9 ? kSegments[digit] : "";
}

WorldLayout::Piece& TownDressing::put(const std::string& name, const std::string& group, const std::string& shape,
                                      Vec2 at, float yaw, Vec3 size, float lift, const std::string& color, bool solid) {
    Piece p;
    p.name = name;
    p.group = group;
    p.shape = shape;
    float g = groundUnder(at, yaw, size.x, size.z);
    p.center = {round3(at.x), round3(g + lift + size.y / 2), round3(at.y)};
    p.size = {round3(size.x), round3(size.y), round3(size.z)};
    p.yaw = round3(yaw);
    p.color = color;
    p.solid = solid;
    // Cylinders name their collider explicitly; other shapes keep the default of Piece.
    if (shape == "Cylinder") p.collider = "Cylinder";
    w_.pieces_.push_back(std::move(p));
    return w_.pieces_.back();
}

float TownDressing::groundUnder(Vec2 at, float yaw, float sx, float sz) const {
    // The lowest ground of the footprint, so nothing floats on a slope.
    return w_.groundRange(at, yaw, sx, sz).first;
}

// Tests the distance on the plan, ignoring height, from `at` to the layout's anchors. An object of
// the given radius must stay 14 m clear, or 18 m where the name starts with PlayerTrailer. Pieces
// already placed are not looked at, so spacing between props is up to the code that places them.
bool TownDressing::clearOfPlaces(Vec2 at, float radius) const {
    for (const WorldLayout::Anchor& a : w_.anchors_) {
        // Skips names that start with T and have at most three characters: "T12" is passed over,
        // "T123" is kept clear of.
        if (a.name.rfind('T', 0) == 0 && a.name.size() <= 3) continue;  // camera points are in the air
        float keep = a.name.rfind("PlayerTrailer", 0) == 0 ? 18.0f : 14.0f;
        if ((Vec2{a.position.x, a.position.z} - at).length() < keep + radius) return false;
    }
    return true;
}

// With a 4 m lane and a radius of 0.5 the limit is 2 + 1 + 0.5 = 3.5 m from the centre line, and
// 16.5 m from a junction node. A point exactly on the limit passes.
bool TownDressing::clearOfLanes(Vec2 at, float radius) const {
    // A lane is 4 m wide about its centre line; keep a metre beyond it, and
    // well away from the middle of every junction.
    const float keep = w_.settings_.laneWidth * 0.5f + 1.0f + radius;
    // Writing i + 1 < size rather than i < size - 1 matters: the size is unsigned, and a lane
    // without points would wrap round to a huge count.
    for (const WorldLayout::Lane& l : w_.lanes_)
        for (size_t i = 0; i + 1 < l.points.size(); ++i)
            if (distanceToSegment(at, l.points[i], l.points[i + 1]) < keep) return false;
    for (const WorldLayout::Node& n : w_.nodes_)
        if ((n.position - at).length() < 16 + radius) return false;
    return true;
}

// `front` is the middle of the front wall at street level and `inward` a unit vector pointing from
// the street into the lot; the box reaches `depth` metres along it. A `roof` of "pitched" gets a
// gable, and any other value is flat.
void TownDressing::building(int city, int kind, Vec2 front, Vec2 inward, float width, float depth, float height,
                            const std::string& color, const std::string& roof) {
    const std::string group = w_.settings_.cities[static_cast<size_t>(city)].name + "/Buildings";
    // Taken before anything is added. A call adds at least the walls, so the next building gets a
    // higher number and its own name.
    const int n = static_cast<int>(w_.pieces_.size());
    Vec2 centre = front + inward * (depth / 2);
    float yaw = yawOf(inward * -1.0f);  // the front looks at the street
    // Sunk a little below the lowest ground of its footprint; the roof line follows the
    // highest, so on a slope the uphill side still shows its full height.
    const auto [lo, hi] = w_.groundRange(centre, yaw, width, depth);
    // With ground from 10 to 12 under the footprint and a height of 8, the roof line is at 20 and
    // the walls start kFootSink below 10. The box is therefore taller than `height` by the slope
    // plus the sink.
    const float bottom = lo - WorldLayout::kFootSink, top = hi + height;
    Piece p;
    p.name = "Building" + std::to_string(n);
    p.group = group;
    p.center = {round3(centre.x), round3((bottom + top) / 2), round3(centre.y)};
    p.size = {round3(width), round3(top - bottom), round3(depth)};
    p.yaw = round3(yaw);
    p.color = color;
    p.solid = true;
    p.facade = kind;

    // The roof goes first: drawn before the walls, it hides the box's top
    // from the depth test, which spares shading it.
    const std::string roofs = w_.settings_.cities[static_cast<size_t>(city)].name + "/Roofs";
    // The rise is three tenths of the depth up to a cap of 4 m: a depth of 10 gives 3 m, a depth
    // of 14 would give 4.2 and gets 4.
    if (roof == "pitched") {
        // A gable along the street: two ramps meeting at the ridge.
        float rise = std::min(4.0f, depth * 0.3f);
        // Side +1 is the street half and -1 the rear half, each centred a quarter of the depth
        // from the middle. At depth 12 a wedge is 6.3 m long and centred 3 m out, so it runs 0.15
        // m past the ridge and 0.15 m past the wall. The extra 0.6 m of width overhangs each end
        // wall by 0.3 m.
        for (float side : {1.0f, -1.0f}) {
            Piece r;
            r.name = "Roof";
            r.group = roofs;
            r.shape = "Wedge";
            Vec2 at = centre + inward * (-side * depth / 4);
            r.center = {round3(at.x), round3(top + rise / 2), round3(at.y)};
            r.size = {round3(width + 0.6f), round3(rise), round3(depth / 2 + 0.3f)};
            r.yaw = round3(yawOf(inward * side));  // the high end at the ridge
            r.color = roofColor(characterOf(city), true);
            w_.pieces_.push_back(r);
        }
    } else if (kind == static_cast<int>(FacadeKind::Office) || kind == static_cast<int>(FacadeKind::Flats)) {
        // A flat roof shows its cornice on the front; on top, the lift and
        // plant room.
        Piece plant;
        plant.name = "RoofPlant";
        plant.group = roofs;
        // Set back from the street by 15% of the depth. As the plant is at most 30% of the depth,
        // its rear edge reaches 30% from the centre and stays on the roof.
        Vec2 at = centre + inward * (depth * 0.15f);
        // Half of the 2.4 m height, so the box stands on the roof line; change the two together.
        plant.center = {round3(at.x), round3(top + 1.2f), round3(at.y)};
        plant.size = {round3(std::min(6.0f, width * 0.35f)), 2.4f, round3(std::min(5.0f, depth * 0.3f))};
        plant.yaw = p.yaw;
        plant.color = "#8c8f92";
        w_.pieces_.push_back(plant);
    }
    w_.pieces_.push_back(p);
}

// `lift` is the height of the crown's underside. The sides are 0.83 of the diameter, so flats and
// corners fall either side of the nominal circle: a diameter of 3 gives 2.49 m sides and a height
// of 3.3 m.
void TownDressing::treeCrown(const std::string& group, Vec2 at, float diameter, float lift, const std::string& color) {
    // Two squares turned an eighth apart make an eight-sided crown: a tree
    // that reads as round for a sixth of a sphere's triangles.
    const float side = diameter * 0.83f, height = diameter * 1.1f;
    put("TreeCrown", group, "Box", at, 0, {side, height, side}, lift, color);
    put("TreeCrown", group, "Box", at, 45, {side, height, side}, lift, color);
}

// Boxes 2.59 m tall are set 2.6 m apart, which leaves a centimetre between them. They share one
// footprint and so one ground height, which keeps the stack level on a slope. The long side
// follows `yaw`, and a colour is drawn for each box.
void TownDressing::containerStack(int city, Vec2 at, float yaw, int high) {
    const std::string group = w_.settings_.cities[static_cast<size_t>(city)].name + "/Containers";
    for (int k = 0; k < high; ++k) {
        const char* c = kContainerColors[w_.random() % (sizeof kContainerColors / sizeof kContainerColors[0])];
        put("Container", group, "Box", at, yaw, {2.44f, 2.59f, 12.19f}, 2.6f * static_cast<float>(k), c, true);
    }
}

// Walks the blocks between neighbouring street lines and fills the four sides of each with lots of
// one kind per side. The order of sides and of the draws inside them fixes which buildings a seed
// gives.
void TownDressing::buildings(int c) {
    const Character character = characterOf(c);
    const auto& mix = mixOf(character);
    int totalWeight = 0;
    for (const Kind& k : mix) totalWeight += k.weight;
    const auto& xs = w_.cityXs_[static_cast<size_t>(c)];
    const auto& zs = w_.cityZs_[static_cast<size_t>(c)];
    const float f = w_.frontage();
    const float clear = w_.settings_.cornerClear;
    const float maxDepth = 22;
    // Lots along one side of a block: [u0, u1] along the street, fronting at
    // `front`, going `dir` metres deep (negative: towards lower coordinates).
    auto side = [&](bool alongX, float u0, float u1, float front, float dir) {
        // `dir` must be +1 or -1, since building() needs a unit vector: a north side has dir -1,
        // so its lots run from the front towards lower z.
        const Vec2 inward = alongX ? Vec2{0, dir} : Vec2{dir, 0};
        // Weighted pick: r lies in 0 to totalWeight - 1 and loses weights in turn until it goes
        // below zero. In Harbour r = 50 leaves 5 after the warehouses' 45, then goes negative at
        // the offices' 25, so it picks Office. The last return satisfies the compiler, as the
        // weights use up any r.
        const Kind& kind = [&]() -> const Kind& {
            int r = static_cast<int>(w_.random() % static_cast<uint32_t>(totalWeight));
            for (const Kind& k : mix)
                if ((r -= k.weight) < 0) return k;
            return mix.front();
        }();
        // Harbour keeps some of its frontage for the container yards.
        if (character == Character::Harbour && w_.random() % 4u == 0) {
            float yaw = yawOf(inward);
            // Boxes 2.44 m wide every 3.4 m leave nearly a metre between stacks. They stand end on
            // to the street, their 12.19 m centred 8.5 m in, so the near end is about 2.4 m behind
            // the building line. A side shorter than 6 m gets none.
            for (float u = u0 + 3; u + 3 <= u1; u += 3.4f) {
                Vec2 at = alongX ? Vec2{u, front + dir * 8.5f} : Vec2{front + dir * 8.5f, u};
                containerStack(c, at, yaw, 1 + static_cast<int>(w_.random() % 3u));
            }
            return;
        }
        // Terraces are narrow houses in a row, stepping up the hill.
        const bool terrace = kind.facade == FacadeKind::Terrace;
        // Four to six houses in a terrace, two or three lots otherwise.
        int lots = terrace ? 4 + static_cast<int>(w_.random() % 3u) : 2 + static_cast<int>(w_.random() % 2u);
        std::vector<float> weights;
        float total = 0;
        // Weights share out the frontage in proportion, so the lots fill it exactly. Over 60 m,
        // weights of 0.8 and 1.2 give 24 and 36 m, and the 2 m gap then leaves walls of 22 and 34
        // m. Terraces get equal weights and no gap, so the houses touch.
        for (int k = 0; k < lots; ++k) total += weights.emplace_back(terrace ? 1.0f : w_.random(0.7f, 1.3f));
        const float gap = terrace ? 0.0f : 2.0f;
        // Each terraced house is this much taller than the one before: from 7 m with a step of 1
        // the row goes 7, 8, 9, 10. The last houses can therefore rise above the kind's hHi.
        const float step = terrace ? w_.random(0.6f, 1.2f) : 0.0f;
        const float baseH = w_.random(kind.hLo, kind.hHi);
        // A terrace keeps this one colour and one depth for the whole row; other kinds draw a
        // fresh colour, depth and height for each lot.
        const char* color = kind.colors[w_.random() % kind.colors.size()];
        const float depth0 = terrace ? w_.random(11, 14) : 0.0f;
        float u = u0;
        for (int k = 0; k < lots; ++k) {
            float len = (u1 - u0) * weights[static_cast<size_t>(k)] / total;
            float depth = terrace ? depth0 : w_.random(kind.facade == FacadeKind::House ? 10.0f : 13.0f, maxDepth);
            float h = terrace ? baseH + step * static_cast<float>(k) : w_.random(kind.hLo, kind.hHi);
            if (!terrace) color = kind.colors[w_.random() % kind.colors.size()];
            // Half the gap comes off each end of the lot, so neighbours stand a full gap apart and
            // the row's ends are set in by half of one.
            float a = u + gap / 2, b = u + len - gap / 2;
            Vec2 mid = alongX ? Vec2{(a + b) / 2, front} : Vec2{front, (a + b) / 2};
            building(c, static_cast<int>(kind.facade), mid, inward, b - a, depth, h, color,
                     kind.pitched ? "pitched" : "flat");
            u += len;
        }
    };
    for (size_t j = 0; j + 1 < zs.size(); ++j)
        for (size_t i = 0; i + 1 < xs.size(); ++i) {
            float x0 = xs[i], x1 = xs[i + 1], z0 = zs[j], z1 = zs[j + 1];
            // South and north sides run the block's width between the clear
            // corners; west and east sides fit between them.
            side(true, x0 + clear, x1 - clear, z0 + f, +1);
            side(true, x0 + clear, x1 - clear, z1 - f, -1);
            // Starts maxDepth + 2 behind the south front, so even the deepest lot there, 22 m,
            // leaves 2 m before this row, and likewise at the north. The block must measure more
            // than 2 * f + 48 m along z for any frontage to be left.
            side(false, z0 + f + maxDepth + 2, z1 - f - maxDepth - 2, x0 + f, +1);
            side(false, z0 + f + maxDepth + 2, z1 - f - maxDepth - 2, x1 - f, -1);
        }
}

// `corner` is where the two building lines meet, and both directions point from it into the block.
// Three bays lie 9 m in, at 6, 8.8 and 11.6 m along, which leaves a metre between cars 1.8 m wide.
void TownDressing::carPark(int city, Vec2 corner, Vec2 alongDir, Vec2 inDir) {
    // Behind the building line in a block's open corner, well back from the
    // corner a long trailer sweeps when it turns.
    const std::string group = w_.settings_.cities[static_cast<size_t>(city)].name + "/Props";
    float yaw = yawOf(inDir);
    for (int k = 0; k < 3; ++k) {
        if (w_.random() % 3u == 0) continue;  // a free bay
        Vec2 at = corner + alongDir * (6.0f + 2.8f * static_cast<float>(k)) + inDir * 9.0f;
        // Comes before the colour draw, so a blocked bay uses up one random number and a filled
        // one two.
        if (!clearOfPlaces(at, 3) || !clearOfLanes(at, 3)) continue;
        const char* color = kCarColors[w_.random() % (sizeof kCarColors / sizeof kCarColors[0])];
        put("ParkedCar", group, "Box", at, yaw, {1.8f, 0.8f, 4.4f}, 0.25f, color, true);
        // The cabin's lift is the body's 0.25 plus its height of 0.8, so it sits on the body on
        // level ground. It is moved 0.3 m towards the tail.
        put("ParkedCarTop", group, "Box", at - localZ(yaw) * 0.3f, yaw, {1.6f, 0.6f, 2.3f}, 1.05f, color, true);
    }
}

// `every` is the spacing in metres. Streets along x get their trees on the low z side, streets
// along z on the high x side. A spot that fails the clearance test is left empty, not moved.
void TownDressing::streetTrees(int c, float every) {
    const std::string group = w_.settings_.cities[static_cast<size_t>(c)].name + "/Props";
    const auto& xs = w_.cityXs_[static_cast<size_t>(c)];
    const auto& zs = w_.cityZs_[static_cast<size_t>(c)];
    const float off = w_.settings_.laneWidth + 3.0f;  // on the pavement, a metre inside its outer half
    const char* crowns[] = {"#4f7a3a", "#5d8a40", "#46703a", "#6a9048"};
    auto tree = [&](Vec2 at) {
        if (!clearOfPlaces(at, 2) || !clearOfLanes(at, 0.5f)) return;
        float h = w_.random(2.6f, 3.4f);
        put("TreeTrunk", group, "Box", at, 0, {0.34f, h, 0.34f}, 0, "#6b4f36", true);
        float crown = w_.random(2.6f, 3.4f);
        // The crown starts 0.4 m below the top of the trunk, so no gap shows between them.
        treeCrown(group, at, crown, h - 0.4f, crowns[w_.random() % 4u]);
    };
    // Along every street, on one pavement, clear of the junction corners.
    for (size_t j = 0; j < zs.size(); ++j)
        for (size_t i = 0; i + 1 < xs.size(); ++i)
            for (float u = xs[i] + 30 + every / 2; u <= xs[i + 1] - 30; u += every) tree({u, zs[j] - off});
    // The first tree stands 30 m plus half a spacing past the junction and the last at least 30 m
    // before the next. With streets 120 m apart and a spacing of 28, trees stand at 44 and 72 m;
    // the next, at 100, is past the limit of 90.
    for (size_t i = 0; i < xs.size(); ++i)
        for (size_t j = 0; j + 1 < zs.size(); ++j)
            for (float u = zs[j] + 30 + every / 2; u <= zs[j + 1] - 30; u += every) tree({xs[i] + off, u});
}

void TownDressing::streetLights(int c) {
    const std::string group = w_.settings_.cities[static_cast<size_t>(c)].name + "/Lights";
    const auto& xs = w_.cityXs_[static_cast<size_t>(c)];
    const auto& zs = w_.cityZs_[static_cast<size_t>(c)];
    // Lamps stand 0.8 m further from the street line than the trees, which use laneWidth + 3.
    const float off = w_.settings_.laneWidth + 3.8f;
    // `toRoad` is a unit vector from the post to the street. The 1.9 m arm is centred 0.9 m along
    // it, so it begins just behind the post and reaches 1.85 m out.
    auto lamp = [&](Vec2 at, Vec2 toRoad) {
        if (!clearOfPlaces(at, 1) || !clearOfLanes(at, 0.3f)) return;
        float yaw = yawOf(toRoad);
        put("LampPost", group, "Box", at, 0, {0.18f, 6.2f, 0.18f}, 0, "#5f6468", true);
        // The arm and the lamp at its end are one long box.
        put("LampHead", group, "Box", at + toRoad * 0.9f, yaw, {0.3f, 0.16f, 1.9f}, 6.0f, "#d8d4c0");
    };
    // One side of each street, staggered street by street; the edge streets
    // keep theirs on the open side, where no building front lights the road.
    const size_t last = xs.size() - 1;
    auto sideOf = [&](size_t line, int k) {
        if (line == 0) return -1.0f;
        if (line == last) return 1.0f;
        return k % 2 ? 1.0f : -1.0f;
    };
    // Counts stretches between junctions and runs on through both loops without a reset, so where
    // sideOf() goes by k, the side alternates from one stretch to the next.
    int k = 0;
    for (size_t j = 0; j < zs.size(); ++j)
        for (size_t i = 0; i + 1 < xs.size(); ++i, ++k) {
            float s = sideOf(j, k);
            // The offset uses s and the arm -s, so the lamp leans back over the street from
            // whichever side it is on. Between streets 120 m apart lamps stand at 32 and 62 m.
            for (float u = xs[i] + 32; u <= xs[i + 1] - 32; u += 30) lamp({u, zs[j] + s * off}, {0, -s});
        }
    for (size_t i = 0; i < xs.size(); ++i)
        for (size_t j = 0; j + 1 < zs.size(); ++j, ++k) {
            float s = sideOf(i, k);
            for (float u = zs[j] + 32; u <= zs[j + 1] - 32; u += 30) lamp({xs[i] + s * off, u}, {-s, 0});
        }
}

// Lays the quay west of the first street, measured from `edge` towards lower x: the apron covers 0
// to 48 m, the yellow kerb 48 to 48.6 m, and bollards stand at 46.8 m. Moving one of these means
// moving the others and the cranes.
void TownDressing::harbourQuay(int c) {
    const std::string group = w_.settings_.cities[static_cast<size_t>(c)].name + "/Quay";
    const auto& xs = w_.cityXs_[static_cast<size_t>(c)];
    const auto& zs = w_.cityZs_[static_cast<size_t>(c)];
    const float edge = xs.front() - w_.frontage() - 14;  // the quay's landward edge
    const float zMid = (zs.front() + zs.back()) / 2, zLen = zs.back() - zs.front();
    put("QuayApron", group, "Box", {edge - 24, zMid}, 0, {48, 0.04f, zLen}, 0, "#9a9890");
    put("QuayEdge", group, "Box", {edge - 48.3f, zMid}, 0, {0.6f, 0.3f, zLen}, 0, "#e0c040", true);
    for (float z = zs.front() + 8; z <= zs.back() - 8; z += 18)
        put("Bollard", group, "Cylinder", {edge - 46.8f, z}, 0, {0.45f, 0.7f, 0.45f}, 0, "#3a3c40", true);
    // Gantry cranes straddle the quay edge, booms out over the water.
    for (float z : {zMid - 100, zMid, zMid + 100}) {
        // Legs at 40 and 52 m stand on either side of the quay edge at 48 m, and 6 m either side
        // of the crane's middle.
        for (float dx : {-40.0f, -52.0f})
            for (float dz : {-6.0f, 6.0f})
                put("CraneLeg", group, "Box", {edge + dx, z + dz}, 0, {1.0f, 32, 1.0f}, 0, "#d8a020", true);
        // Turned by 90, the beam's 14 m runs along x from 39 to 53 m and so spans both legs. The
        // boom starts at the legs' height of 32 m and reaches from 37 to 87 m, and the cab fills
        // 27 to 30 m, right under the beams.
        put("CraneBeam", group, "Box", {edge - 46, z - 6}, 90, {1.4f, 2.2f, 14}, 30, "#d8a020");
        put("CraneBeam", group, "Box", {edge - 46, z + 6}, 90, {1.4f, 2.2f, 14}, 30, "#d8a020");
        put("CraneBoom", group, "Box", {edge - 62, z}, 90, {3.0f, 2.4f, 50}, 32, "#c89018");
        put("CraneCab", group, "Box", {edge - 50, z}, 0, {3.4f, 3.0f, 3.4f}, 27, "#e8e4dc");
    }
    // Container stacks in rows on the apron.
    for (float z = zs.front() + 12; z <= zs.back() - 12; z += 19) {
        // Leaves out rows centred within 9 m of a crane's middle. The offsets repeat the crane
        // positions above, so a moved or added crane needs its own test here.
        if (std::fabs(z - zMid) < 9 || std::fabs(z - zMid - 100) < 9 || std::fabs(z - zMid + 100) < 9) continue;
        // Two stacks 3 m apart leave about half a metre between boxes 2.44 m wide; the third
        // column stands 11 m further out. The boxes lie along z, so rows every 19 m leave almost 7
        // m between their ends.
        for (float x : {edge - 10.0f, edge - 13.0f, edge - 24.0f})
            containerStack(c, {x, z}, 0, 1 + static_cast<int>(w_.random() % 4u));
    }
}

void TownDressing::hillsideGardens(int c) {
    // Hedged garden walls behind the terraces and trees in the back gardens.
    const std::string group = w_.settings_.cities[static_cast<size_t>(c)].name + "/Props";
    const auto& xs = w_.cityXs_[static_cast<size_t>(c)];
    const auto& zs = w_.cityZs_[static_cast<size_t>(c)];
    for (size_t j = 0; j + 1 < zs.size(); ++j)
        for (size_t i = 0; i + 1 < xs.size(); ++i) {
            Vec2 mid{(xs[i] + xs[i + 1]) / 2, (zs[j] + zs[j + 1]) / 2};
            // Turned by 90, the wall's 40 m runs along x, 20 m south and 20 m north of the block's
            // middle.
            for (float s : {-1.0f, 1.0f})
                put("GardenWall", group, "Box", mid + Vec2{0, s * 20}, 90, {0.5f, 1.2f, 40}, 0, "#9a8e78", true);
            for (int k = 0; k < 5; ++k) {
                // Within 20 m along x and 14 m along z, so the trunks stay 6 m inside the walls.
                // Braces evaluate from left to right, which fixes x as the first draw. These trees
                // have no clearance test and rely on being in the middle of the block.
                Vec2 at = mid + Vec2{w_.random(-20, 20), w_.random(-14, 14)};
                float h = w_.random(2.4f, 3.2f);
                put("TreeTrunk", group, "Box", at, 0, {0.34f, h, 0.34f}, 0, "#6b4f36", true);
                treeCrown(group, at, 3.4f, h - 0.4f, "#4f7a3a");
            }
        }
}

void TownDressing::farms(int c) {
    const std::string group = w_.settings_.cities[static_cast<size_t>(c)].name + "/Farms";
    const auto& xs = w_.cityXs_[static_cast<size_t>(c)];
    const auto& zs = w_.cityZs_[static_cast<size_t>(c)];
    const char* crops[] = {"#c9b458", "#7fa04a", "#8a6a44", "#a8b850", "#b09a50"};
    const float start = w_.frontage() + 16;
    // Fields in a band north and east of the town, fenced, with a farmyard
    // (a barn and its silos) at the corner of every other field.
    auto field = [&](Vec2 centre, float sx, float sz, int k) {
        put("Field", group, "Box", centre, 0, {sx, 0.02f, sz}, 0.005f, crops[w_.random() % 5u]);
        const float hx = sx / 2, hz = sz / 2;
        put("Fence", group, "Box", centre + Vec2{0, hz}, 90, {0.1f, 1.1f, sx}, 0, "#8a7050", true);
        put("Fence", group, "Box", centre + Vec2{0, -hz}, 90, {0.1f, 1.1f, sx}, 0, "#8a7050", true);
        put("Fence", group, "Box", centre + Vec2{hx, 0}, 0, {0.1f, 1.1f, sz}, 0, "#8a7050", true);
        put("Fence", group, "Box", centre + Vec2{-hx, 0}, 0, {0.1f, 1.1f, sz}, 0, "#8a7050", true);
        if (k % 2 == 0) {
            // In an 80 by 70 field the yard is 26 m east and 23 m north of the centre. The barn's
            // front faces south at 15 m north and its back is at 27, which leaves 8 m to the
            // fence.
            Vec2 yard = centre + Vec2{hx - 14, hz - 12};
            building(c, static_cast<int>(FacadeKind::Barn), yard + Vec2{0, -8}, {0, 1}, 16, 12, w_.random(7, 9),
                     "#9b2f24", "pitched");
            // Five metres between centres leaves 0.8 m between silos 4.2 m across, and the nearer
            // one stands 2.4 m from the barn's side wall.
            for (float dx : {-12.5f, -17.5f}) {
                float h = w_.random(11, 15);
                put("Silo", group, "Cylinder", yard + Vec2{dx, 2}, 0, {4.2f, h, 4.2f}, 0, "#b8bcc0", true);
                // A flattened sphere 2.4 m high, lifted to h - 1.2 so that its middle is at the
                // silo's rim and the upper half shows as a dome.
                put("SiloCap", group, "Sphere", yard + Vec2{dx, 2}, 0, {4.2f, 2.4f, 4.2f}, h - 1.2f, "#9aa0a6");
            }
        }
    };
    int k = 0;
    // Fields 80 m long every 90 m leave 10 m between them. A field may start as far as the last
    // street, so the north row can run up to 80 m past it.
    for (float x = xs.front() + 20; x + 60 <= xs.back() + 60; x += 90, ++k)
        field({x + 40, zs.back() + start + 40}, 80, 70, k);
    // k carries on from the north row, so yards keep to every other field across both rows. Here a
    // field must end by the last street.
    for (float z = zs.front() + 20; z + 60 <= zs.back() - 20; z += 90, ++k)
        field({xs.back() + start + 40, z + 40}, 70, 80, k);
}

// Builds the sea front west of the first street, measured from `edge` towards lower x: the walk
// covers 0 to 12 m, the railing stands at 12.1 m and the beach runs from 12.5 to 47.5 m. The
// strips reach 20 m past the town at both ends.
void TownDressing::promenade(int c) {
    const std::string group = w_.settings_.cities[static_cast<size_t>(c)].name + "/Promenade";
    const auto& xs = w_.cityXs_[static_cast<size_t>(c)];
    const auto& zs = w_.cityZs_[static_cast<size_t>(c)];
    const float edge = xs.front() - w_.frontage() - 6;
    const float zMid = (zs.front() + zs.back()) / 2, zLen = zs.back() - zs.front() + 40;
    put("PromenadeWalk", group, "Box", {edge - 6, zMid}, 0, {12, 0.05f, zLen}, 0, "#d8cdb0");
    put("Railing", group, "Box", {edge - 12.1f, zMid}, 0, {0.12f, 1.0f, zLen}, 0, "#e8e8e8", true);
    put("Beach", group, "Box", {edge - 30, zMid}, 0, {35, 0.03f, zLen}, 0, "#e6d6a6");
    for (float z = zs.front() - 10; z <= zs.back() + 10; z += 30) {
        put("Bench", group, "Box", {edge - 10.5f, z + 8}, 90, {0.6f, 0.5f, 2.0f}, 0, "#7a5a3a", true);
        put("LampPost", group, "Box", {edge - 11.4f, z}, 0, {0.16f, 4.5f, 0.16f}, 0, "#3a4a5a", true);
        // The lift equals the post's height of 4.5 m, so the lamp sits on top of it.
        put("LampHead", group, "Box", {edge - 11.4f, z}, 45, {0.45f, 0.4f, 0.45f}, 4.5f, "#e8e4d0");
    }
    // Boathouses and beach huts face the sea.
    const char* huts[] = {"#e86a5a", "#5aa0d8", "#f0c850", "#70c090", "#f4f0e8"};
    for (int k = 0; k < 4; ++k) {
        // Four groups 95 m apart, counted from the first street whatever the town's length.
        // `inward` is {1, 0}, towards the town, which turns the fronts to the sea.
        float z = zs.front() + 20 + static_cast<float>(k) * 95;
        building(c, static_cast<int>(FacadeKind::Barn), {edge - 40, z}, {1, 0}, 10, 14, 6,
                 k % 2 ? "#3f6f9a" : "#f0eee8", "pitched");
        // Huts 3.6 m wide every 5.5 m leave 1.9 m between them. The colour index k + h starts one
        // colour further on in each group, so neighbouring groups do not repeat the same row.
        for (int h = 0; h < 3; ++h)
            building(c, static_cast<int>(FacadeKind::House), {edge - 19, z + 18 + static_cast<float>(h) * 5.5f}, {1, 0},
                     3.6f, 3.2f, 2.6f, huts[(k + h) % 5], "pitched");
    }
}

// Adds everything in a town besides its building lots: lamps first, then the themed set, trees and
// car parks. Lamps and the quay's fixed parts draw nothing at random, but stacks, gardens, fields
// and trees do, so their order matters to the result.
void TownDressing::props(int c) {
    const Character character = characterOf(c);
    streetLights(c);
    switch (character) {
        case Character::Harbour:
            harbourQuay(c);
            streetTrees(c, 44);
            break;
        case Character::Hillside:
            hillsideGardens(c);
            streetTrees(c, 28);
            break;
        case Character::Plainfield:
            farms(c);
            streetTrees(c, 32);
            break;
        case Character::Coastway:
            promenade(c);
            streetTrees(c, 36);
            break;
    }
    // A car park in one open corner of every block.
    const auto& xs = w_.cityXs_[static_cast<size_t>(c)];
    const auto& zs = w_.cityZs_[static_cast<size_t>(c)];
    const float f = w_.frontage();
    for (size_t j = 0; j + 1 < zs.size(); ++j)
        for (size_t i = 0; i + 1 < xs.size(); ++i) {
            // Moves the car park round the corners from block to block: the first row goes
            // south-west, south-east, north-west, north-east, and the next row starts two further
            // on, at north-west. The directions passed with each corner point into the block.
            switch ((i + 2 * j) % 4) {
                case 0:
                    carPark(c, {xs[i] + f, zs[j] + f}, {0, 1}, {1, 0});
                    break;
                case 1:
                    carPark(c, {xs[i + 1] - f, zs[j] + f}, {0, 1}, {-1, 0});
                    break;
                case 2:
                    carPark(c, {xs[i] + f, zs[j + 1] - f}, {0, -1}, {1, 0});
                    break;
                default:
                    carPark(c, {xs[i + 1] - f, zs[j + 1] - f}, {0, -1}, {-1, 0});
                    break;
            }
        }
}

void TownDressing::highwayPoles() {
    // Telegraph poles along the right of each highway, one way only.
    for (const WorldLayout::Lane& l : w_.lanes_) {
        const WorldLayout::Node& a = w_.nodes_[static_cast<size_t>(l.from)];
        const WorldLayout::Node& b = w_.nodes_[static_cast<size_t>(l.to)];
        // Keeps lanes that join two different cities, and of a pair running opposite ways just the
        // one from the lower node index, so a highway gets a single line of poles.
        if (a.city < 0 || b.city < 0 || a.city == b.city || l.from > l.to) continue;
        // `carried` is the distance along the lane to the start of the current segment and `next`
        // that of the coming pole: 20, 65, 110 and so on. After a first segment of 50 m the pole
        // at 65 stands 15 m into the second, so the spacing carries across bends.
        float carried = 0, next = 20;
        for (size_t i = 0; i + 1 < l.points.size(); ++i) {
            Vec2 p = l.points[i], q = l.points[i + 1];
            float len = (q - p).length();
            Vec2 d = unit(q - p);
            while (next <= carried + len) {
                Vec2 at = p + d * (next - carried) + rightOf(d) * 8.0f;
                // Must come before the clearance test: a skipped pole that did not move `next` on
                // would keep this loop running for ever.
                next += 45;
                if (!clearOfLanes(at, 0.5f) || !clearOfPlaces(at, 1)) continue;
                put("TelegraphPole", "Highways/Poles", "Box", at, yawOf(d), {0.26f, 8, 0.26f}, 0, "#6b5a46", true);
                // Turned a further 90 degrees, so the arm's 1.8 m lies across the line of poles.
                put("PoleArm", "Highways/Poles", "Box", at, yawOf(d) + 90, {0.12f, 0.12f, 1.8f}, 7.4f, "#6b5a46");
            }
            carried += len;
        }
    }
}

// Builds a sign to the right of a lane for traffic heading along the unit vector `dir`, as thin
// layers on one post. Clearance is not tested, so the caller answers for the spot.
void TownDressing::limitSign(Vec2 lanePoint, Vec2 dir, float limit, const std::string& group) {
    const WorldLayout::Settings& s = w_.settings_;
    Vec2 at = lanePoint + rightOf(dir) * (w_.laneOffset() + s.sidewalk * 0.5f + 0.5f);
    const std::string name = "SpeedLimit" + std::to_string(static_cast<int>(std::lround(limit)));
    const float yaw = yawOf(dir * -1.0f);    // the face looks at the traffic
    const Vec2 face = dir * -1.0f;           // towards the driver
    // For dir {0, 1} the yaw is 180 and localX is {-1, 0}; negated it gives {1, 0}, the same as
    // rightOf(dir). Without the minus sign the figures would read mirrored.
    const Vec2 right = localX(yaw) * -1.0f;  // the driver's right, looking at it
    put(name + "Pole", group, "Box", at, yaw, {0.1f, 2.6f, 0.1f}, 0, "#8c8c8c", true);
    Piece& plate = put(name, group, "Box", at + face * 0.08f, yaw, {0.9f, 0.9f, 0.04f}, 2.2f, "#d22b2b");
    // Copied at once, because the next put() may move the vector's storage and leave `plate`
    // dangling. The layers below take this height rather than one from their own footprints, so
    // they stay level with each other on a slope.
    const float plateY = plate.center.y;
    // Plain metal behind, as the other way's traffic sees it.
    Piece& back = put(name + "Back", group, "Box", at + face * 0.045f, yaw, {0.9f, 0.9f, 0.02f}, 0, "#9a9c9e");
    back.center.y = plateY;
    // The offsets stack the layers towards the driver without overlap: the red plate fills 0.06 to
    // 0.10 m from the post's centre, the white face 0.10 to 0.12 and the figures 0.12 to 0.14.
    Piece& white = put(name + "Face", group, "Box", at + face * 0.11f, yaw, {0.7f, 0.7f, 0.02f}, 0, "#f4f4f0");
    white.center.y = plateY;
    // The figures, as segments: a cell 0.2 wide and 0.36 tall per digit.
    const std::string figures = std::to_string(static_cast<int>(std::lround(limit)));
    const float cellW = 0.2f, cellH = 0.36f, stroke = 0.05f, gapW = 0.06f;
    const float totalW = static_cast<float>(figures.size()) * cellW + static_cast<float>(figures.size() - 1) * gapW;
    for (size_t k = 0; k < figures.size(); ++k) {
        // Centres the row of digits on the plate. Two digits are 0.46 m wide, so their centres
        // fall at -0.13 and +0.13, inside the 0.7 m white face.
        const float cx = -totalW / 2 + cellW / 2 + static_cast<float>(k) * (cellW + gapW);
        for (const char* seg = segmentsOf(figures[k] - '0'); *seg; ++seg) {
            // Starts as a full-width horizontal bar in the middle of the cell, which is g. Cases a
            // and d change just the height, and the four upright strokes also swap in a narrow,
            // half-cell size.
            float u = cx, v = 0, sw = cellW, sh = stroke;
            switch (*seg) {
                case 'a':
                    v = cellH / 2;
                    break;
                case 'g':
                    v = 0;
                    break;
                case 'd':
                    v = -cellH / 2;
                    break;
                case 'b':
                    u = cx + cellW / 2;
                    v = cellH / 4;
                    sw = stroke;
                    sh = cellH / 2;
                    break;
                case 'c':
                    u = cx + cellW / 2;
                    v = -cellH / 4;
                    sw = stroke;
                    sh = cellH / 2;
                    break;
                case 'e':
                    u = cx - cellW / 2;
                    v = -cellH / 4;
                    sw = stroke;
                    sh = cellH / 2;
                    break;
                case 'f':
                    u = cx - cellW / 2;
                    v = cellH / 4;
                    sw = stroke;
                    sh = cellH / 2;
                    break;
                default:
                    break;
            }
            Piece& p = put(name + "Figure", group, "Box", at + face * 0.13f + right * u, yaw, {sw, sh, 0.02f}, 0,
                           "#141414");
            // Set after put(), which places pieces by the ground, so the rounding has to be
            // repeated here.
            p.center.y = round3(plateY + v);
        }
    }
}

void TownDressing::signs() {
    // A limit sign stands on the right leaving a city onto a highway and
    // before entering a city from one. The first fine falls above the same
    // speed in town and out, so every sign shows that one: a sign reading
    // the upper band's figure on the open road would post a speed that is
    // already fined.
    const WorldLayout::Settings& s = w_.settings_;
    const float posted = s.finedInTown;
    const std::vector<WorldLayout::Lane> lanes = w_.lanes_;
    for (const WorldLayout::Lane& l : lanes) {
        const WorldLayout::Node& from = w_.nodes_[static_cast<size_t>(l.from)];
        const WorldLayout::Node& to = w_.nodes_[static_cast<size_t>(l.to)];
        // Four points at least, so that the two signs stand at different ones: with four they are
        // points 1 and 2, with three both would fall on point 1.
        if (from.city < 0 || to.city < 0 || from.city == to.city || l.points.size() < 4) continue;
        // Facing the traffic as it comes out of the town, before the bend.
        Vec2 d = unit(l.points[1] - l.points[0]);
        limitSign(l.points[1], d, posted, "Highways/Signs");
        size_t n = l.points.size();
        // The direction of the segment arriving at the sign, not the one leaving it, so the face
        // meets the traffic as it comes up.
        Vec2 e = unit(l.points[n - 2] - l.points[n - 3]);
        limitSign(l.points[n - 2], e, posted, s.cities[static_cast<size_t>(to.city)].name + "/Signs");
    }
    // And at each spawn point, so the limit is in sight from the start.
    for (const WorldLayout::Anchor& a : w_.anchors_)
        if (a.name.rfind("SpawnPoints", 0) == 0) {
            // The anchor's yaw gives the heading, and the sign goes 12 m ahead and to the right. A
            // spawn point must carry a valid city index, since it selects the group's name
            // directly.
            Vec2 d = localZ(a.euler.y);
            limitSign(Vec2{a.position.x, a.position.z} + d * 12.0f, d, posted,
                      s.cities[static_cast<size_t>(a.city)].name + "/Signs");
        }
}

}  // namespace hl
