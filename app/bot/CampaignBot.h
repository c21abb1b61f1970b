#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace hl {

class Runner;
class GameObject;

// A player that plays the whole campaign from a fresh store through the
// game's own buttons: the start-up agreement, the garage, the mode and city
// choice, each city's five jobs in the order they unlock (the autopilot
// driving), and the trucks bought as the purse allows.
//
// The seed is the player's temper: it picks the order the cities are played
// in (no city more than two jobs ahead of the one furthest behind), which
// truck to save for next, and each drive's pace (always under the posted
// limit). The same seed plays the same campaign to the same store.
//
//   haulage --headless --bot campaign [--seed N] [--data-dir DIR]
//
//   haulage --headless --bot job      (the first job, told step by step)
//
//   haulage --headless --bot fleet --truck T
//                                     (every job driven with truck T at the
//                                      autopilot's own pace, timed)
//
// One progress line per job and a summary at the end; exit 0 when every
// job was delivered, 1 when the game got stuck, 2 for a bad command line.
// Without --data-dir the campaign plays in a fresh temporary folder, so a
// player's own save is never touched; with it, the store in DIR is reset
// first.
class CampaignBot {
public:
    struct Options {
        uint32_t seed = 1;
        std::string dataDir;
        bool oneJob = false;  // --bot job: the first job only, told step by step
        int fleetTruck = -1;  // --bot fleet: the truck every job is driven with
    };
    struct JobResult {
        int city = 0, job = 0;
        std::string phase;   // the last phase reached ("delivered" when done)
        long long gold = 0;  // the purse after the job
        int level = 0;
        double seconds = 0;  // game time from acceptance to delivery
        double limit = 0;    // the job's time limit
        long long paid = 0;  // what the delivery added to the purse
    };
    struct Summary {
        int deliveries = 0;
        long long goldEarned = 0;
        int trucksOwned = 0;
        int level = 0;
        double gameSeconds = 0;
        double wallSeconds = 0;
        std::vector<JobResult> jobs;
        std::vector<std::string> bought;
        std::vector<int> boughtAfter;  // deliveries made before each purchase
        int dearestAfter = -1;         // deliveries made before the dearest truck was bought
        int firstInReach = -1;         // deliveries until the purse first reached the cheapest truck
        int allInReach = -1;           // deliveries until the pay could have bought all three
        int topStep = 0;               // the most levels one delivery climbed
        int trafficMost = 0;           // the most traffic vehicles on the road at the end of a drive
        int trafficCollisions = 0;     // the truck's collisions with traffic
        int trafficParked = 0;         // traffic vehicles pulled in or taken away for being stuck
        double trafficWait = 0;        // s the autopilot stood or slowed for traffic
    };

    // Whether the arguments ask for a bot (they hold "--bot").
    static bool wanted(const std::vector<std::string>& args);
    static int main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

    CampaignBot(Runner& runner, std::ostream& out, uint32_t seed = 1);
    // Plays the campaign in the runner's world (the scene list loaded, the
    // store open). Throws std::runtime_error naming where it got stuck.
    Summary play();
    // The first job of the first city, each step and the tally told.
    void playOne();
    // Every job of every city driven with one truck (owned and every job
    // unlocked beforehand), one timed line per job.
    void playFleet(int truck);

    // The bot's own dice, apart from the world's generator so that its
    // choices never shift the game's draws; the same on every platform.
    class Dice {
    public:
        // The seed is the generator's starting state: seeds a few apart then
        // give unrelated draws (a multiple of the step would only shift one
        // sequence along).
        explicit Dice(uint32_t seed) : state_(seed) {}
        uint64_t next();
        int below(int n);  // 0 .. n-1
        double unit();     // [0, 1)
    private:
        uint64_t state_;
    };

private:
    bool inScene(int index);
    int scene();
    GameObject* live(const std::string& name);
    void press(const std::string& button);
    void waitFor(const std::function<bool()>& done, double seconds, const std::string& what);
    bool shown(const std::string& name);
    void drive(const std::string& target, double timeout, const std::string& phase);
    void startUp();
    void toCity(int city);
    void toMenus();
    void buyTrucks();
    JobResult playJob(int city, int job);
    int nextCity(const std::vector<int>& done);
    std::vector<int> openCities(const std::vector<int>& done, bool haulableOnly) const;
    int haulerTruck() const;
    float hillPace(int truck, int city, int job) const;
    bool canHaul(int truck, int city, int job) const;
    void learnPaces();
    int truckFor(const std::vector<int>& done) const;
    void chooseTarget();
    bool targetInReach() const;
    int cheapestUnowned() const;
    bool owned(int truck) const;
    long long purse() const;
    void progress(const JobResult& r);
    void say(const std::string& line);
    std::string cityName(int city) const;
    void countTraffic();

    Runner& r_;
    std::ostream& out_;
    Summary summary_;
    int spawnCity_ = -1;
    std::vector<int> prices_;
    std::string phase_;
    bool verbose_ = false;
    std::chrono::steady_clock::time_point started_;
    Dice dice_;
    bool explore_ = true;                 // pace noise and seeded choices (the fleet's timing drives plainly)
    bool plainRoads_ = false;             // no traffic (the fleet's timing)
    std::vector<float> paces_;            // truck x city x job: km/h up the steepest grade loaded
    int target_ = -1;                     // the truck the player saves for, -1 when every one is owned
    int driveTruck_ = -1;                 // the truck to take from the showroom, -1 the dearest owned
    float paceMargin_ = -1;               // km/h kept under the posted limit this job; negative: the autopilot's own
    float paceTop_ = -1;                  // km/h on open road this job
    float paceCorner_ = -1;               // m/s^2 sideways in the corners this job
    const void* trafficScene_ = nullptr;  // the traffic counted last, and what it had counted
    uint64_t trafficSerial_ = 0;
    int trafficHits_ = 0, trafficParks_ = 0;
};

}  // namespace hl
