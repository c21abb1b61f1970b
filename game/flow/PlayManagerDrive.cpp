// The game manager's drive monitor: what the physics step watches while the
// player drives (engine lamp, fuel, distance and speed texts, speeding fines,
// camera views) and the goods figures. The rest of PlayManager lives beside
// it in game/flow/PlayManager*.cpp and game/*/PlayManager*.cpp.
#include "game/flow/PlayManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/math/Quat.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/prefs/Prefs.h"
#include "game/flow/GameCodes.h"
#include "game/flow/GameText.h"
#include "game/flow/ManagerOnTruck.h"
#include "game/flow/PlayManagerInternal.h"
#include "game/flow/Purse.h"
#include "game/flow/SceneAccess.h"
#include "game/missions/NewGameManager.h"
#include "game/missions/TrailerManager.h"
#include "services/MiniMapComponent.h"
#include "services/PlatformServices.h"
#include "vehicle/VehicleBody.h"
#include "vehicle/VehicleController.h"

namespace hl {

using namespace playmanager;

namespace {
// Metres under the ground's top that no truck on the ground ever reaches.
constexpr float kTruckLostBelow = 5;
}  // namespace

void PlayManager::onFixedStep() {
    if (SceneName != SceneNameType::Play) return;
    VehicleController* vc = playerIns ? PlayerControle.get() : nullptr;
    if (vc) EngineStartOn = vc->engineRunning;
    if (EngineStartOn) {
        if (scene::shown(PausePanel)) {
            scene::setImageEnabled(EngineStart_UIImage, false);
        } else {
            scene::show(EngineStart_UI, true);
            scene::setImageEnabled(EngineStart_UIImage, true);
        }
        if (TutorialOn == 1 && !AccelActive) {
            AccelActive = true;
            TutorialSetting(0);
        }
    } else {
        scene::setImageEnabled(EngineStart_UIImage, false);
    }
    if (vc) speed = vc->speed;
    CheckMissionStatus();
    // The fine watches the speed every step; its episode flags keep it to
    // one fine per speeding episode.
    GetSpeedFine();
    CheckCamView();
    if (VehicleController* c = PlayerControle.get()) c->steeringWheelControl = SteeringGet && !scene::shown(PausePanel);
    keepTruckInWorld();
    ShowSteeringControls();
}

void PlayManager::keepTruckInWorld() {
    GameObject* truck = playerIns.get();
    if (!truck) return;
    // The world is the ground the world plan lays under everything.
    if (!worldGround_) worldGround_ = world().findByName("Ground");
    GameObject* ground = worldGround_.get();
    if (!ground) return;
    // The ground stands still: its bounds are worked out again only when it
    // was moved (this runs every physics step).
    WorldBounds& b = worldBounds_;
    const uint64_t version = ground->transform().version();
    if (b.ground.get() != ground || b.version != version) {
        const Vec3 c = ground->transform().position();
        const Vec3 size = ground->transform().lossyScale();
        b = {Ref<GameObject>(ground),
             version,
             c,
             size / 2,
             c.y + size.y / 2,
             Ref<TerrainCollider>(ground->getComponent<TerrainCollider>())};
    }
    const Vec3 p = truck->transform().position();
    bool below = false, outside = false;
    if (const TerrainCollider* land = b.land.get()) {
        // Rolling ground: lost under it where the truck stands, or off its edge.
        outside = !land->covers({p.x, p.z});
        below = p.y < land->heightAt({p.x, p.z}) - kTruckLostBelow;
    } else {
        below = p.y < b.top - kTruckLostBelow;
        outside = std::fabs(p.x - b.centre.x) > b.half.x || std::fabs(p.z - b.centre.z) > b.half.z;
    }
    if (!below && !outside) return;
    // Put back between frames rather than in the middle of a physics step,
    // when the truck's wheels have already been worked out where it was.
    if (!returnPending_) {
        returnPending_ = true;
        invoke("ReturnTruckToRoad", 0);
    }
}

void PlayManager::ReturnTruckToRoad() {
    returnPending_ = false;
    GameObject* truck = playerIns.get();
    GameObject* ground = worldGround_.get();
    if (!truck || !ground) return;
    const Vec3 p = truck->transform().position();
    const TerrainCollider* land = ground->getComponent<TerrainCollider>();
    const Vec3 c = ground->transform().position();
    const Vec3 size = ground->transform().lossyScale();
    const float top = c.y + size.y / 2;
    // Off the terrain's edge the truck left the world, whatever its height.
    const bool below = land ? land->covers({p.x, p.z}) && p.y < land->heightAt({p.x, p.z}) - kTruckLostBelow
                            : p.y < top - kTruckLostBelow;
    auto* map = world().findFirst<MiniMapComponent>(true);
    if (!map) return;
    // The nearest point of the nearest road, and the road's way there.
    float best = INFINITY;
    Vec2 at{}, along{0, 1};
    for (const MiniMapRoad& r : map->roads)
        for (size_t i = 1; i < r.points.size(); ++i) {
            const Vec2 a = r.points[i - 1], b = r.points[i];
            const Vec2 d{b.x - a.x, b.y - a.y};
            const float len2 = d.x * d.x + d.y * d.y;
            if (len2 <= 0) continue;
            const float t = std::clamp(((p.x - a.x) * d.x + (p.z - a.y) * d.y) / len2, 0.0f, 1.0f);
            const Vec2 q{a.x + d.x * t, a.y + d.y * t};
            const float dist = (p.x - q.x) * (p.x - q.x) + (p.z - q.y) * (p.z - q.y);
            if (dist < best) {
                best = dist;
                at = q;
                along = d;
            }
        }
    if (!std::isfinite(best)) return;
    const float yaw = std::atan2(along.x, along.y) * 180.0f / 3.14159265f;
    // As high over the road as a spawn point stands.
    const Vec3 place{at.x, (land ? land->heightAt(at) : top) + 0.8f, at.y};
    // A hitched trailer is hitched again with the truck on the road, so it
    // comes along lined up behind it rather than wherever it fell.
    TrailerManager* holder = TManager.get();
    GameObject* trailer = holder && scene::shown(holder->Trailer) ? holder->Trailer.get() : nullptr;
    if (trailer) trailer->setActive(false);
    truck->transform().setPositionAndRotation(place, Quat::euler(0, yaw, 0));
    for (Rigidbody* b : truck->getComponentsInChildren<Rigidbody>(true)) {
        b->setVelocity({});
        b->setAngularVelocity({});
    }
    // The body the vehicle controller drives still carries the fall: without
    // stopping it too, the truck lands with that speed and bounces onto its
    // own trailer.
    if (VehicleController* vc = PlayerControle.get())
        if (VehicleBody* body = vc->body()) body->place(place, Quat::euler(0, yaw, 0), {}, {});
    if (trailer) trailer->setActive(true);
    Log::write("The truck " + std::string(below ? "fell below the ground" : "left the world") + " at (" +
               GameText::whole(p.x) + ", " + GameText::whole(p.y) + ", " + GameText::whole(p.z) +
               "); put back on the road at (" + GameText::whole(place.x) + ", " + GameText::whole(place.z) + ")");
}

void PlayManager::CheckMissionStatus() {
    const bool running = MissionActive;
    // The advert layer keeps interstitials away while a job is under way; it
    // hears of every start and end of one here, whichever operation made it.
    if (running != driveEpisodes_.jobToldToServices) {
        driveEpisodes_.jobToldToServices = running;
        if (running)
            PlatformServices::current().jobStarted();
        else
            PlatformServices::current().jobEnded();
    }
    GetDistance();
    if (running) GetFuel();
}

void PlayManager::GetFuel() {
    if (!MissionActive || !FuelSlider) return;
    const float v = scene::value(FuelSlider);
    const float max = scene::maxValue(FuelSlider);
    if (v <= max)
        scene::setValue(FuelSlider, v + Time::deltaTime());
    else
        scene::setValue(FuelSlider, max);
}

void PlayManager::GetDistance() {
    // Both texts are rebuilt only when what they show changes: the monitor
    // runs every physics step.
    if (MissionActive && playerIns) {
        Missions& job = NewGameManager::get().currentJob();
        GameObject& drop = *job._dropPoint;
        const uint64_t version = drop.transform().version();
        if (driveShown_.dropSeen.get() != &drop || version != driveShown_.dropSeenVersion) {
            driveShown_.dropSeen = &drop;
            driveShown_.dropSeenVersion = version;
            driveShown_.dropSeenPosition = drop.transform().position();
        }
        const float d = Vec3::distance(playerIns->transform().position(), driveShown_.dropSeenPosition);
        // Formatted only when it is shown: this runs every physics step.
        if (debugOn) debugLog(true, "Distance = " + GameText::general(d));
        if (Text* t = DistaceText.get()) {
            // The text is the rounded figure in kilometres or in metres; it
            // is rebuilt when that figure (or the unit) changes, not at every
            // unit the truck rolls.
            const double units = std::trunc(static_cast<double>(d));
            const bool km = d >= 250.0f;
            const double figure = GameText::roundHalfEven(km ? static_cast<double>(static_cast<float>(units) / 250.0f)
                                                             : units * 4.0);
            const double shownKey = km ? -1 - figure : figure;  // kilometres and metres never share a key
            if (shownKey != driveShown_.shownDistanceKey || t->text != driveShown_.shownDistance) {
                t->text = GameText::distance(d);
                driveShown_.shownDistanceKey = shownKey;
                driveShown_.shownDistance = t->text;
            }
        }
    }
    if (Text* t = SpeedText.get()) {
        const double shown = GameText::roundHalfEven(speed);
        if (shown != driveShown_.shownSpeedValue || t->text != driveShown_.shownSpeed) {
            t->text = GameText::whole(shown) + " Km/h";
            driveShown_.shownSpeedValue = shown;
            driveShown_.shownSpeed = t->text;
        }
    }
}

void PlayManager::CheckCamView() {
    GameObject* driver = TruckManager ? TruckManager->Driver.get() : nullptr;
    if (CameraCount == camview::Cab) {
        for (auto* p : {&MiniMap, &MiniButton, &Meter1, &Meter2, &Meter3, &Meter4, &Meter5}) scene::show(*p, false);
        if (driver && driver->activeSelf()) driver->setActive(false);
    } else if (!PauseGame && scene::shown(PlayPanel)) {
        for (auto* p : {&MiniMap, &MiniButton, &Meter1, &Meter2, &Meter3, &Meter4, &Meter5}) scene::show(*p, true);
        if (driver && !driver->activeSelf()) driver->setActive(true);
    }
}

void PlayManager::StartCameraUI() {
    PanelSettings(CameraCount == camview::IntroShow ? layout::NothingShown : layout::DrivingStart);
}

void PlayManager::GetDamageFine() {
    const float p = NewGameManager::get().currentJob()._cashPoints;
    const float q = scene::value(GoodsDamageSlider);
    GoodsDamage = p * q / 100 - p;
}

void PlayManager::GetGoodsInfo() {
    scene::show(GoodsInfoPanel, !scene::activeSelf(GoodsInfoPanel));
    if (!MissionActive) return;
    Missions& m = NewGameManager::get().currentJob();
    // Labelled as the job page labels its columns.
    scene::setText(GoodsInfoText, "公司 Company: " + m.CouriorCompany + "\n货物 Cargo: " + m.CouriorType +
                                      "\n目的地 To: " + m.CouriorCity +
                                      "\n报酬 Pay: " + GameText::general(m._cashPoints) +
                                      " 金币 gold\n距离 Distance: " + m.ShowDistance + "\n时限 Time: " + m.ShowTime);
}

void PlayManager::chargeFine(float fine) {
    CurruntFine = fine;
    if (static_cast<float>(Gold) < fine)
        Gold = 0;
    else
        Gold = Purse::add(Gold, -static_cast<long long>(fine));
    Prefs::setInt("MyMoney", Gold);
    debugLog(debugOn, "Limit Fine Current Gold = " + std::to_string(Gold));
}

std::string PlayManager::fineNotice(float limit, float fine) {
    return "超速罚款 Speeding fine: " + GameText::general(fine) + " 金币 gold\n超过 Over " + GameText::general(limit) +
           " km/h";
}

void PlayManager::GetSpeedFine() {
    if (!MissionActive) return;
    const float s = speed;
    const bool lower = s > LowerFineSpeed && s < UpperFineSpeed;
    const bool upper = s > UpperFineSpeed;
    if (lower || upper) {
        if (scene::shown(FinePanel)) return;
        if (!driveEpisodes_.speedLimitFifty && !driveEpisodes_.speedLimitEighty) chargeFine(lower ? 100.0f : 500.0f);
        driveEpisodes_.speedLimitFifty = lower;
        driveEpisodes_.speedLimitEighty = upper;
        scene::show(FinePanel, true);
        scene::setText(SpeedFineText, fineNotice(lower ? InCityLimit : OutCityLimit, CurruntFine));
        return;
    }
    driveEpisodes_.speedLimitFifty = driveEpisodes_.speedLimitEighty = false;
    scene::show(FinePanel, false);
    scene::setText(SpeedFineText, "");
}

void PlayManager::reflectDrive(TypeBuilder<PlayManager>& t) {
    t.field("EngineStart_UI", &PlayManager::EngineStart_UI);
    t.field("EngineStart_UIImage", &PlayManager::EngineStart_UIImage);
    t.field("FuelSlider", &PlayManager::FuelSlider);
    t.field("Meter1", &PlayManager::Meter1);
    t.field("Meter2", &PlayManager::Meter2);
    t.field("Meter3", &PlayManager::Meter3);
    t.field("Meter4", &PlayManager::Meter4);
    t.field("Meter5", &PlayManager::Meter5);
    t.field("GoodsDamageSlider", &PlayManager::GoodsDamageSlider);
    t.field("DistaceText", &PlayManager::DistaceText);
    t.field("SpeedText", &PlayManager::SpeedText);
    t.field("SpeedFineText", &PlayManager::SpeedFineText);
    t.field("GoodsInfoText", &PlayManager::GoodsInfoText);
    t.field("speed", &PlayManager::speed);
    t.field("InCityLimit", &PlayManager::InCityLimit, rules::range(1, 300));
    t.field("OutCityLimit", &PlayManager::OutCityLimit, rules::range(1, 300));
    t.field("CurruntFine", &PlayManager::CurruntFine);
    t.field("GoodsDamage", &PlayManager::GoodsDamage);
    t.method("GetFuel", &PlayManager::GetFuel);
    t.method("CheckCamView", &PlayManager::CheckCamView);
    t.method("StartCameraUI", &PlayManager::StartCameraUI);
    t.method("GetDamageFine", &PlayManager::GetDamageFine);
    t.method("GetGoodsInfo", &PlayManager::GetGoodsInfo);
}

}  // namespace hl
