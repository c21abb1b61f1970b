#include "app/bot/CampaignBot.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iomanip>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "app/autopilot/Autopilot.h"
#include "app/runner/Runner.h"
#include "app/traffic/Traffic.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/flow/PlayManager.h"
#include "game/missions/GameLevels.h"
#include "game/missions/MapSelection.h"
#include "game/missions/Missions.h"
#include "game/missions/NewGameManager.h"
#include "vehicle/TrailerPhysics.h"
#include "vehicle/VehicleController.h"

namespace hl {

namespace {

constexpr int kCities = 4;
constexpr int kJobs = 5;
constexpr int kTrucks = 4;
constexpr int kStarterTruck = 3;
// The scene list: 0 start-up, 1 home, 2 garage, 3 and 4 play.
constexpr int kHomeScene = 1, kGarageScene = 2, kPlayScene = 3;
// How far one city's jobs may run ahead of the city furthest behind. The
// jobs' experience is set for this (docs/economy.md): played one city after
// another, five deliveries could not climb the seven levels a city's pay
// of experience spans.
constexpr int kCitySpread = 2;
// The pace a drive is given: how far under the posted limit the autopilot
// holds and its top speed on open road (km/h), and how hard it takes the
// corners (m/s^2 sideways): never over the limit, sometimes well under.
constexpr double kMarginMin = 2, kMarginMax = 6;
constexpr double kTopMin = 50, kTopMax = 58;
constexpr double kCornerMin = 1.3, kCornerMax = 1.6;
// What the player knows of the roads: the steepest grade between the cities,
// and the pace up it below which a loaded truck would not make the clock.
// A job is taken only with a truck that climbs that grade with the job's
// load at least this fast.
constexpr float kSteepestGrade = 0.06f;
constexpr float kHillPace = 35;  // km/h

struct Stuck : std::runtime_error {
    using std::runtime_error::runtime_error;
};

int mapPointOf(int city) {
    for (int p = 0; p < kCities; ++p)
        if (MapSelection::cityOfPoint(p) == city) return p;
    throw Stuck("the city map has no point for city " + std::to_string(city));
}

std::string truckKey(int t) { return "Truck" + std::to_string(t); }

// Columns on a terminal: Chinese characters take two.
int displayWidth(const std::string& s) {
    int w = 0;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        w += len >= 3 ? 2 : 1;
        i += len;
    }
    return w;
}

}  // namespace

bool CampaignBot::wanted(const std::vector<std::string>& args) {
    return std::find(args.begin(), args.end(), "--bot") != args.end();
}

