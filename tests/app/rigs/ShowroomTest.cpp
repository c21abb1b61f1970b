// The shipped showroom's turntable turns the trucks about the vertical:
// they stay on their wheels and above the floor the whole way round.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "app/autopilot/AutopilotTypes.h"
#include "app/runner/Runner.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"

namespace hl {
namespace {

TEST(Showroom, TheTurntableKeepsTheTruckUprightOnTheFloor) {
    Log::setEcho(false);
    Prefs::openInMemory();
    registerAutopilotTypes();
    std::ostringstream out;
    Runner runner(out);
    runner.loadSceneList(std::string(HAULAGE_CONTENT_DIR) + "/scenes.json");
    runner.loadScene(1);
    runner.advanceSeconds(0.5);
    GameObject& stand = runner.object("TruckStand");
    const Vec3 facing = stand.transform().forward();
    for (double at : {7.5, 15.0}) {
        SCOPED_TRACE(at);
        runner.advanceSeconds(at == 7.5 ? 7.0 : 7.5);
        for (int t = 0; t < 4; ++t) {
            GameObject& truck = runner.object("playerTruck" + std::to_string(t));
            SCOPED_TRACE(truck.name);
            EXPECT_GT(truck.transform().up().y, 0.9999f) << "the truck rolled";
            EXPECT_NEAR(truck.transform().position().y, 0.0f, 0.01f) << "the truck left the floor";
        }
    }
    EXPECT_LT(stand.transform().forward().dot(facing), 0.0f) << "in 15 s the stand turns past a quarter";
    Log::setEcho(true);
}

}  // namespace
}  // namespace hl
