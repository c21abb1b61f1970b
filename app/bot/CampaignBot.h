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
// driving), and a truck bought whenever the purse allows one.
//
//   haulage --headless --bot campaign [--seed N] [--data-dir DIR]
//
//   haulage --headless --bot job      (the first job, told step by step)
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
    };
    struct JobResult {
        int city = 0, job = 0;
        std::string phase;     // the last phase reached ("delivered" when done)
        long long gold = 0;    // the purse after the job
        int level = 0;
        double seconds = 0;    // game time from acceptance to delivery
        double limit = 0;      // the job's time limit
        long long paid = 0;    // what the delivery added to the purse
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
    };

    // Whether the arguments ask for a bot (they hold "--bot").
    static bool wanted(const std::vector<std::string>& args);
    static int main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

    CampaignBot(Runner& runner, std::ostream& out);
    // Plays the campaign in the runner's world (the scene list loaded, the
    // store open). Throws std::runtime_error naming where it got stuck.
    Summary play();
    // The first job of the first city, each step and the tally told.
    void playOne();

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
    int cheapestUnowned() const;
    long long purse() const;
    void progress(const JobResult& r);
    void say(const std::string& line);
    std::string cityName(int city) const;

    Runner& r_;
    std::ostream& out_;
    Summary summary_;
    int spawnCity_ = -1;
    std::vector<int> prices_;
    std::string phase_;
    bool verbose_ = false;
    std::chrono::steady_clock::time_point started_;
};

}  // namespace hl
