// The job catalogue as the play scene gets it: the shape the game fixes,
// pay that the tally keeps, keys that unlock one job each, destinations
// where the world puts the drop positions, and time limits that grow with
// the drive.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>

#include "game/missions/ExperienceTable.h"
#include "tools/scenegen/GameScenes.h"
#include "tools/scenegen/JobCatalogue.h"
#include "tools/worldgen/WorldLayout.h"

namespace hl {
namespace {

struct Fixture {
    WorldLayout world{WorldLayout::standard()};
    GameScenes scenes{world};
    const JobCatalogue& jobs = scenes.catalogue();
};

TEST(JobCatalogue, FourCitiesOfFiveJobsWithOwnKeysAndTheSamePayPerIndex) {
    Fixture f;
    ASSERT_EQ(f.jobs.jobs().size(), 20u);
    std::set<int> keys;
    for (const auto& j : f.jobs.jobs()) {
        EXPECT_TRUE(keys.insert(j.keyIndex).second) << "key " << j.keyIndex << " names two jobs";
        // The tally pays job k of any city as the first city's job k; the
        // panel must promise the same.
        const auto& first = f.jobs.job(0, j.index);
        EXPECT_EQ(j.cashPoints, first.cashPoints) << "city " << j.city << " job " << j.index;
        EXPECT_EQ(j.expPoints, first.expPoints) << "city " << j.city << " job " << j.index;
        EXPECT_GE(j.trailerIndex, 0);
        EXPECT_LE(j.trailerIndex, 2);
        EXPECT_FALSE(j.company.empty() || j.product.empty() || j.destination.empty() || j.showTime.empty());
    }
    // Later jobs of a city pay more and teach more.
    for (int k = 1; k < JobCatalogue::kJobsPerCity; ++k) {
        EXPECT_GT(f.jobs.job(0, k).cashPoints, f.jobs.job(0, k - 1).cashPoints);
        EXPECT_GT(f.jobs.job(0, k).expPoints, f.jobs.job(0, k - 1).expPoints);
    }
}

// Every order a campaign can take while no city runs more than `spread`
// jobs ahead of the one furthest behind (each city's jobs in unlock order):
// the most levels one delivery climbs, and the fewest deliveries after which
// the top level is reached.
struct Climb {
    int topStep = 0;
    int topAfter = 99;
};
Climb climbOf(const JobCatalogue& jobs, int spread) {
    using Done = std::array<int, JobCatalogue::kCities>;
    Climb c;
    std::set<Done> seen;
    std::vector<Done> open{Done{}};
    while (!open.empty()) {
        const Done d = open.back();
        open.pop_back();
        if (!seen.insert(d).second) continue;
        int points = 0, delivered = 0;
        for (int city = 0; city < JobCatalogue::kCities; ++city)
            for (int k = 0; k < d[static_cast<size_t>(city)]; ++k, ++delivered)
                points += static_cast<int>(jobs.job(city, k).expPoints);
        // The saved level: nothing is written below the first threshold or
        // from the cap on, so the top level stays.
        auto level = [](int p) {
            return p >= ExperienceTable::kCap ? ExperienceTable::kMaxLevel : ExperienceTable::levelFor(p);
        };
        if (level(points) == ExperienceTable::kMaxLevel) c.topAfter = std::min(c.topAfter, delivered);
        for (int city = 0; city < JobCatalogue::kCities; ++city) {
            const int k = d[static_cast<size_t>(city)];
            if (k == JobCatalogue::kJobsPerCity) continue;
            Done next = d;
            ++next[static_cast<size_t>(city)];
            const auto [lo, hi] = std::minmax_element(next.begin(), next.end());
            if (*hi - *lo > spread) continue;
            c.topStep = std::max(c.topStep,
                                 level(points + static_cast<int>(jobs.job(city, k).expPoints)) - level(points));
            open.push_back(next);
        }
    }
    return c;
}

TEST(JobCatalogue, ExperienceClimbsOneLevelAtATimeToTheTopOnTheLastDelivery) {
    Fixture f;
    // The campaign bot keeps its cities within two jobs of each other; the
    // experience holds for three.
    for (int spread : {1, 2, 3}) {
        const Climb c = climbOf(f.jobs, spread);
        EXPECT_EQ(c.topStep, 1) << "cities within " << spread << " jobs";
        EXPECT_EQ(c.topAfter, JobCatalogue::kCities * JobCatalogue::kJobsPerCity)
            << "cities within " << spread << " jobs";
    }
}

TEST(JobCatalogue, DestinationsFollowTheWorldsDropPositions) {
    Fixture f;
    const JobCatalogue::Places p = GameScenes::placesOf(f.world);
    struct Case {
        int index, citiesOn;  // where job `index` goes: this many cities along the ring
    };
    for (const Case c : {Case{0, 0}, Case{1, 0}, Case{2, 1}, Case{3, 1}, Case{4, 2}}) {
        for (int city = 0; city < JobCatalogue::kCities; ++city) {
            const auto& j = f.jobs.job(city, c.index);
            const int to = (city + c.citiesOn) % JobCatalogue::kCities;
            EXPECT_EQ(j.destinationCity, to);
            EXPECT_EQ(j.destination.rfind(JobCatalogue::cityNames()[static_cast<size_t>(to)].substr(0, 6), 0), 0u)
                << j.destination;
            // The drop lies nearer the destination's job board than any other.
            const auto& d = p.drop[static_cast<size_t>(city * 5 + c.index)];
            int nearest = 0;
            float best = 1e9f;
            for (int b = 0; b < JobCatalogue::kCities; ++b) {
                const float dx = d[0] - p.board[static_cast<size_t>(b)][0],
                            dz = d[1] - p.board[static_cast<size_t>(b)][1];
                if (dx * dx + dz * dz < best) best = dx * dx + dz * dz, nearest = b;
            }
            EXPECT_EQ(nearest, to) << "city " << city << " job " << c.index;
        }
    }
}

TEST(JobCatalogue, TimeLimitsGrowWithTheDriveInWholeHalfMinutes) {
    struct Case {
        float metres, atLeast;
    };
    float last = 0;
    for (const Case c : {Case{0, 60}, Case{400, 160}, Case{1000, 310}, Case{3000, 810}}) {
        const float t = JobCatalogue::timeLimitFor(c.metres);
        EXPECT_GE(t, c.atLeast) << c.metres << " m";
        EXPECT_EQ(static_cast<int>(t) % 30, 0) << t;
        EXPECT_GE(t, last);
        last = t;
    }
    Fixture f;
    const JobCatalogue::Places p = GameScenes::placesOf(f.world);
    for (const auto& j : f.jobs.jobs()) {
        const float careful = JobCatalogue::timeLimitFor(JobCatalogue::routeMetres(p, j.city, j.index),
                                                         JobCatalogue::routeClimb(p, j.city, j.index));
        if (j.index < JobCatalogue::kFirstHaul) {
            EXPECT_EQ(j.timers, careful);
        } else {
            // A heavy haul's limit is the hauler's: tighter, still whole half-minutes.
            EXPECT_LE(j.timers, careful);
            EXPECT_EQ(static_cast<int>(j.timers) % 30, 0);
        }
    }
}

}  // namespace
}  // namespace hl
