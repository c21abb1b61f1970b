/*
 * Builds a complete play scene in memory and gives tests short calls to move through a job: enter
 * a board, select, accept, hitch and arrive. The constructor prepares the store, types and world,
 * then runs buildGame, buildTrucks and wireManager in that order, because the last one hands the
 * manager objects made by the first two. The manager object stays inactive until its wiring is
 * finished. Triggers are entered by direct calls, so a test need not drive a truck to them. Job
 * data follows from city and job numbers, so expected results can be computed.
 */
#pragma once
// A small play scene built in code: four cities of five jobs, one job board,
// pick point, waiting trailer and spawn point per city, four trucks (truck 3
// free), the HUD panels, the mission clock, the level-complete counters and
// a drop-point template.
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Gui.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/GameTypes.h"
#include "game/flow/GameText.h"
#include "game/flow/LightManager.h"
#include "game/flow/ManagerOnTruck.h"
#include "game/flow/NewUIManager.h"
#include "game/flow/PlayManager.h"
#include "game/flow/SoundManager.h"
#include "game/menus/UIAnimation.h"
#include "game/missions/DistanceBonus.h"
#include "game/missions/DropPoinTrigger.h"
#include "game/missions/ExperiencePts.h"
#include "game/missions/GoodDamageCharges.h"
#include "game/missions/JobMoneyBonus.h"
#include "game/missions/MissionSelectTrigger.h"
#include "game/missions/NewAcceptButtonScript.h"
#include "game/missions/NewDropPoint.h"
#include "game/missions/NewGameManager.h"
#include "game/missions/SelectTrailerTriggerScript.h"
#include "game/missions/TImerScript.h"
#include "game/missions/TotalRevenueBonus.h"
#include "game/missions/TotalTImeBonus.h"
#include "game/missions/TrafficViolationCharges.h"
#include "game/missions/TrailerManager.h"
#include "services/AchievementService.h"
#include "services/MiniMapComponent.h"
#include "services/MiniMapItem.h"
#include "vehicle/ChaseCamera.h"
#include "vehicle/TrailerPhysics.h"
#include "vehicle/VehicleBody.h"
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleSwitcher.h"

namespace hl::test {

struct PlaySceneOptions {
    PlayManager::SceneNameType kind = PlayManager::SceneNameType::Play;
    // Set to false when a test has already filled Prefs and wants the scene to start from those
    // entries; otherwise they are deleted.
    bool freshStore = true;
    // Positions 0 to 4 of the scene list hold empty scenes, so that the
    // scene changes have somewhere to go.
    bool sceneList = true;
};

class PlayScene {
public:
    static constexpr int kCities = 4, kJobs = 5, kTrucks = 4;

    // Owns the objects that the raw pointers below refer to, so a pointer is good only while its
    // object lives in this world.
    World world;
    PlayManager* pm = nullptr;
    NewGameManager* gm = nullptr;
    TImerScript* clock = nullptr;
    NewUIManager* ui = nullptr;
    UIAnimation* anim = nullptr;
    std::vector<GameObject*> trucks;         // roots, tagged "Player"
    std::vector<GameObject*> contacts;       // the "mainTruck" object of each truck
    std::vector<GameObject*> truckTrailers;  // each truck's own (hitched) trailer
    std::vector<GameObject*> boards;         // job boards per city
    std::vector<GameObject*> waiting;        // waiting trailers per city
    std::vector<SelectTrailerTriggerScript*> hitches;
    std::vector<GameObject*> pickPoints;
    std::vector<GameObject*> spawnPoints;
    // One flat list, city by city: job j of city c is at c * kJobs + j, so city 2, job 3 is entry
    // 13.
    std::vector<GameObject*> missionObjects;
    GameObject* dropTemplate = nullptr;
    GameObject* canvas = nullptr;
    TotalTImeBonus* timeLine = nullptr;
    DistanceBonus* distanceLine = nullptr;
    JobMoneyBonus* moneyLine = nullptr;
    GoodDamageCharges* goodsLine = nullptr;
    TrafficViolationCharges* trafficLine = nullptr;
    TotalRevenueBonus* totalLine = nullptr;
    ExperiencePts* experience = nullptr;
    Text* levelText = nullptr;
    Text* xpText = nullptr;
    Text* timeTakenText = nullptr;

