// The job catalogue as the play scene gets it: the shape the game fixes,
// pay that the tally keeps, keys that unlock one job each, destinations
// where the world puts the drop positions, and time limits that grow with
// the drive.
#include <gtest/gtest.h>

#include <set>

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
                const float dx = d[0] - p.board[static_cast<size_t>(b)][0], dz = d[1] - p.board[static_cast<size_t>(b)][1];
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
    for (const auto& j : f.jobs.jobs())
        EXPECT_EQ(j.timers, JobCatalogue::timeLimitFor(JobCatalogue::routeMetres(p, j.city, j.index)));
}

}  // namespace
}  // namespace hl