int CampaignBot::main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Options o;
    bool headless = false;
    std::string which;
    try {
        for (size_t i = 0; i < args.size(); ++i) {
            const std::string& a = args[i];
            auto value = [&]() -> const std::string& {
                if (i + 1 >= args.size()) throw std::invalid_argument(a + " needs a value");
                return args[++i];
            };
            if (a == "--headless") {
                headless = true;
            } else if (a == "--bot") {
                which = value();
            } else if (a == "--seed") {
                o.seed = RunOptions::parseSeed(value());
            } else if (a == "--data-dir") {
                o.dataDir = value();
            } else if (a == "--truck") {
                const std::string& v = value();
                if (v.size() != 1 || v[0] < '0' || v[0] >= '0' + kTrucks)
                    throw std::invalid_argument("--truck takes a truck number from 0 to " +
                                                std::to_string(kTrucks - 1) + ", got \"" + v + "\"");
                o.fleetTruck = v[0] - '0';
            } else {
                throw std::invalid_argument("the campaign bot does not take " + a);
            }
        }
        if (which != "campaign" && which != "job" && which != "fleet")
            throw std::invalid_argument("the bots are \"campaign\", \"job\" and \"fleet\", got \"" + which + "\"");
        o.oneJob = which == "job";
        if (which == "fleet" && o.fleetTruck < 0) throw std::invalid_argument("the fleet bot needs --truck T");
        if (which != "fleet" && o.fleetTruck >= 0) throw std::invalid_argument("--truck is for the fleet bot");
        if (!headless) throw std::invalid_argument("the campaign bot plays headless: add --headless");
    } catch (const std::exception& e) {
        err << "haulage: " << e.what() << "\n"
            << "usage: haulage --headless --bot campaign|job [--seed N] [--data-dir DIR]\n"
            << "       haulage --headless --bot fleet --truck T [--data-dir DIR]\n";
        return 2;
    }

    std::string folder = o.dataDir;
    bool temporary = false;
    try {
        if (folder.empty()) {
            // A fresh folder of its own: the player's save stays untouched.
            auto base = std::filesystem::temp_directory_path() / "haulage-campaign";
            std::filesystem::create_directories(base);
            for (int i = 0;; ++i) {
                auto p = base / ("run-" + std::to_string(o.seed) + "-" + std::to_string(i));
                if (std::filesystem::create_directory(p)) {
                    folder = p.string();
                    break;
                }
            }
            temporary = true;
        }
        Runner::openPlayerData(folder);
        Prefs::deleteAll();
        if (o.fleetTruck >= 0) {
            // The truck is the player's and chosen before the game first looks.
            Prefs::setInt(truckKey(o.fleetTruck), 0);
            Prefs::setInt("ThisTruck", o.fleetTruck);
        }
    } catch (const std::exception& e) {
        err << "haulage: " << e.what() << "\n";
        return 2;
    }

    int code = 0;
    {
        Runner r(out);
        r.world().seed(o.seed);
        r.world().setHeadless(true);  // the bots never draw
        try {
            r.loadSceneList(Runner::shippedSceneList());
            r.loadScene(0);
            CampaignBot bot(r, out, o.seed);
            if (o.oneJob) {
                bot.playOne();
            } else if (o.fleetTruck >= 0) {
                bot.playFleet(o.fleetTruck);
            } else {
                const Summary s = bot.play();
                out << std::fixed << std::setprecision(1) << "campaign done: " << s.deliveries << " deliveries, "
                    << s.goldEarned << " gold earned, " << s.trucksOwned << " trucks owned, level " << s.level
                    << ", game time " << s.gameSeconds << " s, wall time " << std::setprecision(2) << s.wallSeconds
                    << " s (" << std::setprecision(0) << (s.wallSeconds > 0 ? s.gameSeconds / s.wallSeconds : 0)
                    << " x real time)\n";
                out << std::setprecision(0) << "traffic: " << s.trafficMost << " vehicles at most, "
                    << s.trafficCollisions << " collisions with the truck, " << s.trafficParked
                    << " pulled in when stuck, " << s.trafficWait << " s held back\n";
                // How much room the time limits leave over the autopilot's drive.
                const JobResult* tight = nullptr;
                for (const JobResult& j : s.jobs)
                    if (j.seconds > 0 && (!tight || j.limit / j.seconds < tight->limit / tight->seconds)) tight = &j;
                if (tight)
                    out << std::setprecision(2) << "tightest time limit: " << tight->limit / tight->seconds
                        << " x the drive (city " << tight->city << " job " << tight->job << ")\n";
                // One line a sweep can read; -1 where it never happened.
                out << "figures: first-bought=" << (s.boughtAfter.empty() ? -1 : s.boughtAfter.front())
                    << " dearest-bought=" << s.dearestAfter << " first-in-reach=" << s.firstInReach
                    << " all-in-reach=" << s.allInReach << " gold=" << Prefs::getInt("MyMoney") << " level=" << s.level
                    << " top-step=" << s.topStep << std::setprecision(2)
                    << " tightest=" << (tight ? tight->limit / tight->seconds : 0.0) << "\n";
                out << "final store: MyMoney=" << Prefs::getInt("MyMoney") << " xpPoints=" << Prefs::getInt("xpPoints")
                    << " curLvl=" << Prefs::getInt("curLvl") << " DropCount=" << Prefs::getInt("DropCount")
                    << " ThisTruck=" << Prefs::getInt("ThisTruck");
                for (int t = 0; t < kTrucks; ++t) out << " " << truckKey(t) << "=" << Prefs::getInt(truckKey(t), -1);
                out << " SpawnPoint=" << Prefs::getInt("SpawnPoint", -1)
                    << " MapSelected=" << Prefs::getInt("MapSelected", -1) << "\n";
            }
        } catch (const std::exception& e) {
            out << "stuck: " << e.what() << "\n";
            code = 1;
        }
    }
    Prefs::close();
    if (temporary) {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    return code;
}