    // Job j of city c pays differently in every city, so a lookup of the
    // wrong city's job shows in the money.
    static float pay(int city, int job) { return 1000.0f + 1000.0f * city + 100.0f * job; }
    // The job number has no effect here: the five jobs of a city share one limit, from 300 for
    // city 0 up to 480 for city 3.
    static float timeLimit(int city, int job) { return 300.0f + 60.0f * city + 0.0f * job; }
    static float expPoints(int city, int job) { return 150.0f + 50.0f * city + 10.0f * job; }
    // Starts at 1 and stays unique as long as a city has no more than ten jobs. City 2, job 3
    // gives 24.
    static int keyIndex(int city, int job) { return 10 * city + job + 1; }
    // City 2, job 3 lies at x 2200, z 600: 200 to the side of that city's spawn point and at least
    // 300 ahead, so no drop coincides with a spawn.
    static Vec3 dropPosition(int city, int job) { return {1000.0f * city + 200.0f, 0.75f, 100.0f * job + 300.0f}; }
    static Vec3 spawnPosition(int city) { return {1000.0f * city, 0.75f, 0.0f}; }

    explicit PlayScene(PlaySceneOptions o = {}) : options_(o) {
        // A test that keeps the store has opened and filled it already.
        if (o.freshStore) {
            // The in-memory store keeps tests away from saved data on disk, and deleting
            // everything drops what an earlier test in the same process left.
            Prefs::openInMemory();
            Prefs::deleteAll();
        }
        registerGameTypes();
        // Done before the first object is made, so code that asks for the current world during the
        // build gets this one.
        world.makeCurrent();
        if (o.sceneList)
            for (int i = 0; i < 5; ++i) world.sceneList().addBuilder("empty " + std::to_string(i), [](World&) {});
        GameObject& ground = world.createObject("Ground");
        // The box is 1 high and centred at -0.5, which puts its top at y 0. Its 10000 width
        // reaches 5000 each way, beyond the furthest drop at x 3200.
        ground.transform().setPosition({0, -0.5f, 0});
        ground.addComponent<BoxCollider>().size = {10000, 1, 10000};
        buildGame();
        buildTrucks();
        wireManager();
    }

    void frame(float dt = World::kFixedStep) { world.tick(dt); }
    void run(float seconds, float dt = World::kFixedStep) {
        // Adding a half rounds to the nearest whole tick, so a quotient just under 3 still gives 3
        // ticks. A time below half a step gives none: 0.04 seconds at 0.1 runs no tick.
        const int n = static_cast<int>(seconds / dt + 0.5f);
        for (int i = 0; i < n; ++i) world.tick(dt);
    }

    // playerIns and PlayerControle are not assigned anywhere in this class. These accessors are
    // valid only once the manager has set them.
    GameObject& truck() { return *pm->playerIns; }
    // Looks up by the manager's current truck number, so it follows a change of truck; at() throws
    // if that number is outside the list.
    GameObject& contact() { return *contacts.at(static_cast<size_t>(pm->CurrentTruck)); }
    VehicleController& controller() { return *pm->PlayerControle; }
    // The name must exist, as the result is dereferenced unchecked. Use it for unique names only:
    // "Driver" or "Variant 0" occur on several parents and would be ambiguous.
    GameObject& panel(const std::string& name) { return *world.findAnyByName(name); }
    bool shown(const std::string& name) { return panel(name).activeSelf(); }
    Text& text(const std::string& name) { return *panel(name).getComponent<Text>(); }
    Slider& slider(const std::string& name) { return *panel(name).getComponent<Slider>(); }

