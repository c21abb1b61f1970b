// Going back to the play scene builds it from what was read of its file the
// first time: a player who leaves a job half-way through by Home and picks
// another city meets exactly the scene a fresh read of the file gives.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/autopilot/Autopilot.h"
#include "app/autopilot/AutopilotTypes.h"
#include "app/runner/Runner.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/SceneRecipe.h"
#include "engine/data/SceneSnapshot.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "game/flow/PlayManager.h"
#include "game/missions/MapSelection.h"

namespace hl {
namespace {

constexpr int kHome = 1, kPlay = 3;

struct KeptPlaySceneTest : ::testing::Test {
    std::ostringstream out;
    std::unique_ptr<Runner> runner;

    void SetUp() override { Log::setEcho(false); }
    void TearDown() override {
        runner.reset();
        SceneRecipeCache::get().setEnabled(true);
        SceneRecipeCache::get().clear();
        Log::setEcho(true);
    }

    // A fresh store and a fresh game, the play scene read as the cache says.
    void start(bool keepScenes) {
        runner.reset();
        Prefs::openInMemory();
        Prefs::setInt("1001", 1);
        Prefs::setInt("MapSelected", 2);
        registerAutopilotTypes();
        SceneRecipeCache::get().setEnabled(keepScenes);
        SceneRecipeCache::get().clear();
        runner = std::make_unique<Runner>(out);
        runner->world().setHeadless(true);
        runner->world().seed(7);
        runner->loadSceneList(Runner::shippedSceneList());
    }
    World& world() { return runner->world(); }
    bool shown(const std::string& name) {
        GameObject* o = world().findByName(name);
        return o && o->activeInHierarchy();
    }
    void press(const std::string& name) {
        GameObject* o = world().findByName(name);
        ASSERT_NE(o, nullptr) << name;
        ASSERT_TRUE(o->getComponent<Button>()->press()) << name;
        runner->advanceFrames(1);
    }
    void waitFor(const std::function<bool()>& done, double seconds) {
        runner->advanceFrames(Runner::framesFor(seconds), done);
        ASSERT_TRUE(done());
    }
    void driveTo(const std::string& target) {
        Autopilot* pilot = world().findFirst<Autopilot>();
        if (!pilot) pilot = &world().createObject("Autopilot").addComponent<Autopilot>();
        pilot->vehicle = world().findWithTag("Player");
        pilot->driveTo(*world().findByName(target));
        runner->advanceFrames(Runner::framesFor(120), [&] { return pilot->state() != Autopilot::State::Driving; });
        ASSERT_EQ(pilot->state(), Autopilot::State::Arrived) << target;
    }
    void home() {
        press("PauseButton");
        press("PauseHomeButton");
        waitFor([&] { return world().activeSceneIndex() == kHome; }, 10);
    }
    // From the home scene's showroom into the play scene through the menus,
    // the city map's `city` chosen.
    void enterCity(int city) {
        waitFor([&] { return shown("TruckPanel"); }, 2);
        press("TruckBackButton");
        waitFor([&] { return shown("PlayButton"); }, 2);
        press("PlayButton");
        press("FreeCoinSkipButton");
        waitFor([&] { return shown("JobModeButton"); }, 2);
        press("JobModeButton");
        waitFor([&] { return shown("CityMapStartButton"); }, 2);
        for (int p = 0; p < 4; ++p)
            if (MapSelection::cityOfPoint(p) == city) press(std::string("MapPointButton").append(std::to_string(p)));
        press("CityMapStartButton");
        waitFor([&] { return world().activeSceneIndex() == kPlay; }, 5);
    }
    // A job taken at the first city's board and left half-way by Home, then
    // another city picked: the play scene as it stands after its first frame.
    std::string leaveMidJobAndPickAnotherCity() {
        runner->loadScene(kPlay);
        runner->advanceSeconds(1.5);
        driveTo("JobBoard0");
        PlayManager::instance->SelectedJob(0);
        PlayManager::instance->AcceptMission();
        EXPECT_TRUE(PlayManager::instance->MissionActive);
        runner->advanceSeconds(20);
        home();
        enterCity(1);
        return sceneSnapshot(world());
    }
};

TEST_F(KeptPlaySceneTest, LeavingAJobByHomeThenPickingACityMeetsTheSceneAsTheFileGivesIt) {
    start(false);
    const std::string fresh = leaveMidJobAndPickAnotherCity();
    start(true);
    const std::string kept = leaveMidJobAndPickAnotherCity();
    EXPECT_GE(SceneRecipeCache::get().hits(), 1u) << "the play scene was read from its file again";
    // What is kept of the play scene weighs well under its text: the
    // headless game has to fit a small budget.
    {
        const std::string file = std::string(HAULAGE_CONTENT_DIR) + "/scenes/play.json";
        SceneRecipeCache::Stamp stamp;
        ASSERT_TRUE(SceneRecipeCache::stampOf(file, stamp));
        auto recipe = SceneRecipeCache::get().find(file, stamp);
        ASSERT_TRUE(recipe);
        EXPECT_LT(recipe->footprint(), stamp.size * 3 / 4);
    }
    EXPECT_FALSE(PlayManager::instance->MissionActive);
    EXPECT_EQ(world().findByName("DropTrigger"), nullptr);
    EXPECT_EQ(kept.size(), fresh.size());
    if (kept != fresh) {
        std::istringstream a(kept), b(fresh);
        std::string la, lb;
        while (std::getline(a, la) && std::getline(b, lb))
            if (la != lb) {
                ADD_FAILURE() << "kept: " << la.substr(0, 400) << "\nfresh: " << lb.substr(0, 400);
                break;
            }
    }
    // And the kept scene plays on: the new city's board opens its job panel,
    // and after Home once more and back, the same again.
    runner->advanceSeconds(12);
    driveTo("JobBoard1");
    runner->advanceSeconds(1);
    EXPECT_TRUE(shown("JobPanel"));
    home();
    enterCity(1);
    EXPECT_GE(SceneRecipeCache::get().hits(), 2u);
    runner->advanceSeconds(12);
    driveTo("JobBoard1");
    runner->advanceSeconds(1);
    EXPECT_TRUE(shown("JobPanel"));
}

}  // namespace
}  // namespace hl