CampaignBot::CampaignBot(Runner& runner, std::ostream& out, uint32_t seed) : r_(runner), out_(out), dice_(seed) {}

uint64_t CampaignBot::Dice::next() {
    // SplitMix64: small, and the same sequence on every compiler.
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

int CampaignBot::Dice::below(int n) { return n <= 1 ? 0 : static_cast<int>(next() % static_cast<uint64_t>(n)); }

double CampaignBot::Dice::unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }

int CampaignBot::scene() { return r_.world().activeSceneIndex(); }

bool CampaignBot::inScene(int index) { return scene() == index; }

GameObject* CampaignBot::live(const std::string& name) {
    GameObject* o = r_.world().findByName(name);
    return o && o->activeInHierarchy() ? o : nullptr;
}

bool CampaignBot::shown(const std::string& name) { return live(name) != nullptr; }

void CampaignBot::press(const std::string& button) {
    GameObject* o = live(button);
    if (!o) {
        std::string what = phase_ + ": the button " + button + " is not on screen (shown:";
        for (const char* p : {"PlayPanel", "HudControls", "CompletePanel", "PausePanel", "SettingPanel", "JobPanel",
                              "TimeOutPanel", "GoodsPanel", "LoadingScreen", "TruckPanel", "HomeGarage"})
            if (shown(p)) what += std::string(" ") + p;
        throw Stuck(what + ")");
    }
    Button* b = o->getComponent<Button>();
    if (!b) throw Stuck(phase_ + ": " + button + " is not a button");
    if (!b->press()) throw Stuck(phase_ + ": the button " + button + " cannot be pressed");
    if (!r_.advanceFrames(1)) throw Stuck(phase_ + ": the game ended");
}

void CampaignBot::waitFor(const std::function<bool()>& done, double seconds, const std::string& what) {
    r_.advanceFrames(Runner::framesFor(seconds), done);
    if (r_.ended()) throw Stuck(phase_ + ": the game ended while waiting for " + what);
    if (!done()) throw Stuck(phase_ + ": " + what + " did not happen within " + std::to_string(int(seconds)) + " s");
}

void CampaignBot::drive(const std::string& target, double timeout, const std::string& phase) {
    phase_ = phase;
    GameObject* goal = live(target);
    if (!goal) throw Stuck(phase + ": no " + target + " to drive to");
    GameObject* truck = r_.world().findWithTag("Player");
    if (!truck) throw Stuck(phase + ": no truck");
    if (plainRoads_)
        if (Traffic* t = r_.world().findFirst<Traffic>()) {
            t->autoSpawn = false;
            t->clear();
        }
    Autopilot* pilot = r_.world().findFirst<Autopilot>();
    if (!pilot) pilot = &r_.world().createObject("Autopilot").addComponent<Autopilot>();
    pilot->vehicle = truck;
    if (auto* vc = truck->getComponent<VehicleController>()) {
        pilot->maxSteerAngle = vc->maxSteerAngle;
        pilot->minSteerAngle = vc->minSteerAngle;
        pilot->steerNarrowingSpeed = vc->steerNarrowingSpeed;
    }
    if (paceMargin_ >= 0) {
        pilot->limits.postedMargin = paceMargin_;
        pilot->limits.maxSpeed = paceTop_;
        pilot->limits.lateralAccel = paceCorner_;
    }
    int retries = 0;
    const double until = Time::time() + timeout;
    pilot->driveTo(*goal);
    for (;;) {
        // The clock running out or a destroyed load stops the game: the
        // player takes the continue the page offers and drives on.
        // Looked up once: a search by name every frame would cost more than
        // the game's own frame.
        Ref<GameObject> timeOut = r_.world().findAnyByName("TimeOutPanel");
        Ref<GameObject> goods = r_.world().findAnyByName("GoodsPanel");
        auto interrupted = [&] {
            return (timeOut && timeOut->activeInHierarchy()) || (goods && goods->activeInHierarchy());
        };
        r_.advanceFrames(Runner::framesFor(std::max(0.0, until - Time::time())),
                         [&] { return pilot->state() != Autopilot::State::Driving || interrupted(); });
        if (r_.ended()) throw Stuck(phase + ": the game ended");
        if (shown("TimeOutPanel")) {
            out_ << "  time out on the way to " << target << ": continue\n";
            press("TimeOutContinueButton");
            continue;
        }
        if (shown("GoodsPanel")) {
            out_ << "  goods destroyed on the way to " << target << ": repair\n";
            press("GoodsRepairButton");
            continue;
        }
        if (pilot->state() == Autopilot::State::Arrived) {
            summary_.trafficWait += pilot->stats().trafficWait;
            countTraffic();
            return;
        }
        if (pilot->state() == Autopilot::State::Driving) {
            pilot->stop();
            throw Stuck(phase + ": did not reach " + target + " in " + std::to_string(int(timeout)) + " s");
        }
        // Failed: one more try from where the truck stands.
        if (++retries > 2 || !live(target)) throw Stuck(phase + ": " + pilot->failure());
        pilot->driveTo(*live(target));
    }
}