    // The road of one job, step by step.
    void enterBoard(int city) {
        // Hands the trigger the current truck's contact object directly, so the truck's position
        // does not matter.
        boards.at(static_cast<size_t>(city))->getComponent<MissionSelectTrigger>()->enter(contact());
    }
    void selectJob(int job) { pm->SelectedJob(job); }
    void accept() { pm->AcceptMission(); }
    void hitch(int city) { hitches.at(static_cast<size_t>(city))->enter(contact()); }
    // Goes through the shared NewDropPoint instance, so it finds whichever drop point is live.
    // Returns null when there is none or when its trigger child is gone; inactive children are
    // searched too.
    DropPoinTrigger* dropTrigger() {
        NewDropPoint* d = NewDropPoint::instance.get();
        return d ? d->gameObject().getComponentInChildren<DropPoinTrigger>(true) : nullptr;
    }
    // Call this only while dropTrigger() finds something, since the result is used without a
    // check.
    void arrive() { dropTrigger()->enter(contact()); }

private:
    GameObject& make(const std::string& name, GameObject* parent = nullptr, bool active = true) {
        GameObject& g = world.createObject(name, parent);
        // The active state is set before the caller adds components, so those put on an inactive
        // object are added while it is already off.
        g.setActive(active);
        return g;
    }
    // Starts hidden, so a test that later finds the panel shown knows that some code opened it.
    // The canvas must exist first, as it is the parent.
    Ref<GameObject> panelRef(const std::string& name) { return &make(name, canvas, false); }
    Ref<Text> textRef(const std::string& name) { return &make(name, canvas).addComponent<Text>(); }
    Ref<Slider> sliderRef(const std::string& name, float max) {
        Slider& s = make(name, canvas).addComponent<Slider>();
        // Only the maximum is given; minimum and value keep the slider's defaults.
        s.setMaxValue(max);
        return &s;
    }
    Ref<GameObject> imageObject(const std::string& name) {
        // Returns the object rather than its Image, because the manager fields filled from here
        // hold GameObjects.
        GameObject& g = make(name, canvas);
        g.addComponent<Image>();
        return &g;
    }

    void buildGame();
    void buildTrucks();
    void wireManager();

