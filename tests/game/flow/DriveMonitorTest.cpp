// The per-step drive monitor: speed fines, distance and speed texts, the cab
// view, and the goods-quality rule on collisions.
#include <gtest/gtest.h>

#include "../PlayScene.h"

namespace hl::test {
namespace {

// One physics step with the truck's speedometer reading `kmh`. The manager
// steps before the truck, so it reads what is set here.
void stepAt(PlayScene& s, float kmh) {
    s.controller().speed = kmh;
    s.frame();
}

PlayScene& withJob(PlayScene& s) {
    s.frame();
    s.enterBoard(0);
    s.selectJob(0);
    s.accept();
    return s;
}

TEST(DriveMonitor, SpeedFineIsChargedOncePerSpeedingEpisode) {
    struct Step {
        float kmh;
        bool hidePanelFirst;  // the player closes the fine panel
        int gold;
        bool panel;
        const char* text;
    } steps[] = {
        {50, false, 1000, false, ""},
        {79.9f, false, 900, true, "超速罚款 Speeding fine: 100 金币 gold\n超过 Over 60 km/h"},
        {75, false, 900, true, "超速罚款 Speeding fine: 100 金币 gold\n超过 Over 60 km/h"},
        // Up into the upper band without the panel: no second fine, the upper
        // limit with the amount already charged.
        {85, true, 900, true, "超速罚款 Speeding fine: 100 金币 gold\n超过 Over 80 km/h"},
        {60, false, 900, false, ""},  // 60 ends the episode
        {90, false, 400, true, "超速罚款 Speeding fine: 500 金币 gold\n超过 Over 80 km/h"},
        {80, false, 400, false, ""},  // exactly 80 ends it too
        {70, false, 300, true, "超速罚款 Speeding fine: 100 金币 gold\n超过 Over 60 km/h"},
    };
    PlayScene s;
    withJob(s);
    Prefs::setInt("MyMoney", 1000);
    s.pm->Gold = 1000;
    for (const auto& st : steps) {
        if (st.hidePanelFirst) s.panel("FinePanel").setActive(false);
        stepAt(s, st.kmh);
        EXPECT_EQ(s.pm->Gold, st.gold) << st.kmh;
        EXPECT_EQ(Prefs::getInt("MyMoney"), st.gold) << st.kmh;
        EXPECT_EQ(s.shown("FinePanel"), st.panel) << st.kmh;
        EXPECT_EQ(s.text("SpeedFineText").text, st.text) << st.kmh;
    }
}

TEST(DriveMonitor, AFineLargerThanThePurseEmptiesIt) {
    PlayScene s;
    withJob(s);
    Prefs::setInt("MyMoney", 50);
    s.pm->Gold = 50;
    stepAt(s, 95);
    EXPECT_EQ(s.pm->Gold, 0);
    EXPECT_EQ(Prefs::getInt("MyMoney"), 0);
}

TEST(DriveMonitor, NoFineWithoutAJob) {
    PlayScene s;
    s.frame();
    stepAt(s, 120);
    EXPECT_EQ(s.pm->Gold, 200);
    EXPECT_FALSE(s.shown("FinePanel"));
}

TEST(DriveMonitor, SpeedTextAlwaysDistanceOnlyWithAJob) {
    PlayScene s;
    s.frame();
    s.text("DistaceText").text = "before";
    stepAt(s, 42.5f);
    EXPECT_EQ(s.text("SpeedText").text, "42 Km/h");
    EXPECT_EQ(s.text("DistaceText").text, "before");
    s.enterBoard(0);
    s.selectJob(0);
    s.accept();
    // Straight-line distance to the job's drop point.
    const Vec3 drop = PlayScene::dropPosition(0, 0);
    s.truck().transform().setPosition(drop + Vec3{0, 0, 380});  // 1.52 km
    stepAt(s, 43.5f);
    EXPECT_EQ(s.text("SpeedText").text, "44 Km/h");
    EXPECT_EQ(s.text("DistaceText").text, "2 km");
}

// The distance text follows the truck, and the drop point, through whole
// figures and from kilometres to metres and back, however little or much
// changed since the step before.
TEST(DriveMonitor, DistanceTextFollowsEveryChangeOfItsFigure) {
    PlayScene s;
    withJob(s);
    GameObject& drop = *NewGameManager::get().currentJob()._dropPoint;
    const Vec3 at = drop.transform().position();
    struct Step {
        float away;       // the truck's distance from where the drop point began
        float dropMoved;  // the drop point moved towards the truck by this much
        const char* text;
    };
    const Step steps[] = {
        {380, 0, "2 km"},  // 1.52 km
        {300, 0, "1 km"},  // 1.2 km
        {250, 0, "1 km"},  // the first distance in kilometres
        {249.5f, 0, "996 m"}, {10, 0, "40 m"},  {10.2f, 0, "40 m"},
        {11, 0, "44 m"},      {11, 2, "36 m"},  // only the drop point moved
        {11, 0, "44 m"},      {500, 0, "2 km"}, {0, 0, "0 m"},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.away);
        drop.transform().setPosition(at + Vec3{0, 0, st.dropMoved});
        s.truck().transform().setPosition(at + Vec3{0, 0, st.away});
        stepAt(s, 10);
        EXPECT_EQ(s.text("DistaceText").text, st.text);
    }
}

TEST(DriveMonitor, CabViewHidesTheGaugesMapAndDriver) {
    PlayScene s;
    s.frame();
    GameObject& driver = *s.pm->TruckManager->Driver;
    s.pm->CameraCount = 6;
    s.frame();
    for (const char* p : {"MiniMap", "MiniButton", "Meter1", "Meter5"}) EXPECT_FALSE(s.shown(p)) << p;
    EXPECT_FALSE(driver.activeSelf());
    s.pm->PanelSettings(21);  // the HUD shown does not bring them back in the cab
    s.frame();
    EXPECT_FALSE(s.shown("Meter3"));
    s.pm->CameraCount = 0;
    s.frame();
    for (const char* p : {"MiniMap", "MiniButton", "Meter1", "Meter5"}) EXPECT_TRUE(s.shown(p)) << p;
    EXPECT_TRUE(driver.activeSelf());
}

TEST(DriveMonitor, EngineStartDismissesTheTutorialOnce) {
    PlayScene s;
    s.frame();
    s.panel("AcceleratorTut").setActive(true);
    s.controller().engineRunning = true;
    s.controller().StartEngine();
    s.frame();
    EXPECT_FALSE(s.shown("AcceleratorTut"));
    EXPECT_TRUE(s.pm->EngineStart_UIImage->enabled());
}

TEST(DriveMonitor, SteeringFollowsTheChoiceAndThePausePanel) {
    PlayScene s;
    s.frame();
    s.pm->PanelSettings(13);
    s.pm->PanelSettings(1);
    s.frame();
    EXPECT_TRUE(s.controller().steeringWheelControl);
    s.panel("PausePanel").setActive(true);
    s.frame();
    EXPECT_FALSE(s.controller().steeringWheelControl);
}

TEST(GoodsQuality, EachContactPointCostsOneAndZeroDestroysTheLoad) {
    PlayScene s;
    withJob(s);
    Slider& q = s.slider("GoodsDamageSlider");
    ManagerOnTruck& onTruck = *s.pm->TruckManager;
    onTruck.hit(3);
    EXPECT_FLOAT_EQ(q.value(), 97);
    q.setValue(1);
    onTruck.hit(3);  // 1 -> 0, then twice the goods-destroyed layout
    EXPECT_FLOAT_EQ(q.value(), 0);
    EXPECT_TRUE(s.shown("GoodsPanel"));
    EXPECT_TRUE(s.shown("QualityPanel"));
    EXPECT_EQ(s.world.timeScale(), 0);
}

TEST(GoodsQuality, NoJobNoDamage) {
    PlayScene s;
    s.frame();
    s.slider("GoodsDamageSlider").setValue(50);
    s.pm->TruckManager->hit(5);
    EXPECT_FLOAT_EQ(s.slider("GoodsDamageSlider").value(), 50);
}

TEST(GoodsInfo, TogglesThePanelAndWritesTheJobOnlyDuringOne) {
    PlayScene s;
    s.frame();
    s.text("GoodsInfoText").text = "before";
    s.pm->GetGoodsInfo();
    EXPECT_TRUE(s.shown("GoodsInfoPanel"));
    EXPECT_EQ(s.text("GoodsInfoText").text, "before");
    s.pm->GetGoodsInfo();
    EXPECT_FALSE(s.shown("GoodsInfoPanel"));
    s.enterBoard(2);
    s.selectJob(1);
    s.accept();
    s.pm->GetGoodsInfo();
    EXPECT_EQ(s.text("GoodsInfoText").text,
              "公司 Company: Company 2\n货物 Cargo: Steel\n目的地 To: City 3\n报酬 Pay: 3100 金币 gold\n距离 Distance: "
              "12 km\n"
              "时限 Time: 5 min");
}

}  // namespace
}  // namespace hl::test