long long CampaignBot::purse() const { return Prefs::getInt("MyMoney"); }

bool CampaignBot::owned(int t) const {
    return t == kStarterTruck || t >= static_cast<int>(prices_.size()) ||
           Prefs::getInt(truckKey(t), prices_[static_cast<size_t>(t)]) == 0;
}

int CampaignBot::cheapestUnowned() const {
    int best = -1;
    for (int t = 0; t < kTrucks && t < static_cast<int>(prices_.size()); ++t) {
        if (owned(t)) continue;
        if (best < 0 || prices_[static_cast<size_t>(t)] < prices_[static_cast<size_t>(best)]) best = t;
    }
    return best;
}

void CampaignBot::chooseTarget() {
    // Half the time the cheapest truck still for sale, else any of them: a
    // player who saves for a dearer truck first.
    std::vector<int> forSale;
    for (int t = 0; t < kTrucks && t < static_cast<int>(prices_.size()); ++t)
        if (!owned(t)) forSale.push_back(t);
    if (forSale.empty()) {
        target_ = -1;
    } else if (!explore_ || dice_.unit() < 0.5) {
        target_ = cheapestUnowned();
    } else {
        target_ = forSale[static_cast<size_t>(dice_.below(static_cast<int>(forSale.size())))];
    }
}

bool CampaignBot::targetInReach() const {
    return target_ >= 0 && !owned(target_) && purse() >= prices_[static_cast<size_t>(target_)];
}

std::vector<int> CampaignBot::openCities(const std::vector<int>& done, bool haulableOnly) const {
    // The cities whose next job keeps every city within kCitySpread jobs of
    // the others; with haulableOnly, of those only the ones whose next job
    // the truck driven now can haul up the hills in time.
    std::vector<int> open;
    for (int c = 0; c < kCities; ++c) {
        if (done[static_cast<size_t>(c)] >= kJobs) continue;
        std::vector<int> after = done;
        ++after[static_cast<size_t>(c)];
        const auto [lo, hi] = std::minmax_element(after.begin(), after.end());
        if (*hi - *lo > kCitySpread) continue;
        if (haulableOnly && !canHaul(haulerTruck(), c, done[static_cast<size_t>(c)])) continue;
        open.push_back(c);
    }
    return open;
}

int CampaignBot::nextCity(const std::vector<int>& done) {
    // The seed picks among the open cities, and half the time stays in the
    // city the truck is in when that one may go on. When the truck can haul
    // none of their jobs the player has to try one anyway.
    std::vector<int> open = openCities(done, true);
    if (open.empty()) open = openCities(done, false);
    if (open.empty()) throw Stuck("campaign: no city has a job left");
    if (std::find(open.begin(), open.end(), spawnCity_) != open.end() && dice_.unit() < 0.5) return spawnCity_;
    return open[static_cast<size_t>(dice_.below(static_cast<int>(open.size())))];
}

