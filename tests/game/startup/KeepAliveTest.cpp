/*
 * Tests start-up components that must survive scene loads, act once per run or open a web page.
 * StartupPieces gives each case its own World and puts the static state of the tested classes back
 * to its starting values. The cases add scene builders, load them by index in the order they were
 * added, and advance time with tick, since several effects are checked only after a frame has run.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/CameraTimerStartupTypes.h"
#include "game/startup/HelpBtnCll.h"
#include "game/startup/NewBehaviourScript.h"
#include "game/startup/Test.h"
#include "game/startup/TheBigThreeControlAdvertising.h"
#include "game/startup/adBannerManager.h"
#include "services/PlatformServices.h"

namespace hl {
namespace {

struct StartupPieces : ::testing::Test {
    World w;
    void SetUp() override {
        registerCameraTimerStartupTypes();
        Log::setEcho(false);
        w.makeCurrent();
        // These statics outlive the World of a case, so without the resets the result would depend
        // on which case ran before. popHelp true means the help pop-up is still due.
        NewBehaviourScript::instance.reset();
        HelpBtnCll::popHelp = true;
        adBannerManager::instance.reset();
    }
    void TearDown() override { Log::setEcho(true); }
    // A scene with one object carrying T under a root, built in code.
    template <class T>
    void addScene(const char* name) {
        // The builder runs only when the scene is loaded and keeps the bare pointer, so name has
        // to stay valid until then; the callers pass string literals.
        w.sceneList().addBuilder(name, [name](World& world) {
            GameObject& root = world.createObject(std::string(name) + "-root");
            world.createObject(std::string(name) + "-keeper", &root).addComponent<T>();
        });
    }
};

TEST_F(StartupPieces, OnlyTheFirstNewBehaviourScriptOfARunSurvives) {
    addScene<NewBehaviourScript>("a");
    addScene<NewBehaviourScript>("b");
    w.loadSceneNow(0);
    w.tick(0.02);
    NewBehaviourScript* first = NewBehaviourScript::instance.get();
    ASSERT_NE(first, nullptr);
    w.loadSceneNow(1);
    w.tick(0.02);
    // The second copy removed its own object; the first one's tree came along.
    EXPECT_EQ(NewBehaviourScript::instance.get(), first);
    EXPECT_NE(w.findByName("a-root"), nullptr);
    EXPECT_NE(w.findByName("a-keeper"), nullptr);
    EXPECT_EQ(w.findByName("b-keeper"), nullptr);
    EXPECT_NE(w.findByName("b-root"), nullptr);  // only its own object goes, not the root

    // Destroying the surviving copy frees the place for a new one.
    w.destroy(first->gameObject());
    w.tick(0.02);
    EXPECT_FALSE(NewBehaviourScript::instance);
    w.loadSceneNow(1);
    w.tick(0.02);
    EXPECT_NE(w.findByName("b-keeper"), nullptr);
    EXPECT_TRUE(NewBehaviourScript::instance);
}

TEST_F(StartupPieces, TestKeepsItsWholeTreeAcrossLoads) {
    addScene<hl::Test>("a");
    // An empty scene, so whatever is found after the second load can only have come from the
    // first.
    w.sceneList().addBuilder("empty", [](World&) {});
    w.loadSceneNow(0);
    w.tick(0.02);
    w.loadSceneNow(1);
    w.tick(0.02);
    EXPECT_NE(w.findByName("a-root"), nullptr);
    EXPECT_NE(w.findByName("a-keeper"), nullptr);
}

struct HelpScene {
    static HelpBtnCll* build(World& w) {
        GameObject& pop = w.createObject("helpPop");
        pop.setActive(false);
        auto& h = w.createObject("help").addComponent<HelpBtnCll>();
        h.helpPop = &pop;
        return &h;
    }
};

TEST_F(StartupPieces, HelpPopsUpElevenSecondsIntoTheFirstSceneThatLastsThatLong) {
    w.sceneList().addBuilder("help", [](World& world) { HelpScene::build(world); });
    w.loadSceneNow(0);
    for (int i = 0; i < 10; ++i) w.tick(1.0);
    // Left after 10 s: the pending pop-up goes with the scene and is still due.
    w.loadSceneNow(0);
    EXPECT_TRUE(HelpBtnCll::popHelp);
    w.tick(1.0);  // start
    // The start tick does not count towards the delay: after it, ten ticks of 1 s leave the pop-up
    // hidden and the eleventh shows it.
    for (int i = 0; i < 10; ++i) w.tick(1.0);
    EXPECT_FALSE(w.findAnyByName("helpPop")->activeSelf());
    w.tick(1.0);
    EXPECT_TRUE(w.findAnyByName("helpPop")->activeSelf());
    EXPECT_FALSE(HelpBtnCll::popHelp);
    // Shown once: a later scene does not schedule it again.
    w.loadSceneNow(0);
    // Fifteen ticks are more than the start tick plus eleven seconds, so a pop-up that had been
    // scheduled would be visible by now.
    for (int i = 0; i < 15; ++i) w.tick(1.0);
    EXPECT_FALSE(w.findAnyByName("helpPop")->activeSelf());
}

TEST_F(StartupPieces, HelpDelayCountsGameTime) {
    w.sceneList().addBuilder("help", [](World& world) { HelpScene::build(world); });
    w.loadSceneNow(0);
    w.tick(0.1);
    w.setTimeScale(0);
    // Thirty ticks at scale 0 would be well past eleven seconds if the delay followed unscaled
    // time.
    for (int i = 0; i < 30; ++i) w.tick(1.0);
    EXPECT_FALSE(w.findAnyByName("helpPop")->activeSelf());
    w.setTimeScale(1);
    for (int i = 0; i < 12; ++i) w.tick(1.0);
    EXPECT_TRUE(w.findAnyByName("helpPop")->activeSelf());
}

TEST_F(StartupPieces, ServicePageButtonsEachOpenTheirPage) {
    ServiceSettings s;
    s.moreGamesUrl = "https://example.org/more";
    s.privacyPolicyUrl = "https://example.org/privacy";
    s.customerServiceUrl = "https://example.org/help";
    PlatformServices::current().configure(s);
    auto& b = w.createObject("pages").addComponent<TheBigThreeControlAdvertising>();
    struct Case {
        const char* op;
        const char* url;
    } cases[] = {{"MoreWonderful", "https://example.org/more"},
                 {"PrivacyPolicy", "https://example.org/privacy"},
                 {"ContactCustomerService", "https://example.org/help"}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.op);
        size_t before = w.application().openedUrls().size();
        // The method is called by its registered name, so the name binding is tested along with
        // the page it opens.
        Registry::call(b, c.op);
        ASSERT_EQ(w.application().openedUrls().size(), before + 1);
        EXPECT_EQ(w.application().openedUrls().back(), c.url);
    }
}

TEST_F(StartupPieces, ASecondBannerManagerRemovesItselfAndTheFirstStays) {
    auto& first = w.createObject("banner-a").addComponent<adBannerManager>();
    auto& second = w.createObject("banner-b").addComponent<adBannerManager>();
    (void)second;
    // Both managers exist before this frame, and the one added first keeps the instance; the frame
    // completes the removal of the other's object.
    w.tick(0.02);
    EXPECT_EQ(adBannerManager::instance.get(), &first);
    EXPECT_EQ(w.findByName("banner-b"), nullptr);
    EXPECT_NE(w.findByName("banner-a"), nullptr);
}

}  // namespace
}  // namespace hl
