#include "tools/scenegen/TruckModel.h"

#include <nlohmann/json.hpp>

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

void TruckModel::addBody(SceneDoc& doc, const std::string& id, int index) {
    const Build& b = kBuild[index];
    const std::string m = id + "Model";
    doc.add(m, m, id);
    part(doc, m + "Chassis", m + "Chassis", m, "Box", "#2b2b2b", {0, 0.75, -0.6}, {2.3, 0.4, 6.6});
    part(doc, m + "Cab", m + "Cab", m, "Box", b.cab, {0, 2.05, 1.9}, {2.5, 2.2, 2.2});
    part(doc, m + "Windscreen", m + "Windscreen", m, "Box", "#7fb3d5", {0, 2.5, 3.01}, {2.2, 0.9, 0.05});
    part(doc, m + "Bumper", m + "Bumper", m, "Box", "#888888", {0, 0.7, 3.05}, {2.5, 0.3, 0.2});
    part(doc, m + "FifthWheel", m + "FifthWheel", m, "Cylinder", "#555555", {0, 1.0, -1.95}, {1.2, 0.1, 1.2});
    const float wz[3] = {2.1f, -1.6f, -2.9f};
    for (int a = 0; a < 3; ++a)
        for (int side = 0; side < 2; ++side) {
            json& w = part(doc, m + "Wheel" + s(a * 2 + side), m + "Wheel" + s(a * 2 + side), m, "Cylinder", "#1e1e1e",
                           {side ? 1.05 : -1.05, 0.52, wz[a]}, {1.04, 0.35, 1.04});
            w["transform"]["rotation"] = {0, 0, 90};
        }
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

void TruckModel::addTrailerVariants(SceneDoc& doc, const std::string& parent, bool isStatic) {
    (void)isStatic;
    // Variant 0: the 13 m box trailer; 1: an 8 m box; 2: an 8 m tank.
    const std::string v0 = parent + "Variant0", v1 = parent + "Variant1", v2 = parent + "Variant2";
    doc.add(v0, v0, parent);
    part(doc, v0 + "Box", v0 + "Box", v0, "Box", "#d9dde2", {0, 2.35, -6.2}, {2.5, 2.9, 12.4});
    part(doc, v0 + "Stripe", v0 + "Stripe", v0, "Box", "#2a5db0", {0, 1.2, -6.2}, {2.52, 0.25, 12.2});
    for (int w = 0; w < 4; ++w)
        part(doc, v0 + "Wheel" + s(w), v0 + "Wheel" + s(w), v0, "Cylinder", "#1e1e1e", {w % 2 ? 1.05 : -1.05, 0.5, w < 2 ? -10.6 : -11.9},
             {1.0, 0.35, 1.0})["transform"]["rotation"] = {0, 0, 90};
    json& a = doc.add(v1, v1, parent);
    a["active"] = false;
    part(doc, v1 + "Box", v1 + "Box", v1, "Box", "#e8e2c8", {0, 2.2, -4.0}, {2.5, 2.6, 8.0});
    for (int w = 0; w < 2; ++w)
        part(doc, v1 + "Wheel" + s(w), v1 + "Wheel" + s(w), v1, "Cylinder", "#1e1e1e", {w ? 1.05 : -1.05, 0.5, -6.8}, {1.0, 0.35, 1.0})
            ["transform"]["rotation"] = {0, 0, 90};
    json& t = doc.add(v2, v2, parent);
    t["active"] = false;
    json& tank = part(doc, v2 + "Tank", v2 + "Tank", v2, "Cylinder", "#c8ccd0", {0, 2.1, -4.0}, {2.3, 8.0, 2.3});
    tank["transform"]["rotation"] = {90, 0, 0};
    part(doc, v2 + "Frame", v2 + "Frame", v2, "Box", "#444444", {0, 0.9, -4.0}, {1.6, 0.3, 8.0});
    for (int w = 0; w < 2; ++w)
        part(doc, v2 + "Wheel" + s(w), v2 + "Wheel" + s(w), v2, "Cylinder", "#1e1e1e", {w ? 1.05 : -1.05, 0.5, -6.8}, {1.0, 0.35, 1.0})
            ["transform"]["rotation"] = {0, 0, 90};
}

void TruckModel::addDriving(SceneDoc& doc, int index, const std::string& parent) {
    const std::string id = "playerTruck" + s(index);
    const Build& b = kBuild[index];
    json& truck = doc.add(id, id, parent);
    truck["tag"] = "Player";
    truck["active"] = false;
    addBody(doc, id, index);

    json& contact = doc.add(id + "Contact", id + "Contact", id);
    contact["tag"] = "mainTruck";
    contact["transform"] = {{"position", {0, 1.35, 0.2}}};
    // What the game's triggers see of the truck: a part of its body.
    doc.component(contact, "BoxCollider", {{"size", {2.5, 2.0, 6.6}}});

    const std::string tr = id + "Trailer";
    json& trailer = doc.add(tr, tr, id);
    trailer["active"] = false;
    trailer["transform"] = {{"position", {0, 0, -1.95}}};
    addTrailerVariants(doc, tr, false);
    doc.add(tr + "ComLong", tr + "ComLong", tr)["transform"] = {{"position", {0, 1.2, -6.5}}};
    doc.add(tr + "ComSmall", tr + "ComSmall", tr)["transform"] = {{"position", {0, 1.2, -4.2}}};
    doc.component(trailer, "TrailerPhysics", {{"centerOfMass", tr + "ComLong"}});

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
                   {"maxEngineForce", 30000 + 2000 * b.pull},
                   {"enginePower", 240000 + 25000 * b.speed},
                   {"topSpeed", 80 + 8 * b.speed},
                   {"brakeForce", 44000 + 3000 * b.handling},
                   {"maxSteerAngle", 34 + b.handling},
                   {"steerRate", 55 + 6 * b.handling}});
    doc.component(truck, "TrailerManager",
                  {{"Trailer", tr},
                   {"PlayerTrailer", {tr + "Variant0", tr + "Variant1", tr + "Variant2"}},
                   {"LongTrailer", {tr + "Variant0"}},
                   {"SmallTrailer", {tr + "Variant1", tr + "Variant2"}},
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
    doc.add(tr, tr, id)["transform"] = {{"position", {0, 0, -1.95}}};
    addTrailerVariants(doc, tr, false);
}

}  // namespace hl