int CampaignBot::haulerTruck() const {
    // The dearest truck owned: the trucks for sale pull harder the dearer
    // they are.
    int drive = kStarterTruck;
    for (int t = 0; t < kTrucks && t < static_cast<int>(prices_.size()); ++t)
        if (t != kStarterTruck && owned(t) &&
            (drive == kStarterTruck || prices_[static_cast<size_t>(t)] > prices_[static_cast<size_t>(drive)]))
            drive = t;
    return drive;
}

float CampaignBot::hillPace(int truck, int city, int job) const {
    // The truck's own figures with its trailer and the job's load, as the
    // job panel gives it.
    GameObject* truckObject = r_.world().findAnyByName("playerTruck" + std::to_string(truck));
    const VehicleController* vc = truckObject ? truckObject->getComponent<VehicleController>() : nullptr;
    if (!vc) return kHillPace;  // nothing to judge by: take the job
    float trailer = 0;
    if (GameObject* t = r_.world().findAnyByName("playerTruck" + std::to_string(truck) + "Trailer"))
        if (const TrailerPhysics* tp = t->getComponent<TrailerPhysics>()) trailer = tp->tareMass;
    const float cargo = NewGameManager::get().rowJob(city, job)._cargoMass;
    return vc->climbingSpeed(vc->mass + trailer + cargo, kSteepestGrade);
}

bool CampaignBot::canHaul(int truck, int city, int job) const {
    // Before the first drive there is nothing to judge by; the first jobs
    // are the light ones.
    const size_t i = static_cast<size_t>((truck * kCities + city) * kJobs + job);
    return i >= paces_.size() || paces_[i] >= kHillPace;
}

void CampaignBot::learnPaces() {
    // The trucks' figures are the play scene's: read once, for every truck
    // and job, so the choice holds in the menus too.
    if (!paces_.empty()) return;
    for (int t = 0; t < kTrucks; ++t)
        for (int c = 0; c < kCities; ++c)
            for (int j = 0; j < kJobs; ++j) paces_.push_back(hillPace(t, c, j));
}

int CampaignBot::truckFor(const std::vector<int>& done) const {
    // The cheapest truck for sale that could haul one of the next jobs.
    int best = -1;
    for (int t = 0; t < kTrucks && t < static_cast<int>(prices_.size()); ++t) {
        if (owned(t)) continue;
        bool any = false;
        for (int c = 0; c < kCities && !any; ++c)
            any = done[static_cast<size_t>(c)] < kJobs && canHaul(t, c, done[static_cast<size_t>(c)]);
        if (any && (best < 0 || prices_[static_cast<size_t>(t)] < prices_[static_cast<size_t>(best)])) best = t;
    }
    return best;
}

void CampaignBot::startUp() {
    phase_ = "start-up";
    waitFor([&] { return shown("AgreementPanel") || shown("HealthPanel"); }, 2, "the agreement or the notice");
    if (shown("AgreementPanel")) press("AgreeButton");
    waitFor([&] { return inScene(kGarageScene); }, 5, "the garage");
    waitFor([&] { return shown("HomeGarage"); }, 2, "the garage's home page");
    if (PlayManager* pm = PlayManager::instance.get()) prices_ = pm->TruckPrice;
}

void CampaignBot::countTraffic() {
    // A scene's traffic counts from its start; a new scene brings new traffic.
    Traffic* t = r_.world().findFirst<Traffic>();
    if (!t) return;
    if (trafficSerial_ != r_.world().sceneSerial() || trafficScene_ != t) {
        trafficSerial_ = r_.world().sceneSerial();
        trafficScene_ = t;
        trafficHits_ = trafficParks_ = 0;
    }
    summary_.trafficCollisions += t->collisions() - trafficHits_;
    summary_.trafficParked += t->parkings() - trafficParks_;
    trafficHits_ = t->collisions();
    trafficParks_ = t->parkings();
    summary_.trafficMost = std::max(summary_.trafficMost, t->activeCount());
}

