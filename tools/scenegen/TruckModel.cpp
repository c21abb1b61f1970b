#include "tools/scenegen/TruckModel.h"

#include <nlohmann/json.hpp>
#include <vector>

#include <algorithm>
#include <cmath>

namespace hl {

namespace {

using json = nlohmann::json;

json shape(const std::string& kind, const std::string& colour, bool emissive = false) {
    json f = {{"shape", kind}, {"color", colour}, {"isStatic", false}};
    if (emissive) {
        f["emissive"] = true;
        f["emissionColor"] = colour;
    }
    return f;
}

json& part(SceneDoc& doc, const std::string& id, const std::string& name, const std::string& parent,
           const std::string& kind, const std::string& colour, json pos, json scale, bool emissive = false) {
    json& o = doc.add(id, name, parent);
    o["transform"] = {{"position", std::move(pos)}, {"scale", std::move(scale)}};
    doc.component(o, "MeshRenderer", shape(kind, colour, emissive));
    return o;
}

json& point(SceneDoc& doc, const std::string& id, const std::string& name, const std::string& parent, json pos,
            json rot = json::array({0, 0, 0})) {
    json& o = doc.add(id, name, parent);
    o["transform"] = {{"position", std::move(pos)}, {"rotation", std::move(rot)}};
    return o;
}

// Paint and handling by truck: the stat bars of the garage (speed, pull,
// handling) are 2-5-3, 3-4-3, 4-3-4 and 5-4-5; the controller's figures
// follow them, so a truck drives the way its card promises.
struct Build {
    const char* cab;
    int speed, pull, handling;
};
const Build kBuild[TruckModel::kTrucks] = {
    {"#b03a2e", 2, 5, 3}, {"#2e6fb0", 3, 4, 3}, {"#e0a020", 4, 3, 4}, {"#3c8d50", 5, 4, 5}};

std::string s(int i) { return std::to_string(i); }

}  // namespace

// The rigs' measures, shared by what is drawn and what is simulated. A
// truck's frame stands on the road at its ride height: x right, y up, z
// forward. A trailer's frame stands on the road under its kingpin, which
// rides on the truck's fifth wheel.
namespace {
namespace rig {
constexpr double kTruckWheelRadius = 0.52, kTrailerWheelRadius = 0.5, kTrack = 1.05;
constexpr double kTruckAxles[3] = {2.1, -1.6, -2.9};     // steered, then the two driven
constexpr double kFifthWheelZ = -1.95, kCoupling = 1.1;  // plate top = kingpin height
constexpr double kRestLength = 0.45;
// The springs' hard points sit a rest length plus a wheel radius above the
// road, less what the rig's own weight presses them in (measured at rest).
constexpr double kTruckSag = 0.08, kTrailerSag = 0.06;
constexpr double kTrailerFront = 1.2;  // the box reaches this far ahead of the kingpin
// Handling (docs/vehicle.md has the figures these give and the command).
// Grip a tyre gives as a friction coefficient; roll influence 1 leans the
// body by the full moment of the cornering force, which a truck shows.
constexpr double kTruckGrip = 0.58, kTrailerGrip = 0.5, kRollInfluence = 0.9, kTrailerRollInfluence = 0.3;
constexpr double kTruckSprings = 20, kTruckTravel = 0.35, kTruckAntiRoll = 0, kTrailerAntiRoll = 0,
                 kTruckComHeight = 1.2;
// Pull is the engine's torque; speed is the gearing. A truck geared for
// speed has a short box of tall gears: quick on the flat, but with a heavy
// load on a grade it runs out of pull in its second gear and drops to the
// crawler first. The haulers' long boxes of close gears always have one
// that keeps the engine pulling.
constexpr double kEngineTorque = 600, kEngineTorquePerPull = 400;  // N m at its peak
constexpr double kGovernedRpm = 2100;
constexpr double kGearStep = 1.32;   // between neighbouring road gears
constexpr double kCrawlerRatio = 9;  // first gear, against the top gear, at least
int gearCount(int speedBar) { return 13 - 2 * speedBar; }
constexpr double kTruckBrake = 32000, kTruckBrakePerHandling = 1500;  // N
constexpr double kTrailerBrake = 3.0;                                 // m/s^2 of its own mass
struct Look {
    double length;    // of the box
    double height;    // of the box, from the coupling up
    double axles[2];  // along the trailer
};
constexpr Look kLooks[3] = {{12.4, 2.9, {-9.4, -10.7}}, {8.0, 2.6, {-4.9, -6.2}}, {8.0, 2.6, {-4.9, -6.2}}};
double middle(int look) { return kTrailerFront - kLooks[look].length / 2; }
}  // namespace rig

// A wheel: a pivot the vehicle moves to its simulated wheel (spin and steer
// included), with the tyre drawn under it across the axle.
json& wheel(SceneDoc& doc, const std::string& id, const std::string& parent, double x, double z, double radius) {
    json& pivot = point(doc, id, id, parent, {x, radius, z});
    json& tyre = part(doc, id + "Tyre", id + "Tyre", id, "Cylinder", "#1e1e1e", {0, 0, 0},
                      {radius * 2, 0.35, radius * 2});
    tyre["transform"]["rotation"] = {0, 0, 90};
    return pivot;
}

// The overall ratios (engine turns per wheel turn), first gear first: the
// top gear reaches the truck's top speed at the governed engine speed.
json gearRatios(int speedBar, double topSpeedKmh) {
    const double wheelRadPerSecond = topSpeedKmh / 3.6 / rig::kTruckWheelRadius;
    const double top = rig::kGovernedRpm * 2 * 3.14159265358979 / 60 / wheelRadPerSecond;
    const int n = rig::gearCount(speedBar);
    json out = json::array();
    for (int g = 0; g < n; ++g) {
        double r = top * std::pow(rig::kGearStep, n - 1 - g);
        if (g == 0) r = std::max(r, top * rig::kCrawlerRatio);
        out.push_back(std::round(r * 1000) / 1000);
    }
    return out;
}

json wheelSpec(const std::string& model, double x, double z, double radius, bool steered, bool driven) {
    return {{"position", {x, radius + rig::kRestLength - (driven || steered ? rig::kTruckSag : rig::kTrailerSag), z}},
            {"radius", radius},
            {"steered", steered},
            {"driven", driven},
            {"handbrake", driven},
            {"model", model}};
}

}  // namespace

namespace {

// The cab of each truck: a solid box the physics sees, drawn as its panels
// round a glazed band, so the driver shows through the glass. Where the
// cab is the rest of the truck's shape follows (nose, fairing, stacks).
struct Cab {
    double width, back, front, bottom, top;  // the box, in the truck's frame
    double sill, header;                     // the glazed band, bottom and top
    double seatZ;                            // the driver's hips along the cab
    double headLampY, headLampX;
};
// 0 Titan: a tall sleeper cab-over with a roof fairing and twin stacks.
// 1 Ranger: a long-nose cab behind a bonnet over the front axle.
// 2 Swift: a flat, low cab-over.
// 3 Rookie: a short, upright day cab with a marker bar on the roof.
const Cab kCabs[TruckModel::kTrucks] = {
    {2.5, 0.6, 3.0, 0.95, 3.55, 2.25, 3.15, 2.15, 1.15, 0.95},
    {2.5, -0.45, 1.45, 0.95, 3.2, 2.1, 2.95, 0.65, 1.4, 0.85},
    {2.5, 0.8, 3.0, 0.95, 2.95, 2.0, 2.75, 2.2, 1.1, 0.95},
    {2.5, 1.2, 3.0, 0.95, 3.15, 2.1, 2.85, 2.35, 1.1, 0.9},
};
constexpr double kBonnetFront = 3.0, kBonnetTop = 2.0, kBonnetWidth = 2.2;
constexpr double kPanel = 0.12, kGlass = 0.08;

// A lamp: the lens, always there and dark, and its glow just proud of it,
// switched by whoever lights it. Returns the glow.
json& lamp(SceneDoc& doc, const std::string& id, const std::string& parent, const std::string& lens,
           const std::string& glow, json pos, json scale, double outwards) {
    part(doc, id + "Lens", id + "Lens", parent, "Box", lens, pos, scale);
    json p = pos;
    p[2] = p[2].get<double>() + outwards;
    json& g = part(doc, id, id, parent, "Box", glow, p, scale, true);
    g["active"] = false;
    return g;
}

}  // namespace

const char* TruckModel::cabKind(int index) {
    static const char* kinds[kTrucks] = {"heavy", "long-nose", "flat", "compact"};
    return index >= 0 && index < kTrucks ? kinds[index] : "";
}

void TruckModel::addBody(SceneDoc& doc, const std::string& id, int index) {
    const Build& b = kBuild[index];
    const Cab& c = kCabs[index];
    const std::string m = id + "Model";
    doc.add(m, m, id);
    part(doc, m + "Chassis", m + "Chassis", m, "Box", "#2b2b2b", {0, 0.75, -0.6}, {2.3, 0.4, 6.6});
    part(doc, m + "Bumper", m + "Bumper", m, "Box", "#888888", {0, 0.7, 3.05}, {2.5, 0.3, 0.2});
    part(doc, m + "FifthWheel", m + "FifthWheel", m, "Cylinder", "#555555",
         {0, rig::kCoupling - 0.05, rig::kFifthWheelZ}, {1.2, 0.1, 1.2});
    for (int a = 0; a < 3; ++a)
        for (int side = 0; side < 2; ++side)
            wheel(doc, m + "Wheel" + s(a * 2 + side), m, side ? rig::kTrack : -rig::kTrack, rig::kTruckAxles[a],
                  rig::kTruckWheelRadius);

    // The cab: what collides is the whole box; what is drawn is its shell.
    const double len = c.front - c.back, midZ = (c.front + c.back) / 2, w = c.width;
    const double band = c.header - c.sill, bandY = (c.header + c.sill) / 2;
    json& cab = point(doc, m + "Cab", m + "Cab", m, {0, (c.top + c.bottom) / 2, midZ});
    cab["transform"]["scale"] = {w, c.top - c.bottom, len};
    part(doc, m + "CabLower", m + "CabLower", m, "Box", b.cab, {0, (c.sill + c.bottom) / 2, midZ},
         {w, c.sill - c.bottom, len});
    part(doc, m + "CabRoof", m + "CabRoof", m, "Box", b.cab, {0, (c.top + c.header) / 2, midZ},
         {w, c.top - c.header, len});
    part(doc, m + "CabBack", m + "CabBack", m, "Box", b.cab, {0, bandY, c.back + kPanel / 2}, {w, band, kPanel});
    part(doc, m + "Windscreen", m + "Windscreen", m, "Box", "#7fb3d580", {0, bandY, c.front - kGlass / 2},
         {w - 2 * kPanel, band, kGlass});
    for (int side = 0; side < 2; ++side) {
        const double sx = side ? 1 : -1;
        part(doc, m + "Pillar" + s(side), m + "Pillar" + s(side), m, "Box", b.cab,
             {sx * (w - kPanel) / 2, bandY, c.front - kPanel / 2}, {kPanel, band, kPanel});
        part(doc, m + "SideWindow" + s(side), m + "SideWindow" + s(side), m, "Box", "#7fb3d580",
             {sx * (w - kGlass) / 2, bandY, midZ + kPanel / 2}, {kGlass, band, len - 2 * kPanel});
    }
    part(doc, m + "Visor", m + "Visor", m, "Box", "#222222", {0, c.header + 0.05, c.front + 0.12},
         {w - 0.2, 0.05, 0.25});
    part(doc, m + "Dashboard", m + "Dashboard", m, "Box", "#333333", {0, c.sill - 0.12, c.front - 0.35},
         {w - 0.4, 0.22, 0.3});

    // What sets the trucks apart beyond the paint.
    switch (index) {
        case 0: {
            // The roof fairing rises towards the trailer; the stacks stand
            // behind the cab's corners.
            json& fairing = part(doc, m + "Fairing", m + "Fairing", m, "Wedge", b.cab, {0, c.top + 0.36, midZ - 0.1},
                                 {w - 0.1, 0.7, len - 0.4});
            fairing["transform"]["rotation"] = {0, 180, 0};
            doc.component(fairing, "BoxCollider", {{"size", {1, 1, 1}}});
            for (int side = 0; side < 2; ++side)
                part(doc, m + "Stack" + s(side), m + "Stack" + s(side), m, "Cylinder", "#d0d0d0",
                     {side ? 1.1 : -1.1, 2.7, c.back - 0.12}, {0.16, 3.0, 0.16});
            part(doc, m + "Grille", m + "Grille", m, "Box", "#c8c8c8", {0, 1.5, c.front + 0.02}, {1.6, 0.7, 0.04});
            break;
        }
        case 1: {
            json& bonnet = part(doc, m + "Bonnet", m + "Bonnet", m, "Box", b.cab,
                                {0, (kBonnetTop + c.bottom) / 2, (kBonnetFront + c.front) / 2},
                                {kBonnetWidth, kBonnetTop - c.bottom, kBonnetFront - c.front});
            doc.component(bonnet, "BoxCollider", {{"size", {1, 1, 1}}});
            part(doc, m + "Grille", m + "Grille", m, "Box", "#c8c8c8", {0, 1.5, kBonnetFront + 0.02}, {1.5, 0.8, 0.04});
            part(doc, m + "Stack0", m + "Stack0", m, "Cylinder", "#d0d0d0", {1.3, 2.5, c.back + 0.3},
                 {0.16, 3.0, 0.16});
            break;
        }
        case 2:
            for (int side = 0; side < 2; ++side)
                part(doc, m + "Skirt" + s(side), m + "Skirt" + s(side), m, "Box", b.cab,
                     {side ? 1.2 : -1.2, 0.75, 0.25}, {0.06, 0.45, 2.5});
            part(doc, m + "Grille", m + "Grille", m, "Box", "#303030", {0, 1.35, c.front + 0.02}, {2.0, 0.35, 0.04});
            break;
        default:
            part(doc, m + "Grille", m + "Grille", m, "Box", "#303030", {0, 1.45, c.front + 0.02}, {1.3, 0.5, 0.04});
            part(doc, m + "MarkerBar", m + "MarkerBar", m, "Box", "#ffb020", {0, c.top + 0.06, c.front - 0.25},
                 {1.4, 0.12, 0.15});
            part(doc, m + "HeadBoard", m + "HeadBoard", m, "Box", "#3a3a3a", {0, 1.6, c.back - 0.5}, {2.2, 1.3, 0.03});
            break;
    }
    for (const char* p : {"Cab", "Bumper", "FifthWheel"})
        doc.component(doc.object(m + p), "BoxCollider", {{"size", {1, 1, 1}}});

    // Lamps: head lamps for the lights button, indicators front and back for
    // the blinkers, brake and reversing lamps at the tail.
    const double noseZ = index == 1 ? kBonnetFront : c.front;
    for (int side = 0; side < 2; ++side) {
        const double sx = side ? 1 : -1;
        json& head = lamp(doc, id + "HeadLight" + s(side), m, "#5a5a50", "#fff6c0",
                          {sx * c.headLampX, c.headLampY, noseZ + 0.03}, {0.4, 0.22, 0.04}, 0.02);
        doc.component(head, "Light", {{"intensity", 1.5}, {"range", 40}, {"spotAngle", 50}});
        lamp(doc, id + "Indicator" + s(side), m, "#6a4a10", "#ffa000",
             {sx * (c.headLampX + 0.33), c.headLampY, noseZ + 0.03}, {0.16, 0.16, 0.04}, 0.02);
        lamp(doc, id + "RearIndicator" + s(side), m, "#6a4a10", "#ffa000", {sx * 1.0, 0.8, -3.92}, {0.2, 0.15, 0.04},
             -0.02);
        lamp(doc, id + "BrakeLight" + s(side), m, "#501010", "#ff2020", {sx * 0.7, 0.8, -3.92}, {0.3, 0.15, 0.04},
             -0.02);
        lamp(doc, id + "ReverseLight" + s(side), m, "#606060", "#f4f4ff", {sx * 0.4, 0.8, -3.92}, {0.16, 0.15, 0.04},
             -0.02);
    }
    part(doc, id + "Mirror", id + "Mirror", m, "Box", "#c0c0c0", {-(w / 2 + 0.15), c.sill + 0.3, c.front - 0.1},
         {0.1, 0.5, 0.3});

    // The driver, seated on the left behind the glass, hands on the wheel.
    const double hip = c.sill - 0.35, x = -0.55;
    json& driver = point(doc, id + "Driver", id + "Driver", m, {x, hip, c.seatZ});
    (void)driver;
    const std::string d = id + "Driver";
    part(doc, d + "Seat", d + "Seat", d, "Box", "#303030", {0, 0.35, -0.15}, {0.5, 1.1, 0.12});
    part(doc, d + "Legs", d + "Legs", d, "Box", "#2c3e66", {0, 0.05, 0.22}, {0.42, 0.16, 0.5});
    part(doc, d + "Torso", d + "Torso", d, "Box", "#3f7fbf", {0, 0.4, 0}, {0.42, 0.6, 0.26});
    part(doc, d + "Head", d + "Head", d, "Sphere", "#e0b090", {0, 0.86, 0.02}, {0.24, 0.28, 0.26});
    for (int side = 0; side < 2; ++side)
        part(doc, d + "Arm" + s(side), d + "Arm" + s(side), d, "Box", "#3f7fbf", {side ? 0.2 : -0.2, 0.5, 0.22},
             {0.09, 0.09, 0.45});
    json& steer = part(doc, d + "Wheel", d + "Wheel", d, "Cylinder", "#202020", {0, 0.5, 0.48}, {0.42, 0.04, 0.42});
    steer["transform"]["rotation"] = {60, 0, 0};

    const double eyeY = hip + 0.88, eyeZ = c.seatZ + 0.05;
    point(doc, id + "InView", id + "InView", id, {x, eyeY + 0.05, eyeZ});
    json& cockpit = point(doc, id + "CockpitPoint", id + "CockpitPoint", id, {x, eyeY, eyeZ + 0.35});
    doc.component(cockpit, "CockpitCamera");
    json& wheelCam = point(doc, id + "WheelPoint", id + "WheelPoint", id, {-1.6, 0.9, 3.2}, {0, 180, 0});
    doc.component(wheelCam, "WheelCamera");
}

void TruckModel::addTrailerVariants(SceneDoc& doc, const std::string& parent, bool hitched) {
    // Variant 0: the 13 m flatbed with a strapped load; 1: an 8 m box; 2: an
    // 8 m tank, as the job panel pictures them. All ride on tandem axles; the
    // hitched trailer's looks carry their axles and their solid shape, so it
    // rolls and collides as it is drawn.
    const std::string v[3] = {parent + "Variant0", parent + "Variant1", parent + "Variant2"};
    for (int k = 0; k < 3; ++k) {
        const rig::Look& look = rig::kLooks[k];
        const double z = rig::middle(k), y = rig::kCoupling + look.height / 2;
        const double tail = rig::kTrailerFront - look.length;
        json& o = doc.add(v[k], v[k], parent);
        if (k) o["active"] = false;
        bool partsCollide = false;
        if (k == 0) {
            // The deck, and on it three bundles of sawn timber under straps.
            const double deck = 0.3, top = rig::kCoupling + look.height, bundle = (look.length - 0.4) / 3;
            json& bed = part(doc, v[k] + "Deck", v[k] + "Deck", v[k], "Box", "#545964",
                             {0, rig::kCoupling + deck / 2, z}, {2.5, deck, look.length});
            if (hitched) doc.component(bed, "BoxCollider", {{"size", {1, 1, 1}}});
            for (int n = 0; n < 3; ++n) {
                const std::string id = v[k] + "Load" + s(n);
                const double bz = tail + 0.1 + bundle * (n + 0.5) + 0.1 * n;
                json& load = part(doc, id, id, v[k], "Box", "#c68c4d", {0, (top + rig::kCoupling + deck) / 2, bz},
                                  {2.3, top - rig::kCoupling - deck, bundle});
                if (hitched) doc.component(load, "BoxCollider", {{"size", {1, 1, 1}}});
                for (int strap = 0; strap < 2; ++strap)
                    part(doc, id + "Strap" + s(strap), id + "Strap" + s(strap), v[k], "Box", "#f2c032",
                         {0, (top + rig::kCoupling + deck) / 2 + 0.01, bz + (strap ? 0.3 : -0.3) * bundle},
                         {2.34, top - rig::kCoupling - deck + 0.04, 0.08});
            }
            partsCollide = true;
        } else if (k == 1) {
            part(doc, v[k] + "Box", v[k] + "Box", v[k], "Box", "#eceef3", {0, y, z}, {2.5, look.height, look.length});
            part(doc, v[k] + "Stripe", v[k] + "Stripe", v[k], "Box", "#3373cc", {0, rig::kCoupling + 0.55, z},
                 {2.52, 0.28, look.length - 0.2});
            // The rear doors' hinge posts, at the edges of the back.
            for (int side = 0; side < 2; ++side)
                part(doc, v[k] + "DoorPost" + s(side), v[k] + "DoorPost" + s(side), v[k], "Box", "#9ea3ad",
                     {side ? 1.12 : -1.12, y, tail - 0.01}, {0.08, look.height - 0.1, 0.02});
        } else {
            part(doc, v[k] + "Frame", v[k] + "Frame", v[k], "Box", "#444444", {0, rig::kCoupling + 0.15, z},
                 {1.6, 0.3, look.length});
            json& tank = part(doc, v[k] + "Tank", v[k] + "Tank", v[k], "Cylinder", "#c8ccd0",
                              {0, rig::kCoupling + 0.3 + 1.15, z}, {2.3, look.length, 2.3});
            tank["transform"]["rotation"] = {90, 0, 0};
            part(doc, v[k] + "Hatch", v[k] + "Hatch", v[k], "Cylinder", "#8a8e96", {0, rig::kCoupling + 0.3 + 2.3, z},
                 {0.6, 0.1, 0.6});
        }
        // The rear under-run bar: the part the holder shows by length.
        part(doc, v[k] + "RearBar", v[k] + "RearBar", v[k], "Box", "#b02020", {0, 0.6, tail + 0.05}, {2.3, 0.15, 0.1});
        // The tail lamps ride on a bar under the back, lit with the truck's.
        part(doc, v[k] + "LampBar", v[k] + "LampBar", v[k], "Box", "#303030", {0, 0.92, tail + 0.05}, {2.4, 0.2, 0.1});
        for (int side = 0; side < 2; ++side) {
            const double sx = side ? 1 : -1;
            lamp(doc, v[k] + "RearIndicator" + s(side), v[k], "#6a4a10", "#ffa000", {sx * 1.05, 0.92, tail - 0.02},
                 {0.2, 0.14, 0.04}, -0.02);
            lamp(doc, v[k] + "BrakeLight" + s(side), v[k], "#501010", "#ff2020", {sx * 0.75, 0.92, tail - 0.02},
                 {0.3, 0.14, 0.04}, -0.02);
            lamp(doc, v[k] + "ReverseLight" + s(side), v[k], "#606060", "#f4f4ff", {sx * 0.45, 0.92, tail - 0.02},
                 {0.16, 0.14, 0.04}, -0.02);
        }
        json wheels = json::array();
        for (int w = 0; w < 4; ++w) {
            const std::string id = v[k] + "Wheel" + s(w);
            const double x = w % 2 ? rig::kTrack : -rig::kTrack, az = look.axles[w / 2];
            wheel(doc, id, v[k], x, az, rig::kTrailerWheelRadius);
            wheels.push_back(wheelSpec(id, x, az, rig::kTrailerWheelRadius, false, false));
        }
        if (!hitched) continue;
        if (!partsCollide) {
            const double width = k == 2 ? 2.3 : 2.5;
            doc.component(o, "BoxCollider", {{"center", {0, y, z}}, {"size", {width, look.height, look.length}}});
        }
        doc.component(o, "TrailerAxles", {{"wheels", wheels}});
    }
}

double TruckModel::trailerMiddle() { return rig::middle(0); }

namespace {
// A tail lamp of the truck and the same lamp on each of its trailer looks.
json tailLamps(const std::string& truck, const std::string& trailer, const std::string& name, std::vector<int> sides) {
    json out = json::array();
    for (int side : sides) out.push_back(truck + name + s(side));
    for (int k = 0; k < 3; ++k)
        for (int side : sides) out.push_back(trailer + "Variant" + s(k) + name + s(side));
    return out;
}
}  // namespace

void TruckModel::addDriving(SceneDoc& doc, int index, const std::string& parent) {
    const std::string id = "playerTruck" + s(index);
    const Build& b = kBuild[index];
    json& truck = doc.add(id, id, parent);
    truck["tag"] = "Player";
    truck["active"] = false;
    addBody(doc, id, index);

    // The truck's solid shape is what is drawn of it: the frame from the
    // bumper to the tail, the bumper, the fifth wheel and the cab. The frame
    // box is what the game's triggers see of the truck.
    json& contact = doc.add(id + "Contact", id + "Contact", id);
    contact["tag"] = "mainTruck";
    contact["transform"] = {{"position", {0, 0.75, (3.15 - 3.9) / 2}}};
    doc.component(contact, "BoxCollider", {{"size", {2.3, 0.4, 3.15 + 3.9}}});
    for (const char* p : {"Cab", "Bumper", "FifthWheel"})
        doc.component(doc.object(id + "Model" + p), "BoxCollider", {{"size", {1, 1, 1}}});

    const std::string tr = id + "Trailer";
    json& trailer = doc.add(tr, tr, id);
    trailer["active"] = false;
    trailer["transform"] = {{"position", {0, 0, rig::kFifthWheelZ}}};
    addTrailerVariants(doc, tr, true);
    // A loaded trailer's weight sits halfway along its box, above the floor.
    doc.add(tr + "ComLong", tr + "ComLong", tr)["transform"] = {{"position", {0, 1.6, rig::middle(0)}}};
    doc.add(tr + "ComSmall", tr + "ComSmall", tr)["transform"] = {{"position", {0, 1.6, rig::middle(1)}}};
    doc.component(trailer, "TrailerPhysics",
                  {{"centerOfMass", tr + "ComLong"},
                   {"kingpin", {0, rig::kCoupling, 0}},
                   {"brakeDeceleration", rig::kTrailerBrake},
                   {"suspension",
                    {{"friction", rig::kTrailerGrip},
                     {"rollInfluence", rig::kTrailerRollInfluence},
                     {"antiRoll", rig::kTrailerAntiRoll}}}});

    json wheels = json::array();
    for (int a = 0; a < 3; ++a)
        for (int side = 0; side < 2; ++side)
            wheels.push_back(wheelSpec(id + "ModelWheel" + s(a * 2 + side), side ? rig::kTrack : -rig::kTrack,
                                       rig::kTruckAxles[a], rig::kTruckWheelRadius, a == 0, a > 0));

    json& horn = doc.add(id + "Horn", id + "Horn", id);
    doc.component(horn, "AudioSource", {{"clip", "Horn"}, {"loop", false}});

    doc.component(truck, "VehicleController",
                  {{"startEngineOnWake", true},
                   {"acceleratorPedal", "AcceleratorPedal"},
                   {"brakePedal", "BrakePedal"},
                   {"steerLeftButton", "SteerLeftButton"},
                   {"steerRightButton", "SteerRightButton"},
                   {"steeringWheel", "SteeringWheel"},
                   {"headLights", {id + "HeadLight0", id + "HeadLight1"}},
                   {"brakeLights", tailLamps(id, tr, "BrakeLight", {0, 1})},
                   {"reverseLights", tailLamps(id, tr, "ReverseLight", {0, 1})},
                   {"wheels", wheels},
                   {"fifthWheel", {0, rig::kCoupling, rig::kFifthWheelZ}},
                   {"centerOfMass", {0, rig::kTruckComHeight, 0.4}},
                   {"suspension",
                    {{"stiffness", rig::kTruckSprings},
                     {"maxTravel", rig::kTruckTravel},
                     {"compressionDamping", 3.6},
                     {"relaxationDamping", 4.6},
                     {"friction", rig::kTruckGrip},
                     {"rollInfluence", rig::kRollInfluence},
                     {"antiRoll", rig::kTruckAntiRoll}}},
                   {"engineTorque", rig::kEngineTorque + rig::kEngineTorquePerPull * b.pull},
                   {"gearRatios", gearRatios(b.speed, 80 + 8 * b.speed)},
                   {"topSpeed", 80 + 8 * b.speed},
                   {"brakeForce", rig::kTruckBrake + rig::kTruckBrakePerHandling * b.handling},
                   {"maxSteerAngle", 34 + b.handling},
                   {"steerRate", 55 + 6 * b.handling}});
    doc.component(truck, "TrailerManager",
                  {{"Trailer", tr},
                   {"PlayerTrailer", {tr + "Variant0", tr + "Variant1", tr + "Variant2"}},
                   {"LongTrailer", {tr + "Variant0RearBar"}},
                   {"SmallTrailer", {tr + "Variant1RearBar", tr + "Variant2RearBar"}},
                   {"Com", {tr + "ComLong", tr + "ComSmall"}}});
    doc.component(truck, "ManagerOnTruck",
                  {{"InView", id + "InView"}, {"MirrorObject", id + "Mirror"}, {"Driver", id + "Driver"}});
    // Each side blinks at the front, at the cab's tail and at the back of
    // whichever trailer look is shown.
    json left = tailLamps(id, tr, "RearIndicator", {0}), right = tailLamps(id, tr, "RearIndicator", {1});
    left.insert(left.begin(), id + "Indicator0");
    right.insert(right.begin(), id + "Indicator1");
    doc.component(truck, "LightManager", {{"LightLeft", left}, {"LightRight", right}});
    doc.component(truck, "SoundManager", {{"Horn", id + "Horn"}});
    doc.component(truck, "CameraConfig", {{"distance", 22}, {"height", 6}});
}

void TruckModel::addShowroom(SceneDoc& doc, int index, const std::string& parent) {
    const std::string id = "playerTruck" + s(index);
    json& truck = doc.add(id, id, parent);
    truck["tag"] = "homeScr";
    truck["active"] = false;
    addBody(doc, id, index);
    const std::string tr = id + "Trailer";
    doc.add(tr, tr, id)["transform"] = {{"position", {0, 0, rig::kFifthWheelZ}}};
    addTrailerVariants(doc, tr, false);
}

}  // namespace hl
