#include "tools/scenegen/GameScenes.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "app/autopilot/RoadGraph.h"
#include "app/autopilot/RoutePlanner.h"
#include "tools/scenegen/GameCanvas.h"
#include "tools/scenegen/SceneDoc.h"
#include "tools/scenegen/TruckModel.h"
#include "tools/worldgen/Terrain.h"
#include "tools/worldgen/WorldLayout.h"
#include "tools/worldgen/WorldScene.h"

namespace hl {

namespace {

using json = nlohmann::json;
using Rect = SceneDoc::Rect;
using Kind = GameCanvas::Kind;

constexpr int kCities = JobCatalogue::kCities;
constexpr int kJobs = JobCatalogue::kCities * JobCatalogue::kJobsPerCity;
// The job board's trigger volume is 10 m long along its lane; the truck's
// contact box reaches 3.5 m ahead of its origin.
constexpr float kBoardHalfLength = 5.0f, kTruckNose = 3.5f;

std::string s(int i) { return std::to_string(i); }

void sun(SceneDoc& doc) {
    json& o = doc.add("Sun", "Sun");
    o["transform"] = {{"position", {0, 200, 0}}, {"rotation", {50, -30, 0}}};
    doc.component(o, "Light", {{"type", "Directional"}, {"color", "#fff4e0"}, {"intensity", 1.1}});
}

// Each city's day, by city number: a hazy harbour morning, a clear noon in
// the hills, a golden afternoon on the plain, a bright day on the coast.
void cityDays(SceneDoc& doc) {
    auto day = [](const char* sun, double intensity, json angles, const char* sky, const char* horizon,
                  const char* skyAmbient, const char* groundAmbient) {
        return json{
            {"sunColor", sun},         {"sunIntensity", intensity}, {"sunAngles", std::move(angles)}, {"skyColor", sky},
            {"horizonColor", horizon}, {"skyAmbient", skyAmbient},  {"groundAmbient", groundAmbient}};
    };
    json days = json::array({day("#ffe4c0", 1.0, {34, 60, 0}, "#6d93bf", "#d9dee2", "#737a82", "#413d38"),
                             day("#fff8ec", 1.15, {62, -20, 0}, "#2f6fd0", "#b9d5ef", "#68738a", "#393a30"),
                             day("#ffd9a4", 1.05, {38, -125, 0}, "#4a7fc0", "#efd9b4", "#736e68", "#463c2e"),
                             day("#fffaf0", 1.1, {55, 150, 0}, "#3a8ad8", "#c9e6f4", "#707d8f", "#3f3f3d")});
    doc.component(doc.add("CityDaylight", "CityDaylight"), "CityDaylight", {{"Sun", "Sun"}, {"Days", days}});
}

// Clears the service layer's loading panel and log canvas when the scene
// starts, in every scene.
void sceneHook(SceneDoc& doc) { doc.component(doc.add("SceneHook", "SceneHook"), "GameScene"); }

void manager(SceneDoc& doc, Kind kind, json extra) {
    json f = GameCanvas::managerFields(kind);
    for (auto it = extra.begin(); it != extra.end(); ++it) f[it.key()] = it.value();
    json& gm = doc.add("GameManager", "GameManager");
    doc.component(gm, "PlayManager", f, GameCanvas::kManager);
}

}  // namespace

JobCatalogue::Places GameScenes::placesOf(const WorldLayout& world) {
    auto at = [&](const std::string& name) {
        const WorldLayout::Anchor* a = world.anchor(name);
        if (!a) throw std::runtime_error("the world has no " + name);
        return std::array<float, 3>{a->position.x, a->position.z, a->position.y};
    };
    JobCatalogue::Places p;
    for (int c = 0; c < kCities; ++c) {
        // Where a truck driving onto the board comes to rest: the board holds
        // it as soon as its nose is in the volume, half the volume's length
        // before the centre, the nose 3.5 m ahead of the truck's origin.
        const WorldLayout::Anchor* board = world.anchor("JobBoard" + s(c));
        if (!board) throw std::runtime_error("the world has no JobBoard" + s(c));
        const float yaw = board->euler.y * 3.14159265f / 180.0f;
        const float back = kBoardHalfLength + kTruckNose;
        p.board[static_cast<size_t>(c)] = {board->position.x - std::sin(yaw) * back,
                                           board->position.z - std::cos(yaw) * back, board->position.y};
        p.hitch[static_cast<size_t>(c)] = at("HitchPoint" + s(c));
    }
    for (int k = 0; k < kJobs; ++k) p.drop[static_cast<size_t>(k)] = at("DropPosition" + s(k));

    // The drives, planned on the world's roads the way the game's guide plans
    // them: from the board along its lane, then on from the hitch's lane.
    std::vector<RoadNode> nodes;
    std::vector<RoadLane> lanes;
    for (const auto& n : world.nodes()) nodes.push_back({n.position, n.city});
    for (const auto& l : world.lanes()) lanes.push_back({l.from, l.to, l.speedLimit, l.points});
    if (lanes.empty()) return p;
    const RoadGraph graph(nodes, lanes);
    const RoutePlanner planner(graph);
    for (int c = 0; c < kCities; ++c) {
        const WorldLayout::Anchor* board = world.anchor("JobBoard" + s(c));
        const float yaw = board->euler.y * 3.14159265f / 180.0f;
        const auto& b = p.board[static_cast<size_t>(c)];
        const auto& h = p.hitch[static_cast<size_t>(c)];
        const Route toHitch = planner.plan(Vec2{b[0], b[1]}, Vec2{std::sin(yaw), std::cos(yaw)}, Vec2{h[0], h[1]});
        if (!toHitch.found) throw std::runtime_error("no road from JobBoard" + s(c) + " to its trailer");
        for (int k = 0; k < JobCatalogue::kJobsPerCity; ++k) {
            const size_t j = static_cast<size_t>(c * JobCatalogue::kJobsPerCity + k);
            const Route toDrop = planner.plan(toHitch.goal, graph.nearest(Vec2{p.drop[j][0], p.drop[j][1]}));
            if (!toDrop.found) throw std::runtime_error("no road to DropPosition" + s(static_cast<int>(j)));
            p.drive[j] = toHitch.length + toDrop.length;
        }
    }
    return p;
}

GameScenes::GameScenes(const WorldLayout& world) : world_(world), catalogue_(placesOf(world)) {}

std::vector<GameScenes::File> GameScenes::files() const {
    const std::string list =
        "{\"scenes\": [\"scenes/startup.json\", \"scenes/home.json\", \"scenes/garage.json\", "
        "\"scenes/play.json\", \"scenes/play.json\"]}\n";
    return {{"scenes.json", list},
            {"scenes/startup.json", startup()},
            {"scenes/home.json", menu(true)},
            {"scenes/garage.json", menu(false)},
            {"scenes/play.json", play()}};
}

std::string GameScenes::startup() const {
    SceneDoc doc;
    json& cam = doc.add("MainCamera", "Main Camera");
    cam["tag"] = "MainCamera";
    cam["transform"] = {{"position", {0, 2, -10}}};
    doc.component(cam, "Camera", {{"clearFlags", "SolidColor"}, {"backgroundColor", {0.05, 0.07, 0.1, 1}}});
    doc.canvas("Canvas");
    doc.image("Backdrop", "Canvas", {0, 0, 1280, 720}, "splash", "#0d1b2a");
    doc.label("StartTitle", "Canvas", {340, 40, 600, 70}, "卡车货运 Haulage", 48);

    doc.panel("AgreementPanel", "Canvas", {0, 0, 1280, 720}, "#000000c0");
    doc.image("AgreementCard", "AgreementPanel", {190, 60, 900, 600}, "", "#f4f1ea");
    doc.label("AgreementTitle", "AgreementPanel", {210, 70, 860, 50}, "用户协议与隐私政策 Privacy policy", 30,
              "#202020");
    json& text = doc.label("PrivacyText", "AgreementPanel", {220, 130, 840, 420}, "", 16, "#303030");
    doc.component(text, "PrivacyContent", {{"c_txt", "PrivacyText"}});
    doc.button("AgreeButton", "AgreementPanel", {670, 570, 300, 64}, "同意 Agree",
               {{"Startup", "AgreementHealth.Onclick_Agree"}}, "#2e8b57");
    doc.button("DeclineButton", "AgreementPanel", {310, 570, 300, 64}, "不同意 Decline",
               {{"Startup", "AgreementHealth.Onclick_Decline"}}, "#8a8a8a");

    doc.panel("HealthPanel", "Canvas", {0, 0, 1280, 720}, "#0d1b2aff");
    doc.label("HealthTitle", "HealthPanel", {340, 150, 600, 60}, "健康游戏忠告 Play healthy", 36);
    doc.label("HealthText", "HealthPanel", {240, 240, 800, 260},
              "抵制不良游戏, 拒绝盗版游戏。\n注意自我保护, 谨防受骗上当。\n适度游戏益脑, 沉迷游戏伤身。\n"
              "合理安排时间, 享受健康生活。",
              26);
    doc.label("HealthLoading", "HealthPanel", {490, 560, 300, 40}, "加载中 Loading", 22, "#9fb3c8");

    json& startup = doc.add("StartupManager", "StartupManager");
    doc.component(startup, "AgreementHealth",
                  {{"m_agreeGo", "AgreementPanel"},
                   {"m_healthGo", "HealthPanel"},
                   {"c_privacyText", "PrivacyText"},
                   {"bGmusicClip", "BackgroundMusic"}},
                  "Startup");
    sceneHook(doc);
    return doc.text();
}

std::string GameScenes::menu(bool home) const {
    const Kind kind = home ? Kind::Home : Kind::Garage;
    SceneDoc doc;
    json& cam = doc.add("MainCamera", "Main Camera");
    cam["tag"] = "MainCamera";
    cam["transform"] = {{"position", {-9, 4.5, 11}}, {"rotation", {14, 142, 0}}};
    doc.component(cam, "Camera", {{"fieldOfView", 50}});
    sun(doc);
    json& floor = doc.add("ShowroomFloor", "ShowroomFloor");
    floor["transform"] = {{"position", {0, -0.05, 0}}, {"scale", {60, 0.1, 60}}};
    doc.component(floor, "MeshRenderer", {{"shape", "Box"}, {"color", "#3b4048"}, {"isStatic", true}});
    json& table = doc.add("Turntable", "Turntable");
    doc.component(table, "MeshRenderer", {{"shape", "Cylinder"}, {"color", "#5c6470"}, {"isStatic", false}});
    table["transform"] = {{"scale", {16, 0.1, 16}}};
    json& spin = doc.add("TruckStand", "TruckStand");
    // The stand turns the truck about the vertical, as a turntable does.
    doc.component(spin, "objectRotation", {{"speed", 12}, {"axis", {0, 1, 0}}});
    for (int t = 0; t < TruckModel::kTrucks; ++t) TruckModel::addShowroom(doc, t, "TruckStand");
    // Every city's spawn point is the stand here: the menus only show the
    // truck, but the manager places it the way it places it in the city.
    for (int c = 0; c < kCities; ++c) doc.add("SpawnPoints" + s(c), "SpawnPoints" + s(c), "TruckStand");

    GameCanvas::build(doc, kind, catalogue_);
    manager(doc, kind, {{"SpawnPoints", SceneDoc::refs("SpawnPoints", kCities)}});
    sceneHook(doc);
    return doc.text();
}

std::string GameScenes::play() const {
    SceneDoc doc;
    // Its start reads the city chosen on the map into the spawn point
    // before the manager places the truck, so it comes first.
    json& selection = doc.add("CitySelection", "CitySelection");
    doc.component(selection, "MapSelection", {{"Selected", "mapPointOn"}, {"UnSelected", "mapPointOff"}});

    // The world's waiting trailers are one plain shape; here they get the
    // job's variants instead.
    json world = WorldScene::build(world_).at("objects");
    json kept = json::array();
    for (const json& o : world) {
        const std::string parent = o.value("parent", "");
        if (!o.contains("id") && parent.rfind("PlayerTrailer", 0) == 0) continue;
        kept.push_back(o);
    }
    doc.append(kept);
    // Cars and vans on the lanes round the truck, twenty in the town and
    // twenty on the highways near it (the component's own numbers); their
    // vehicles are made when the scene starts.
    doc.component(doc.add("Traffic", "Traffic"), "Traffic");

    for (int c = 0; c < kCities; ++c) {
        doc.component(doc.object("JobBoard" + s(c)), "MissionSelectTrigger", {{"_currentCityIndex", c}});
        // The waiting trailer shows the variant of the job taken; the
        // world's plain trailer is variant 0's look.
        const std::string w = "PlayerTrailer" + s(c);
        json& waiting = doc.object(w);
        waiting["active"] = false;
        TruckModel::addTrailerVariants(doc, w, false);
        // The world draws its waiting trailer round the hitch's nose; the
        // variants stand where it stood.
        for (int v = 0; v < 3; ++v)
            doc.object(w + "Variant" + s(v))["transform"] = {{"position", {0, 0, -TruckModel::trailerMiddle()}}};
        doc.component(waiting, "TrailerManager",
                      {{"PlayerTrailer", {w + "Variant0", w + "Variant1", w + "Variant2"}},
                       {"LongTrailer", {w + "Variant0RearBar"}},
                       {"SmallTrailer", {w + "Variant1RearBar", w + "Variant2RearBar"}}});
        doc.component(doc.object("HitchPoint" + s(c)), "SelectTrailerTriggerScript");
        json& marker = doc.add("PickMarker" + s(c), "PickMarker", "PickPoints" + s(c));
        doc.component(marker, "MiniMapItem", {{"icon", "pickup"}, {"colour", "#40a0ff"}});
    }
    // The drop point: the tally's behaviour on the placed point, its
    // trigger volume on a child, which the truck's arrival takes away.
    json& dropTemplate = doc.object("DropPoint");
    json volume = dropTemplate["components"][0];
    dropTemplate["components"].erase(0);
    json& trigger = doc.add("DropTrigger", "DropTrigger", "DropPoint");
    trigger["components"] = json::array({volume});
    doc.component(trigger, "DropPoinTrigger", {{"instance", "DropPointMarker"}});
    doc.component(dropTemplate, "NewDropPoint",
                  {{"_toytymBonus", "TimeLine"},
                   {"_dstb", "DistanceLine"},
                   {"_jbInst", "MoneyLine"},
                   {"_toRb", "TotalLine"},
                   {"_gdch", "GoodsLine"},
                   {"_traffcVic", "TrafficLine"},
                   {"_totalrvnInst", "TotalLine"},
                   {"_experInts", "ExperienceLine"},
                   {"_levelText", "LevelText"},
                   {"_exPointsTextRty", "XpText"},
                   {"_timetakentextminutes", "TimeTaken"},
                   {"_distancetakentext", "DistanceTaken"}});
    doc.component(doc.add("DropPointMarker", "DropPointMarker", "DropTrigger"), "MiniMapItem",
                  {{"icon", "drop"}, {"colour", "#40d060"}});
    // The delivered load the level-complete continue clears away: the drop
    // point's disc, so each placed drop point brings its own and none stays
    // behind once its job is done.
    doc.object("DropMark")["tag"] = "loadedTruck";

    // A beacon over each job's drop position, shown while that job runs.
    doc.add("Missions", "Missions");
    for (int k = 0; k < kJobs; ++k) {
        const WorldLayout::Anchor* at = world_.anchor("DropPosition" + s(k));
        json& m = doc.add("Mission" + s(k), "Mission" + s(k), "Missions");
        m["active"] = false;
        m["transform"] = {{"position", {at->position.x, at->position.y, at->position.z}}};
        json& beam = doc.add("Mission" + s(k) + "Beacon", "Beacon", "Mission" + s(k));
        beam["transform"] = {{"position", {0, 15, 0}}, {"scale", {0.8, 30, 0.8}}};
        doc.component(beam, "MeshRenderer",
                      {{"shape", "Cylinder"},
                       {"color", "#40d060"},
                       {"emissive", true},
                       {"emissionColor", "#40d060"},
                       {"isStatic", false}});
    }

    doc.add("Trucks", "Trucks");
    for (int t = 0; t < TruckModel::kTrucks; ++t) TruckModel::addDriving(doc, t, "Trucks");

    GameCanvas::build(doc, Kind::Play, catalogue_);

    json& rig = doc.add("CameraRig", "CameraRig");
    rig["tag"] = "MainCamera";
    rig["transform"] = {{"position", {0, 8, -20}}};
    doc.component(rig, "Camera", {{"fieldOfView", 60}, {"farClipPlane", 2500}});
    doc.component(rig, "ChaseCamera");
    doc.component(rig, "VehicleSwitcher");
    doc.component(rig, "OrbitCamera");
    doc.component(rig, "CamManager", {{"SkipButton", "SkipButton"}}, "CamManager");

    // The map plane: the ground the full-screen minimap shows, every road of
    // the world with a margin round it. Its scale is the area in metres.
    json roads = json::array();
    Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
    for (const auto& r : world_.mapRoads()) {
        json pts = json::array();
        for (const Vec2& p : r.points) {
            pts.push_back({p.x, p.y});
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        }
        roads.push_back({{"points", pts}, {"width", r.width}});
    }
    constexpr float kMapMargin = 60;
    json& plane = doc.add("MapTransform", "MapTransform");
    plane["transform"] = {{"position", {(lo.x + hi.x) * 0.5f, 0, (lo.y + hi.y) * 0.5f}},
                          {"scale", {hi.x - lo.x + 2 * kMapMargin, 1, hi.y - lo.y + 2 * kMapMargin}}};
    // The game hands the minimap the plane (PlayManager.MapTransform) at every
    // draw; the component's own field names the HUD panel the app draws it in.
    json& minimap = doc.add("MiniMapView", "MiniMapView");
    // The map shows the world the trucks drive: the sea west of its shore,
    // each town's paved square with its name, the roads over them.
    json areas = json::array(), labels = json::array();
    const WorldLayout::Settings& wset = world_.settings();
    if (wset.sea) {
        const Terrain& land = world_.terrain();
        const float west = lo.x - 4 * kMapMargin, z0 = lo.y - 4 * kMapMargin, z1 = hi.y + 4 * kMapMargin;
        for (float z = z0; z < z1; z += 40) {
            const float za = z, zb = std::min(z + 40, z1);
            areas.push_back({{"points", {{west, za}, {land.shoreAt(za), za}, {land.shoreAt(zb), zb}, {west, zb}}},
                             {"colour", "#2e6f8e"}});
        }
    }
    const float townHalf = 0.5f * static_cast<float>(wset.lines - 1) * wset.spacing + world_.frontage();
    for (size_t c = 0; c < wset.cities.size(); ++c) {
        const Vec2 m = wset.cities[c].centre;
        areas.push_back({{"points",
                          {{m.x - townHalf, m.y - townHalf},
                           {m.x - townHalf, m.y + townHalf},
                           {m.x + townHalf, m.y + townHalf},
                           {m.x + townHalf, m.y - townHalf}}},
                         {"colour", "#4a4e48"}});
        if (c < JobCatalogue::cityNames().size())
            labels.push_back({{"position", {m.x, m.y}}, {"text", JobCatalogue::cityNames()[c]}});
    }
    doc.component(minimap, "MiniMapComponent",
                  {{"mapTransform", "MiniMap"}, {"roads", roads}, {"areas", areas}, {"labels", labels}},
                  "MiniMapComponent");
    // The route to the job's next place, on the minimap and the HUD.
    doc.component(doc.add("RouteGuide", "RouteGuide"), "RouteGuide",
                  {{"GuidePanel", "RouteGuidePanel"},
                   {"ArrowImage", "RouteArrow"},
                   {"TurnText", "RouteTurnText"},
                   {"RemainText", "RouteRemainText"},
                   {"Map", "MiniMapComponent"}});
    sun(doc);
    cityDays(doc);

    json& catalogue = doc.add("Catalogue", "Catalogue");
    doc.component(
        catalogue, "NewGameManager",
        {{"_gmMissionsLevels", catalogue_.missionLevels()}, {"_dropPoint", "DropPoint"}, {"_trafficTickets", 0}});
    json& uiManager = doc.add("UIManager", "UIManager");
    doc.component(uiManager, "NewUIManager",
                  {{"_trafficInstance", "TrafficLine"},
                   {"_goodsDamage", "GoodsLine"},
                   {"_tymBonusInstance", "TimeLine"},
                   {"_jbInstance", "MoneyLine"},
                   {"_distInstance", "DistanceLine"},
                   {"_totRvInstance", "TotalLine"},
                   {"_currentMissionTriggerPoint", "JobBoard0"},
                   {"_levelCompletePannelFinishScreen", "FinishScreen"},
                   {"_loadingPannel", "UILoading"},
                   {"_steeringButtons", "ControlButton0"},
                   {"_buttonsCOntrols", "ControlButton1"},
                   {"_swipeInages", {"wheelOff", "wheelOn", "buttonsOff", "buttonsOn"}}},
                  GameCanvas::kUi);

    json points = json::object();
    for (int c = 0; c < kCities; ++c) {
        json list = json::array();
        for (int i = 0; i < 4; ++i) list.push_back(std::string(1, 'T').append(s(c + 1)).append(s(i)));
        points["T" + s(c + 1)] = list;
    }
    json extra = {{"SpawnPoints", SceneDoc::refs("SpawnPoints", kCities)},
                  {"PickPoints", SceneDoc::refs("PickPoints", kCities)},
                  {"PlayerTrailer", SceneDoc::refs("PlayerTrailer", kCities)},
                  {"Mission", SceneDoc::refs("Mission", kJobs)},
                  {"FreeModeObjects", SceneDoc::refs("JobBoard", kCities)},
                  {"InCityLimit", world_.settings().finedInTown},
                  {"OutCityLimit", world_.settings().finedOutOfTown},
                  {"CamManager", "CamManager"},
                  {"MapTransform", "MapTransform"}};
    for (auto it = points.begin(); it != points.end(); ++it) extra[it.key()] = it.value();
    manager(doc, Kind::Play, extra);
    // Called away from the game (another window, a phone call) or at the
    // pause key, a drive pauses as its Pause button does.
    doc.component(doc.object("GameManager"), "PauseKeys",
                  {{"PauseButton", "PauseButton"}, {"ResumeButton", "ResumeButton"}});
    // The HUD's limit sign: a town is its street grid out to the building
    // lines; the roads between are the highways. Both post what the roadside
    // signs post, the speed fined first; the lanes' own limits are what the
    // autopilot and the traffic keep to, below it.
    const WorldLayout::Settings& ws = world_.settings();
    const float half = 0.5f * static_cast<float>(ws.lines - 1) * ws.spacing + world_.frontage();
    json townLo = json::array(), townHi = json::array();
    for (const auto& c : ws.cities) {
        townLo.push_back({c.centre.x - half, c.centre.y - half});
        townHi.push_back({c.centre.x + half, c.centre.y + half});
    }
    doc.component(doc.object("LimitSign"), "RoadLimitSign",
                  {{"TownMin", townLo},
                   {"TownMax", townHi},
                   {"TownLimit", ws.finedInTown},
                   {"RoadLimit", ws.finedInTown},
                   {"LimitText", "LimitSignText"}});
    doc.component(doc.object("GameManager"), "ReversingAid",
                  {{"AnglePanel", "ReverseAnglePanel"},
                   {"AngleText", "ReverseAngleText"},
                   {"AssistButton", "ReverseAssistButton"}});
    sceneHook(doc);
    return doc.text();
}

}  // namespace hl
