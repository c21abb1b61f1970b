// The play scene's light is the day of the city it starts in: each city
// has its own sun and sky, and a stored city the scene does not have gets
// the first city's day, where the game puts the truck too.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "app/autopilot/AutopilotTypes.h"
#include "app/runner/Runner.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Light.h"
#include "game/flow/CityDaylight.h"

namespace hl {
namespace {

struct Day {
    Color sun, sky, horizon;
    Vec3 direction;
    int shown;
};

// The play scene in job mode, entered after choosing city `city` on the
// city map; `then` runs on the started scene before the day is read.
template <class Then>
Day startIn(int city, Then then) {
    static const int pointOf[4] = {2, 0, 3, 1};  // the city map's point of each city
    Log::setEcho(false);
    Prefs::openInMemory();
    Prefs::setInt("1001", 1);
    Prefs::setInt("FreeMode", 1);
    Prefs::setInt("MapSelected", pointOf[city]);
    registerAutopilotTypes();
    std::ostringstream out;
    Runner runner(out);
    runner.loadSceneList(std::string(HAULAGE_CONTENT_DIR) + "/scenes.json");
    runner.loadScene(3);
    runner.advanceSeconds(0.5);
    CityDaylight& days = *runner.object("CityDaylight").getComponent<CityDaylight>();
    then(days);
    Light& sun = *runner.object("Sun").getComponent<Light>();
    Log::setEcho(true);
    return {sun.color, sun.skyColor, sun.horizonColor, sun.direction(), days.currentDay};
}
Day startIn(int city) {
    return startIn(city, [](CityDaylight&) {});
}

bool same(const Color& a, const Color& b) {
    return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) < 0.02f;
}

TEST(CityDaylight, EachCityHasItsOwnSunAndSky) {
    Day days[4];
    for (int c = 0; c < 4; ++c) {
        days[c] = startIn(c);
        EXPECT_EQ(days[c].shown, c);
        EXPECT_LT(days[c].direction.y, -0.4f) << "city " << c << ": the sun shines down, high enough for short shadows";
    }
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b) {
            SCOPED_TRACE(::testing::Message() << "cities " << a << " and " << b);
            EXPECT_FALSE(same(days[a].sky, days[b].sky) && same(days[a].horizon, days[b].horizon)) << "the same sky";
            EXPECT_LT(days[a].direction.dot(days[b].direction), 0.999f) << "the sun in the same place";
        }
}

TEST(CityDaylight, ACityOutsideTheListGetsTheFirstDay) {
    const Day first = startIn(0);
    for (int city : {-1, 4, 99}) {
        SCOPED_TRACE(city);
        const Day d = startIn(2, [&](CityDaylight& days) { days.ApplyDay(city); });
        EXPECT_EQ(d.shown, 0);
        EXPECT_TRUE(same(d.sky, first.sky));
        EXPECT_TRUE(same(d.sun, first.sun));
        EXPECT_LT((d.direction - first.direction).length(), 1e-4f);
    }
}

}  // namespace
}  // namespace hl
