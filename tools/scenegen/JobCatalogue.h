#pragma once
#include <array>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace hl {

// The game's twenty jobs and the numbers of its economy: four cities of five
// jobs, the trucks' names and prices. The pay, experience and time bonus of
// a delivery come from the first city's job at the same index, so a job's
// index fixes what it pays in every city; every city lists the same pay for
// the same index so the job panel never promises what the tally will not
// give. docs/economy.md explains the figures.
class JobCatalogue {
public:
    struct Job {
        int city = 0, index = 0;
        std::string company, title, product, destination;
        int destinationCity = 0;  // where the drop position is
        int trailerIndex = 0;     // 0 the long trailer, 1 the box, 2 the tank
        float cargoMass = 0;      // kg of load
        int keyIndex = 0;
        float expPoints = 0;
        float cashPoints = 0;
        float timers = 0;  // seconds
        std::string showDistance, showTime;
    };
    struct Truck {
        std::string name;
        int price = 0;
    };

    static constexpr int kCities = 4;
    static constexpr int kJobsPerCity = 5;

    // Positions are needed for the distances and time limits: where a truck
    // stands on the job board, the hitch point and the drop position of
    // each job, on the ground plane as (x, z), then the ground's height there.
    struct Places {
        std::array<std::array<float, 3>, kCities> board{}, hitch{};
        std::array<std::array<float, 3>, kCities * kJobsPerCity> drop{};
        // Each job's drive along the roads, board by the trailer to the
        // drop, as the route guide plans it (metres; 0: not known).
        std::array<float, kCities * kJobsPerCity> drive{};
    };

    explicit JobCatalogue(const Places& places);

    const std::vector<Job>& jobs() const { return jobs_; }
    const Job& job(int city, int index) const { return jobs_.at(static_cast<size_t>(city * kJobsPerCity + index)); }
    static const std::vector<Truck>& trucks();
    static const std::array<std::string, kCities>& cityNames();

    // The drive the time limit is made for, in metres: board to hitch to
    // drop, along the streets (a grid route is at most the sum of the legs'
    // east-west and north-south parts).
    static float routeMetres(const Places& p, int city, int index);
    // How far the drive climbs, in metres: the rise to the hitch and from
    // there to the drop (what it goes down again is not given back).
    static float routeClimb(const Places& p, int city, int index);
    // The time the limit allows for a route: a careful driver's pace with
    // the corners, then the margin the game promises.
    static float timeLimitFor(float metres, float climb = 0);
    // The first of a city's heavy hauls: from it on the limit is the
    // hauler's, not a careful driver's (docs/economy.md).
    static constexpr int kFirstHaul = 3;

    // The catalogue as the scene's NewGameManager takes it.
    nlohmann::json missionLevels() const;

private:
    std::vector<Job> jobs_;
};

}  // namespace hl