void CampaignBot::toMenus() {
    phase_ = "back to the menus";
    countTraffic();
    press("PauseButton");
    press("PauseHomeButton");
    waitFor([&] { return inScene(kHomeScene); }, 10, "the home scene");
    waitFor([&] { return shown("TruckPanel"); }, 2, "the showroom");
    spawnCity_ = -1;
}

void CampaignBot::buyTrucks() {
    // In the showroom: buy the truck saved for while the purse reaches it
    // (choosing the next one each time), and drive the dearest one owned.
    phase_ = "garage";
    if (!shown("TruckPanel")) press("TrucksButton");
    for (; targetInReach(); chooseTarget()) {
        const int t = target_;
        for (int i = 0; i < kTrucks && PlayManager::instance->CurrentTruck != t; ++i) press("TruckNextButton");
        const long long before = purse();
        press("BuyButton");
        if (Prefs::getInt(truckKey(t), -1) != 0) throw Stuck("garage: buying truck " + std::to_string(t) + " failed");
        out_ << "bought truck " << t << " (" << PlayManager::instance->TruckName[static_cast<size_t>(t)] << ") for "
             << before - purse() << ", gold " << purse() << "\n";
        summary_.bought.push_back(PlayManager::instance->TruckName[static_cast<size_t>(t)]);
        summary_.boughtAfter.push_back(summary_.deliveries);
        if (prices_[static_cast<size_t>(t)] == *std::max_element(prices_.begin(), prices_.end()))
            summary_.dearestAfter = summary_.deliveries;
    }
    const int drive = driveTruck_ >= 0 ? driveTruck_ : haulerTruck();
    for (int i = 0; i < kTrucks && PlayManager::instance->CurrentTruck != drive; ++i) press("TruckNextButton");
    press("TruckBackButton");
}

void CampaignBot::toCity(int city) {
    if (inScene(kHomeScene) || inScene(kGarageScene)) {
        if (inScene(kHomeScene)) buyTrucks();
        phase_ = "menus";
        waitFor([&] { return shown("PlayButton"); }, 2, "the home page");
        press("PlayButton");
        press("FreeCoinSkipButton");
        waitFor([&] { return shown("JobModeButton"); }, 2, "the mode choice");
        press("JobModeButton");
        waitFor([&] { return shown("CityMapStartButton"); }, 2, "the city map");
        press("MapPointButton" + std::to_string(mapPointOf(city)));
        press("CityMapStartButton");
        waitFor([&] { return inScene(kPlayScene); }, 5, "the play scene");
        phase_ = "camera show";
        // The intro show plays on the way in from the menus; skip it once
        // the skip button is up.
        waitFor([&] { return shown("SkipButton") || shown("PlayPanel"); }, 15, "the camera show");
        if (shown("SkipButton")) press("SkipButton");
        waitFor([&] { return shown("PlayPanel"); }, 5, "the driving HUD");
        spawnCity_ = city;
        learnPaces();
        return;
    }
    throw Stuck("menus: not in a menu scene (scene " + std::to_string(scene()) + ")");
}

