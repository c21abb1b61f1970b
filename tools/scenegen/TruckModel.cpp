#include "tools/scenegen/TruckModel.h"

#include <nlohmann/json.hpp>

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
constexpr double kTruckAxles[3] = {2.1, -1.6, -2.9};  // steered, then the two driven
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
constexpr double kTruckSprings = 20, kTruckTravel = 0.35, kTruckAntiRoll = 0, kTrailerAntiRoll = 0, kTruckComHeight = 1.2;
// Pull is the engine's torque; speed is the gearing. A truck geared for
// speed has a short box of tall gears: quick on the flat, but with a heavy
// load on a grade it runs out of pull in its second gear and drops to the
// crawler first. The haulers' long boxes of close gears always have one
// that keeps the engine pulling.
constexpr double kEngineTorque = 600, kEngineTorquePerPull = 400;  // N m at its peak
constexpr double kGovernedRpm = 2100;
constexpr double kGearStep = 1.32;     // between neighbouring road gears
constexpr double kCrawlerRatio = 9;    // first gear, against the top gear, at least
int gearCount(int speedBar) { return 13 - 2 * speedBar; }
constexpr double kTruckBrake = 32000, kTruckBrakePerHandling = 1500;  // N
constexpr double kTrailerBrake = 3.0;  // m/s^2 of its own mass
struct Look {
    double length;                     // of the box
    double height;                     // of the box, from the coupling up
    double axles[2];                   // along the trailer
};
constexpr Look kLooks[3] = {{12.4, 2.9, {-9.4, -10.7}}, {8.0, 2.6, {-4.9, -6.2}}, {8.0, 2.6, {-4.9, -6.2}}};
double middle(int look) { return kTrailerFront - kLooks[look].length / 2; }
}  // namespace rig