    PlaySceneOptions options_;
    GameObject* managerObject_ = nullptr;
};

// Creates everything except the trucks and the camera, and leaves the manager switched off with
// only its scene kind set. It fills the per-city lists in city order, so an index into any of them
// is the city number.
inline void PlayScene::buildGame() {
    canvas = &make("Canvas");
    managerObject_ = &make("GameManager");
    // Inactive while it is wired, so that it starts with its scene data.
    managerObject_->setActive(false);
    pm = &managerObject_->addComponent<PlayManager>();
    pm->SceneName = options_.kind;

    // The catalogue.
    GameObject& cat = make("Catalogue");
    gm = &cat.addComponent<NewGameManager>();
    for (int c = 0; c < kCities; ++c) {
        GameLevels level;
        // The city number is stored as a float in this field, hence the cast.
        level._cityNo = static_cast<float>(c);
        for (int j = 0; j < kJobs; ++j) {
            Missions m;
            GameObject& drop = make("Drop " + std::to_string(c) + "." + std::to_string(j));
            drop.transform().setPosition(dropPosition(c, j));
            m._dropPoint = &drop;
            m._timers = timeLimit(c, j);
            // Gives 0, 1, 2, 0, 1 over the five jobs, which stays within the three variants built
            // for each trailer.
            m._trailerIndex = j % 3;
            m._keyIndex = keyIndex(c, j);
            m._expPoints = expPoints(c, j);
            m._cashPoints = pay(c, j);
            m._shipMentTitle = "Shipment " + std::to_string(c) + "." + std::to_string(j);
            m.CouriorCompany = "Company " + std::to_string(c);
            m.CityName = "Job " + std::to_string(j);
            m.CouriorType = "Steel";
            // The destination is the next city, wrapping round: jobs of city 3 go to "City 0".
            m.CouriorCity = "City " + std::to_string((c + 1) % kCities);
            m.ShowDistance = "12 km";
            m.ShowTime = "5 min";
            level._missions.push_back(m);
        }
        // The level is added only once its missions are complete, because push_back stores a copy
        // that later changes to the local would not reach.
        gm->_gmMissionsLevels.push_back(level);
    }

    // The drop-point template: the behaviour on the root, the trigger and the
    // marker on a child that the trigger's self-destruction takes away.
    dropTemplate = &make("DropPoint");
    auto& ndp = dropTemplate->addComponent<NewDropPoint>();
    GameObject& trig = make("DropTrigger", dropTemplate);
    auto& dpt = trig.addComponent<DropPoinTrigger>();
    // The trigger's marker sits on the same child, so both disappear together when that child is
    // destroyed.
    dpt.instance = &trig.addComponent<MiniMapItem>();
    // The ndp reference still points at this template, and the result lines are assigned through
    // it further down.
    world.markTemplate(*dropTemplate);
    gm->_dropPoint = dropTemplate;

    // The level-complete page.
    GameObject& page = make("LevelComplete", canvas);
    // Returns the object and not the Text, so the caller can put a bonus or charge component next
    // to the text on the same object.
    auto line = [&](const char* name) -> GameObject& {
        GameObject& g = make(name, &page);
        g.addComponent<Text>();
        return g;
    };
    timeLine = &line("TimeLine").addComponent<TotalTImeBonus>();
    distanceLine = &line("DistanceLine").addComponent<DistanceBonus>();
    moneyLine = &line("MoneyLine").addComponent<JobMoneyBonus>();
    goodsLine = &line("GoodsLine").addComponent<GoodDamageCharges>();
    trafficLine = &line("TrafficLine").addComponent<TrafficViolationCharges>();
    totalLine = &line("TotalLine").addComponent<TotalRevenueBonus>();
    experience = &line("ExperienceLine").addComponent<ExperiencePts>();
    levelText = line("LevelText").getComponent<Text>();
    xpText = line("XpText").getComponent<Text>();
    timeTakenText = line("TimeTaken").getComponent<Text>();
    ndp._toytymBonus = timeLine;
    ndp._dstb = distanceLine;
    ndp._jbInst = moneyLine;
    // This field and _totalrvnInst below refer to the same total line, so there is one total on
    // the page, not two.
    ndp._toRb = totalLine;
    ndp._gdch = goodsLine;
    ndp._traffcVic = trafficLine;
    ndp._totalrvnInst = totalLine;
    ndp._experInts = experience;
    ndp._levelText = levelText;
    ndp._exPointsTextRty = xpText;
    ndp._timetakentextminutes = timeTakenText;
    ndp._distancetakentext = line("DistanceText2").getComponent<Text>();

    GameObject& uiObject = make("UIManager");
    ui = &uiObject.addComponent<NewUIManager>();
    // The UI manager gets the same line objects as the drop point, so both work on one set of
    // figures. A separate set here would let them drift apart.
    ui->_trafficInstance = trafficLine;
    ui->_goodsDamage = goodsLine;
    ui->_tymBonusInstance = timeLine;
    ui->_jbInstance = moneyLine;
    ui->_distInstance = distanceLine;
    ui->_totRvInstance = totalLine;
    ui->_loadingPannel = panelRef("UILoading");
    ui->_levelCompletePannelFinishScreen = panelRef("FinishScreen");

    GameObject& clockObject = make("Clock", canvas);
    clock = &clockObject.addComponent<TImerScript>();
    clock->timerText = &clockObject.addComponent<Text>();

    GameObject& animObject = make("Menus");
    anim = &animObject.addComponent<UIAnimation>();

    // Cities: boards, pick points with markers, waiting trailers with their
    // hitch points, spawn points, five mission objects each.
    for (int c = 0; c < kCities; ++c) {
        const std::string n = std::to_string(c);
        GameObject& board = make("Board " + n);
        // Ties the board to its city. It has to equal the position in boards, because enterBoard
        // picks the board by that index.
        board.addComponent<MissionSelectTrigger>()._currentCityIndex = c;
        boards.push_back(&board);
        GameObject& pick = make("Pick " + n);
        make("Marker", &pick).addComponent<MiniMapItem>();
        pickPoints.push_back(&pick);
        // The waiting trailer begins inactive, and its hitch point is a child of it. The hitch
        // helper calls the trigger directly and does not switch the trailer on.
        GameObject& w = make("Waiting " + n, nullptr, false);
        auto& holder = w.addComponent<TrailerManager>();
        // Three variants, matching the trailer indices 0 to 2 in the catalogue; keep the two in
        // step.
        for (int v = 0; v < 3; ++v) holder.PlayerTrailer.push_back(&make("Variant " + std::to_string(v), &w));
        holder.LongTrailer.push_back(&make("Long", &w));
        holder.SmallTrailer.push_back(&make("Small", &w));
        hitches.push_back(&make("Hitch", &w).addComponent<SelectTrailerTriggerScript>());
        waiting.push_back(&w);
        GameObject& sp = make("Spawn " + n);
        sp.transform().setPosition(spawnPosition(c));
        spawnPoints.push_back(&sp);
        for (int j = 0; j < kJobs; ++j)
            missionObjects.push_back(&make("Mission " + n + "." + std::to_string(j), nullptr, false));
    }
}

// Creates the trucks in index order, filling trucks, contacts and truckTrailers side by side so
// that one number selects the matching entry in each.
inline void PlayScene::buildTrucks() {
    // The camera rig and the minimap belong to the vehicle package and the
    // services.
    GameObject& rig = make("CameraRig");
    rig.addComponent<ChaseCamera>();
    rig.addComponent<VehicleSwitcher>();
    make("MiniMapView").addComponent<MiniMapComponent>();
    for (int t = 0; t < kTrucks; ++t) {
        GameObject& root = make("Truck " + std::to_string(t), nullptr, false);
        root.tag = "Player";
        // All trucks share the spawn point of city 0, which works because each root is created
        // inactive and they do not stand there together.
        root.transform().setPosition(spawnPosition(0));
        auto& vc = root.addComponent<VehicleController>();
        // Set while the root is still inactive, so it is in place before the truck is first
        // switched on.
        vc.startEngineOnWake = false;
        GameObject& body = make("Body", &root);
        GameObject& contact = make("Contact", &body);
        // This nested object, not the root, is what the trigger helpers pass to enter(), so its
        // tag differs from the root's "Player".
        contact.tag = "mainTruck";
        contacts.push_back(&contact);
        // Each truck carries a trailer of its own, separate from the ones waiting in the cities,
        // and it starts unhitched from view because it is inactive.
        GameObject& trailer = make("Trailer", &root, false);
        trailer.addComponent<TrailerPhysics>();
        truckTrailers.push_back(&trailer);
        auto& holder = root.addComponent<TrailerManager>();
        holder.Trailer = &trailer;
        for (int v = 0; v < 3; ++v) holder.PlayerTrailer.push_back(&make("Variant " + std::to_string(v), &trailer));
        holder.LongTrailer.push_back(&make("Long", &trailer));
        holder.SmallTrailer.push_back(&make("Small", &trailer));
        // The order counts: the long trailer's entry comes first and the small one's second.
        holder.Com.push_back(&make("ComLong", &trailer));
        holder.Com.push_back(&make("ComSmall", &trailer));
        root.addComponent<ManagerOnTruck>().Driver = &make("Driver", &root);
        auto& lights = root.addComponent<LightManager>();
        lights.LightLeft.push_back(&make("LampL", &root, false));
        lights.LightRight.push_back(&make("LampR", &root, false));
        trucks.push_back(&root);
    }
}

// Fills the manager's fields from the objects built earlier and then switches it on. List order is
// the contract here: trucks by truck number, spawn and pick points by city, missions by city and
// then job.
inline void PlayScene::wireManager() {
    PlayManager& m = *pm;
    for (auto* t : trucks) m.playerTruck.push_back(t);
    m.TruckName = {"Hauler", "Rigid", "Tractor", "Starter"};
    // Prices run parallel to the names and trucks, so index 3, "Starter", is the free one. A
    // change to kTrucks needs new entries in both lists.
    m.TruckPrice = {5000, 10000, 20000, 0};
    for (auto* s : spawnPoints) m.SpawnPoints.push_back(s);
    for (auto* p : pickPoints) m.PickPoints.push_back(p);
    // Here PlayerTrailer holds the waiting trailers, one per city, while the field of the same
    // name in TrailerManager holds the variants of a single trailer.
    for (auto* w : waiting) m.PlayerTrailer.push_back(w);
    for (auto* o : missionObjects) m.Mission.push_back(o);
    m.CurCityName = {"Harbour", "Hills", "Plain", "Coast"};
    m.TrailerSprite = {"trailerLong", "trailerBox", "trailerTank"};
    m.LockSprite = "lock";
    m.UnLockSprite = "unlock";

    // Pairs a manager field with the name of the object made for it. The name is what panel() and
    // shown() look up, so a test can use the field's own name.
    struct Named {
        Ref<GameObject> PlayManager::*field;
        const char* name;
    };
    const Named panels[] = {
        {&PlayManager::JobPanel, "JobPanel"},
        {&PlayManager::TimerPanel, "TimerPanel"},
        {&PlayManager::MiniButton, "MiniButton"},
        {&PlayManager::PlayPanel, "PlayPanel"},
        {&PlayManager::CompletePanel, "CompletePanel"},
        {&PlayManager::PausePanel, "PausePanel"},
        {&PlayManager::ExitPanel, "ExitPanel"},
        {&PlayManager::SettingPanel, "SettingPanel"},
        {&PlayManager::InfoPanel, "InfoPanel"},
        {&PlayManager::HomeGarage, "HomeGarage"},
        {&PlayManager::GarageMiddlePanel, "GarageMiddlePanel"},
        {&PlayManager::GoodsPanel, "GoodsPanel"},
        {&PlayManager::TimeOutPanel, "TimeOutPanel"},
        {&PlayManager::ProfileTopPanel, "ProfileTopPanel"},
        {&PlayManager::ProfileBottomPanel, "ProfileBottomPanel"},
        {&PlayManager::TruckPanel, "TruckPanel"},
        {&PlayManager::TrailerPanel, "TrailerPanel"},
        {&PlayManager::SettingBack, "SettingBack"},
        {&PlayManager::FinePanel, "FinePanel"},
        {&PlayManager::GoodsInfoPanel, "GoodsInfoPanel"},
        {&PlayManager::CityMapPanel, "CityMapPanel"},
        {&PlayManager::MinMapObj, "MinMapObj"},
        {&PlayManager::QualityPanel, "QualityPanel"},
        {&PlayManager::ModeSelectPanel, "ModeSelectPanel"},
        {&PlayManager::SteerOn, "SteerOn"},
        {&PlayManager::TouchOn, "TouchOn"},
        {&PlayManager::AccelerometerOn, "AccelerometerOn"},
        {&PlayManager::TutorialPanel, "TutorialPanel"},
        {&PlayManager::StartTut, "StartTut"},
        {&PlayManager::AcceleratorTut, "AcceleratorTut"},
        {&PlayManager::TrailerTut, "TrailerTut"},
        {&PlayManager::MapTut, "MapTut"},
        {&PlayManager::NewTut, "NewTut"},
        {&PlayManager::DoublePrompt, "DoublePrompt"},
        {&PlayManager::FreeCoinPrompt, "FreeCoinPrompt"},
        {&PlayManager::NoAdNotification, "NoAdNotification"},
        {&PlayManager::EngineStart_UI, "EngineStart_UI"},
        {&PlayManager::Meter1, "Meter1"},
        {&PlayManager::Meter2, "Meter2"},
        {&PlayManager::Meter3, "Meter3"},
        {&PlayManager::Meter4, "Meter4"},
        {&PlayManager::Meter5, "Meter5"},
        {&PlayManager::BuyInGarage, "BuyInGarage"},
        {&PlayManager::PriceTextButton, "PriceTextButton"},
        {&PlayManager::beShortOfGoldCoins, "beShortOfGoldCoins"},
    };
    for (const auto& p : panels) m.*(p.field) = panelRef(p.name);
    // The minimap frame carries a rectangle; the loading screen its dots.
    GameObject& mini = make("MiniMap", canvas, false);
    // The frame is made by hand instead of through the table because it needs this extra
    // component.
    mini.addComponent<RectTransform>();
    m.MiniMap = &mini;
    GameObject& loading = make("LoadingScreen", canvas, false);
    for (int d = 0; d < 3; ++d) make("Dot" + std::to_string(d), &loading);
    m.LoadingScreen = &loading;
    // Tutorial overlays start shown, as a fresh scene lays them out.
    for (auto* p : {&m.TutorialPanel, &m.StartTut, &m.AcceleratorTut, &m.TrailerTut, &m.MapTut, &m.NewTut})
        (*p)->setActive(true);
    m.GFI = panelRef("GFI");
    m.GFI->setActive(true);
    m.GBI = panelRef("GBI");
    m.HandBrake_UI = imageObject("HandBrake_UI");
    m.HandBrake_UI->setActive(false);  // the start-up shows it, released
    m.HeadLight_On_UI = imageObject("HeadLight_On_UI");
    m.LeftIn = imageObject("LeftIn");
    m.RightIn = imageObject("RightIn");
    // Reuses the object that the panel loop made for EngineStart_UI, so it must stay after that
    // loop.
    m.EngineStart_UIImage = &m.EngineStart_UI->addComponent<Image>();

    m.FuelSlider = sliderRef("FuelSlider", 1);
    // Damage runs on a scale of 0 to 100, unlike the fuel and volume sliders, which end at 1.
    m.GoodsDamageSlider = sliderRef("GoodsDamageSlider", 100);
    m.EffectSlider = sliderRef("EffectSlider", 1);
    m.MusicSlider = sliderRef("MusicSlider", 1);
    m.DistaceText = textRef("DistaceText");
    m.SpeedText = textRef("SpeedText");
    m.SpeedFineText = textRef("SpeedFineText");
    m.GoodsInfoText = textRef("GoodsInfoText");
    m.GoldText = textRef("GoldText");
    m.VersionText = textRef("VersionText");
    m.PlayerNameText = textRef("PlayerNameText");
    m.CityNameText = textRef("CityNameText");
    m.NameText = textRef("NameText");
    m.PriceText = textRef("PriceText");
    m.InCityLimit = 60;
    m.OutCityLimit = 80;

    // JobPanel was created hidden by the table loop, and the rows become its children, so they
    // appear only when the panel is opened.
    GameObject& jobs = *m.JobPanel;
    for (int r = 0; r < kJobs; ++r) {
        // Builds one cell named after its column and row, such as "Company0"; the row number is
        // the job's index in the lists.
        auto rowText = [&](const std::string& col) {
            return Ref<Text>(&make(col + std::to_string(r), &jobs).addComponent<Text>());
        };
        m.CourierCompany.push_back(rowText("Company"));
        m.CourierName.push_back(rowText("Name"));
        m.CourierType.push_back(rowText("Type"));
        // Mind the names: TypeName gets the "Dest" cells, while CourierDest gets the "Distance"
        // cells.
        m.TypeName.push_back(rowText("Dest"));
        m.CourierDest.push_back(rowText("Distance"));
        m.CourierTime.push_back(rowText("Time"));
        m.CostText.push_back(rowText("Cost"));
        m.TrailerImage.push_back(&make("TrailerImage" + std::to_string(r), &jobs).addComponent<Image>());
        m.LockImage.push_back(&make("LockImage" + std::to_string(r), &jobs).addComponent<Image>());
    }
    GameObject& accept = make("AcceptButton", &jobs);
    m.AcceptButton = &accept.addComponent<Button>();
    // The script sits on the button's own object and is given the same Button that the manager
    // holds.
    accept.addComponent<NewAcceptButtonScript>().ThisButton = m.AcceptButton;
    m.DoubleClaim = &make("DoubleClaim", canvas).addComponent<Button>();
    m.DriveButton = &make("DriveButton", canvas).addComponent<Button>();
    // The UI manager starts with the board of city 0 as its current trigger point.
    ui->_currentMissionTriggerPoint = boards[0];

    // This has to be the last step. Switching the manager on lets it start, and anything assigned
    // afterwards would be absent from its start-up.
    managerObject_->setActive(true);
}

}  // namespace hl::test