CampaignBot::JobResult CampaignBot::playJob(int city, int job) {
    JobResult res;
    res.city = city;
    res.job = job;
    const std::string c = std::to_string(city);
    if (explore_) {
        // This job's pace: never over the posted limit, sometimes well under.
        paceMargin_ = static_cast<float>(kMarginMin + (kMarginMax - kMarginMin) * dice_.unit());
        paceTop_ = static_cast<float>(kTopMin + (kTopMax - kTopMin) * dice_.unit());
        paceCorner_ = static_cast<float>(kCornerMin + (kCornerMax - kCornerMin) * dice_.unit());
    }
    say("driving to the job board of " + cityName(city));
    drive("JobBoard" + c, 400, "to the job board");
    res.phase = "board";
    waitFor([&] { return shown("JobPanel"); }, 2, "the job panel");
    press("JobRow" + std::to_string(job));
    phase_ = "accept";
    press("AcceptButton");
    if (!PlayManager::instance->MissionActive) throw Stuck("accept: job " + std::to_string(job) + " did not start");
    res.phase = "accepted";
    res.limit = NewGameManager::get().currentJob()._timers;
    {
        const Missions& m = NewGameManager::get().currentJob();
        say("accepted: " + m.CouriorCompany + ", " + m.CouriorType + " to " + m.CouriorCity + ", " + m.ShowDistance +
            ", " + m.ShowTime);
        say("driving to the trailer");
    }
    const double accepted = Time::time();
    const long long before = purse();

    drive("HitchPoint" + c, res.limit + 120, "to the trailer");
    waitFor([&] { return !shown("PlayerTrailer" + c); }, 2, "the hitch");
    res.phase = "hitched";
    say("trailer hitched; driving to the drop point");
    drive("DropTrigger", res.limit + 300, "to the drop point");
    waitFor([&] { return !PlayManager::instance->MissionActive; }, 2, "the delivery");
    res.seconds = Time::time() - accepted;
    res.phase = "delivered";
    phase_ = "tally";
    waitFor([&] { return purse() != before; }, 5, "the pay");
    // The counters of the completion page count up a moment longer.
    r_.advanceSeconds(verbose_ ? 3.0 : 1.0);
    if (verbose_) {
        say("delivered in " + std::to_string(static_cast<int>(res.seconds)) + " s; the tally:");
        for (const char* line : {"TimeLine", "DistanceLine", "MoneyLine", "GoodsLine", "TrafficLine", "TotalLine",
                                 "ExperienceLine", "LevelText"}) {
            GameObject* caption = r_.world().findByName(std::string(line) + "Caption");
            // The experience line's counter has no figure of its own to show;
            // the page's experience total says it.
            GameObject* value = r_.world().findByName(std::string(line) == "ExperienceLine" ? "XpText" : line);
            const Text* ct = caption ? caption->getComponent<Text>() : nullptr;
            const Text* vt = value ? value->getComponent<Text>() : nullptr;
            const std::string label = ct ? ct->text : std::string();
            out_ << "    " << label << std::string(static_cast<size_t>(std::max(1, 30 - displayWidth(label))), ' ')
                 << (vt ? vt->text : "") << "\n";
        }
    }
    press("ContinueButton");
    // The way off the completion page offers the double pay first; the bot
    // plays for the tally as earned.
    if (shown("DoublePrompt")) press("DoubleSkipButton");
    res.paid = purse() - before;
    res.gold = purse();
    res.level = Prefs::getInt("curLvl");
    return res;
}

void CampaignBot::say(const std::string& line) {
    if (!verbose_) return;
    out_ << std::fixed << std::setprecision(1) << "[" << Time::time() << " s] " << line << "\n";
    out_.flush();
}

std::string CampaignBot::cityName(int city) const {
    const PlayManager* pm = PlayManager::instance.get();
    if (pm && city >= 0 && city < static_cast<int>(pm->CurCityName.size()))
        return pm->CurCityName[static_cast<size_t>(city)];
    return "city " + std::to_string(city);
}

void CampaignBot::playOne() {
    verbose_ = true;
    explore_ = false;
    say("start-up: agreement and health notice");
    startUp();
    say("garage: play, job mode, city map, " + cityName(0));
    toCity(0);
    const JobResult j = playJob(0, 0);
    progress(j);
}

void CampaignBot::progress(const JobResult& j) {
    out_ << std::fixed << std::setprecision(1) << "city " << j.city << " job " << j.job << " " << j.phase << " gold "
         << j.gold << " level " << j.level << " (+" << j.paid << ", " << j.seconds << " s of " << j.limit << " s)\n";
    out_.flush();
}