// A wheel: a pivot the vehicle moves to its simulated wheel (spin and steer
// included), with the tyre drawn under it across the axle.
json& wheel(SceneDoc& doc, const std::string& id, const std::string& parent, double x, double z, double radius) {
    json& pivot = point(doc, id, id, parent, {x, radius, z});
    json& tyre = part(doc, id + "Tyre", id + "Tyre", id, "Cylinder", "#1e1e1e", {0, 0, 0}, {radius * 2, 0.35, radius * 2});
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

void TruckModel::addBody(SceneDoc& doc, const std::string& id, int index) {
    const Build& b = kBuild[index];
    const std::string m = id + "Model";
    doc.add(m, m, id);
    part(doc, m + "Chassis", m + "Chassis", m, "Box", "#2b2b2b", {0, 0.75, -0.6}, {2.3, 0.4, 6.6});
    part(doc, m + "Cab", m + "Cab", m, "Box", b.cab, {0, 2.05, 1.9}, {2.5, 2.2, 2.2});
    part(doc, m + "Windscreen", m + "Windscreen", m, "Box", "#7fb3d5", {0, 2.5, 3.01}, {2.2, 0.9, 0.05});
    part(doc, m + "Bumper", m + "Bumper", m, "Box", "#888888", {0, 0.7, 3.05}, {2.5, 0.3, 0.2});
    part(doc, m + "FifthWheel", m + "FifthWheel", m, "Cylinder", "#555555", {0, rig::kCoupling - 0.05, rig::kFifthWheelZ},
         {1.2, 0.1, 1.2});
    for (int a = 0; a < 3; ++a)
        for (int side = 0; side < 2; ++side)
            wheel(doc, m + "Wheel" + s(a * 2 + side), m, side ? rig::kTrack : -rig::kTrack, rig::kTruckAxles[a],
                  rig::kTruckWheelRadius);
    // Lamps: head lights for the lights button, indicators for the blinkers.
    for (int side = 0; side < 2; ++side) {
        const double x = side ? 0.95 : -0.95;
        json& head = part(doc, id + "HeadLight" + s(side), id + "HeadLight" + s(side), m, "Box", "#fff6c0", {x, 1.1, 3.12},
                          {0.4, 0.25, 0.05}, true);
        doc.component(head, "Light", {{"intensity", 1.5}, {"range", 40}, {"spotAngle", 50}});
        head["active"] = false;
        json& ind = part(doc, id + "Indicator" + s(side), id + "Indicator" + s(side), m, "Box", "#ffa000", {side ? 1.2 : -1.2, 1.1, 3.1},
                         {0.15, 0.15, 0.06}, true);
        ind["active"] = false;
        part(doc, id + "BrakeLight" + s(side), id + "BrakeLight" + s(side), m, "Box", "#ff2020", {x, 0.9, -3.9}, {0.3, 0.2, 0.05}, true)
            ["active"] = false;
    }
    json& mirror = part(doc, id + "Mirror", id + "Mirror", m, "Box", "#c0c0c0", {-1.4, 2.4, 2.9}, {0.1, 0.5, 0.3});
    (void)mirror;
    part(doc, id + "Driver", id + "Driver", m, "Box", "#e0b090", {-0.55, 2.35, 2.0}, {0.45, 0.8, 0.4});
    point(doc, id + "InView", id + "InView", id, {-0.55, 2.75, 2.05});
    json& cockpit = point(doc, id + "CockpitPoint", id + "CockpitPoint", id, {-0.55, 2.7, 2.4});
    doc.component(cockpit, "CockpitCamera");
    json& wheel = point(doc, id + "WheelPoint", id + "WheelPoint", id, {-1.6, 0.9, 3.2}, {0, 180, 0});
    doc.component(wheel, "WheelCamera");
}

void TruckModel::addTrailerVariants(SceneDoc& doc, const std::string& parent, bool hitched) {
    // Variant 0: the 13 m box trailer; 1: an 8 m box; 2: an 8 m tank. All
    // ride on tandem axles; the hitched trailer's looks carry their axles
    // and their solid shape, so it rolls and collides as it is drawn.
    const std::string v[3] = {parent + "Variant0", parent + "Variant1", parent + "Variant2"};
    for (int k = 0; k < 3; ++k) {
        const rig::Look& look = rig::kLooks[k];
        const double z = rig::middle(k), y = rig::kCoupling + look.height / 2;
        json& o = doc.add(v[k], v[k], parent);
        if (k) o["active"] = false;
        if (k == 0) {
            part(doc, v[k] + "Box", v[k] + "Box", v[k], "Box", "#d9dde2", {0, y, z}, {2.5, look.height, look.length});
            part(doc, v[k] + "Stripe", v[k] + "Stripe", v[k], "Box", "#2a5db0", {0, rig::kCoupling + 0.25, z},
                 {2.52, 0.25, look.length - 0.2});
        } else if (k == 1) {
            part(doc, v[k] + "Box", v[k] + "Box", v[k], "Box", "#e8e2c8", {0, y, z}, {2.5, look.height, look.length});
        } else {
            part(doc, v[k] + "Frame", v[k] + "Frame", v[k], "Box", "#444444", {0, rig::kCoupling + 0.15, z},
                 {1.6, 0.3, look.length});
            json& tank = part(doc, v[k] + "Tank", v[k] + "Tank", v[k], "Cylinder", "#c8ccd0",
                              {0, rig::kCoupling + 0.3 + 1.15, z}, {2.3, look.length, 2.3});
            tank["transform"]["rotation"] = {90, 0, 0};
        }
        // The rear under-run bar: the part the holder shows by length.
        part(doc, v[k] + "RearBar", v[k] + "RearBar", v[k], "Box", "#b02020",
             {0, 0.6, rig::kTrailerFront - look.length + 0.05}, {2.3, 0.15, 0.1});
        json wheels = json::array();
        for (int w = 0; w < 4; ++w) {
            const std::string id = v[k] + "Wheel" + s(w);
            const double x = w % 2 ? rig::kTrack : -rig::kTrack, az = look.axles[w / 2];
            wheel(doc, id, v[k], x, az, rig::kTrailerWheelRadius);
            wheels.push_back(wheelSpec(id, x, az, rig::kTrailerWheelRadius, false, false));
        }
        if (!hitched) continue;
        const double width = k == 2 ? 2.3 : 2.5;
        doc.component(o, "BoxCollider", {{"center", {0, y, z}}, {"size", {width, look.height, look.length}}});
        doc.component(o, "TrailerAxles", {{"wheels", wheels}});
    }
}

double TruckModel::trailerMiddle() { return rig::middle(0); }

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
                   {"suspension", {{"friction", rig::kTrailerGrip}, {"rollInfluence", rig::kTrailerRollInfluence},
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
                   {"brakeLights", {id + "BrakeLight0", id + "BrakeLight1"}},
                   {"wheels", wheels},
                   {"fifthWheel", {0, rig::kCoupling, rig::kFifthWheelZ}},
                   {"centerOfMass", {0, rig::kTruckComHeight, 0.4}},
                   {"suspension", {{"stiffness", rig::kTruckSprings}, {"maxTravel", rig::kTruckTravel}, {"compressionDamping", 3.6},
                                   {"relaxationDamping", 4.6}, {"friction", rig::kTruckGrip},
                                   {"rollInfluence", rig::kRollInfluence}, {"antiRoll", rig::kTruckAntiRoll}}},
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
    doc.component(truck, "ManagerOnTruck", {{"InView", id + "InView"}, {"MirrorObject", id + "Mirror"}, {"Driver", id + "Driver"}});
    doc.component(truck, "LightManager", {{"LightLeft", {id + "Indicator0"}}, {"LightRight", {id + "Indicator1"}}});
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