CampaignBot::Summary CampaignBot::play() {
    started_ = std::chrono::steady_clock::now();
    const double gameStart = Time::time();
    startUp();
    chooseTarget();
    const long long startPurse = purse();
    long long cheapest = -1, allThree = 0;
    for (int t = 0; t < kTrucks && t < static_cast<int>(prices_.size()); ++t) {
        if (t == kStarterTruck) continue;
        const long long p = prices_[static_cast<size_t>(t)];
        if (cheapest < 0 || p < cheapest) cheapest = p;
        allThree += p;
    }
    std::vector<int> done(kCities, 0);
    int lastLevel = Prefs::getInt("curLvl");
    for (int n = 0; n < kCities * kJobs; ++n) {
        // No job left that the truck driven now can haul: save for the
        // cheapest truck that can, and buy it as soon as the purse allows.
        if (openCities(done, true).empty()) {
            const int need = truckFor(done);
            if (need >= 0) target_ = need;
            if (targetInReach() && inScene(kPlayScene)) toMenus();
        }
        const int city = nextCity(done);
        const int job = done[static_cast<size_t>(city)];
        if (spawnCity_ != city || !inScene(kPlayScene)) {
            if (inScene(kPlayScene)) toMenus();
            toCity(city);
        }
        JobResult j = playJob(city, job);
        progress(j);
        ++done[static_cast<size_t>(city)];
        summary_.jobs.push_back(j);
        ++summary_.deliveries;
        summary_.goldEarned += j.paid;
        summary_.topStep = std::max(summary_.topStep, j.level - lastLevel);
        lastLevel = j.level;
        if (summary_.firstInReach < 0 && cheapest >= 0 && purse() >= cheapest)
            summary_.firstInReach = summary_.deliveries;
        if (summary_.allInReach < 0 && startPurse + summary_.goldEarned >= allThree)
            summary_.allInReach = summary_.deliveries;
        // The truck saved for in reach: to the showroom before the next job.
        if (targetInReach()) toMenus();
    }
    // With the last pay, whatever is still for sale and in reach, cheapest
    // first.
    for (;;) {
        target_ = cheapestUnowned();
        if (!targetInReach()) break;
        if (inScene(kPlayScene)) toMenus();
        explore_ = false;
        buyTrucks();
    }
    summary_.level = Prefs::getInt("curLvl");
    summary_.trucksOwned = 1;
    for (int t = 0; t < kTrucks; ++t)
        if (t != kStarterTruck && Prefs::getInt(truckKey(t), -1) == 0) ++summary_.trucksOwned;
    summary_.gameSeconds = Time::time() - gameStart;
    summary_.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
    return summary_;
}

void CampaignBot::playFleet(int truck) {
    // The autopilot's own pace, no choices, on empty roads: the figures are
    // the truck's. (What the traffic costs is the campaign's to show; the
    // fleet's check has fractions of a second to spare on the heavy hauls.)
    explore_ = false;
    plainRoads_ = true;
    driveTruck_ = truck;
    startUp();
    toCity(0);
    // Every job open from the start, under both of its keys.
    for (const GameLevels& city : NewGameManager::get()._gmMissionsLevels)
        for (const Missions& m : city._missions) {
            Prefs::setInt("job" + std::to_string(m._keyIndex), 1);
            Prefs::setInt(std::to_string(m._keyIndex), 1);
        }
    if (PlayManager::instance->CurrentTruck != truck)
        throw Stuck("fleet: the play scene has truck " + std::to_string(PlayManager::instance->CurrentTruck) +
                    ", not " + std::to_string(truck));
    out_ << "fleet truck " << truck << " is " << PlayManager::instance->TruckName.at(static_cast<size_t>(truck))
         << "\n";
    for (int city = 0; city < kCities; ++city) {
        // Back through the menus so the job panel reads the open jobs.
        toMenus();
        toCity(city);
        for (int job = 0; job < kJobs; ++job) {
            const double mass = NewGameManager::get().rowJob(city, job)._cargoMass;
            const JobResult j = playJob(city, job);
            out_ << std::fixed << std::setprecision(1) << "fleet truck " << truck << " city " << city << " job " << job
                 << " cargo " << std::setprecision(0) << mass << " kg seconds " << std::setprecision(1) << j.seconds
                 << " limit " << std::setprecision(0) << j.limit << " hill " << hillPace(truck, city, job) << "\n";
            out_.flush();
        }
    }
}

}  // namespace hl
