// Every layout of PanelSettings: which panels it leaves shown, and what it
// does to the time scale and the goods-quality panel.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "../PlayScene.h"

namespace hl::test {
namespace {

// The panels forced on before each layout and compared after it. QualityPanel is left out because
// some layouts do not touch it, and it has its own expectation.
const char* const kResetPanels[] = {
    "PlayPanel",    "TimerPanel",        "MiniMap",      "MiniButton",      "GoodsPanel",
    "TimeOutPanel", "PausePanel",        "SettingPanel", "InfoPanel",       "CompletePanel",
    "HomeGarage",   "GarageMiddlePanel", "JobPanel",     "ProfileTopPanel", "ProfileBottomPanel",
    "FinePanel",    "GoodsInfoPanel",    "CityMapPanel", "LoadingScreen",   "MinMapObj",
    "SettingBack",  "TruckPanel",        "TrailerPanel"};

constexpr float kUntouched = 0.5f;  // a time scale no layout writes

// One row of the table: num, job, quality and kind set up the call, while shown, timeScale and
// quality_shown say what must follow. For quality_shown 0 means hidden and 1 shown.
struct Layout {
    int num;
    std::set<std::string> shown;
    float timeScale;  // kUntouched: left as it was
    bool job = false;
    float quality = 100;
    int quality_shown = -1;  // -1: left as it was (it starts shown here)
    PlayManager::SceneNameType kind = PlayManager::SceneNameType::Play;
};

const std::set<std::string> kHud = {"MinMapObj", "PlayPanel", "TimerPanel", "MiniMap", "MiniButton", "SettingBack"};
const std::set<std::string> kBackOnly = {"SettingBack"};

class PanelSettingsLayouts : public ::testing::TestWithParam<Layout> {};

// Every listed panel is on before the call, so one that a layout forgets to hide counts as a
// failure just like one it forgets to show. No frame runs between the call and the checks, so they
// see the layout's effect alone.
TEST_P(PanelSettingsLayouts, ShowExactlyTheLayoutsPanels) {
    const Layout& l = GetParam();
    PlaySceneOptions o;
    o.kind = l.kind;
    PlayScene s(o);
    s.frame();
    // The job flag and the goods slider are inputs to some layouts and must be set before the
    // call. Layout 19, for instance, stops time with a job at quality 0 and lets it run at 1
    // without a job.
    s.pm->MissionActive = l.job;
    s.slider("GoodsDamageSlider").setValue(l.quality);
    for (const char* p : kResetPanels) s.panel(p).setActive(true);
    s.panel("QualityPanel").setActive(true);
    s.world.setTimeScale(kUntouched);

    s.pm->PanelSettings(l.num);

    for (const char* p : kResetPanels) EXPECT_EQ(s.shown(p), l.shown.count(p) == 1) << "layout " << l.num << ": " << p;
    EXPECT_FLOAT_EQ(s.world.timeScale(), l.timeScale) << "layout " << l.num;
    if (l.quality_shown >= 0) {
        EXPECT_EQ(s.shown("QualityPanel"), l.quality_shown == 1) << "layout " << l.num;
    } else {
        EXPECT_TRUE(s.shown("QualityPanel")) << "layout " << l.num << " leaves the quality panel alone";
    }
}

// Numbers without panels of their own, such as 2, -1 or 1000, still clear everything and leave
// just the back button. Layout 4, the pause page, is the one row that hides that button too.
// Layout 19 needs three rows: no job, a job with ruined goods, and a job at quality 40, where
// neither the time scale nor the quality panel changes.
INSTANTIATE_TEST_SUITE_P(
    AllLayouts, PanelSettingsLayouts,
    ::testing::Values(
        Layout{
            0, {"HomeGarage", "GarageMiddlePanel", "ProfileTopPanel", "ProfileBottomPanel", "SettingBack"}, kUntouched},
        Layout{1, kHud, kUntouched, false, 100, 0}, Layout{1, kHud, kUntouched, true, 100, 1},
        Layout{4, {"SettingPanel", "PausePanel"}, 0}, Layout{5, {"SettingPanel", "SettingBack"}, kUntouched},
        Layout{18, {"SettingPanel", "SettingBack"}, kUntouched}, Layout{6, {"TimeOutPanel", "SettingBack"}, 0},
        Layout{7, {"GoodsPanel", "SettingBack"}, 0}, Layout{9, {"JobPanel", "SettingBack"}, kUntouched},
        Layout{11,
               {"InfoPanel", "HomeGarage", "GarageMiddlePanel", "ProfileTopPanel", "ProfileBottomPanel", "SettingBack"},
               kUntouched},
        Layout{13, {"SettingPanel", "SettingBack"}, kUntouched},
        Layout{14, {"SettingPanel", "SettingBack"}, kUntouched},
        Layout{15, {"SettingPanel", "SettingBack"}, kUntouched},
        Layout{16,
               {"ProfileTopPanel", "TruckPanel", "SettingBack"},
               kUntouched,
               false,
               100,
               -1,
               PlayManager::SceneNameType::Home},
        Layout{19, {"GoodsPanel", "PlayPanel", "TimerPanel", "SettingBack"}, 1, false, 100, 0},
        Layout{19, {"GoodsPanel", "PlayPanel", "TimerPanel", "SettingBack"}, 0, true, 0, 1},
        Layout{19, {"GoodsPanel", "PlayPanel", "TimerPanel", "SettingBack"}, kUntouched, true, 40, -1},
        Layout{20, {"TimeOutPanel", "PlayPanel", "MinMapObj", "SettingBack"}, 0, true, 100, 1},
        Layout{20, {"TimeOutPanel", "PlayPanel", "MinMapObj", "SettingBack"}, 1, false, 100, 0},
        Layout{21, kHud, kUntouched, true, 100, 1}, Layout{22, kHud, 1, false, 100, 0},
        Layout{23, kHud, 1, true, 100, 1}, Layout{24, {"CityMapPanel", "SettingBack"}, kUntouched},
        Layout{26, {"LoadingScreen", "SettingBack"}, kUntouched}, Layout{2, kBackOnly, kUntouched},
        Layout{3, kBackOnly, kUntouched}, Layout{8, kBackOnly, kUntouched}, Layout{12, kBackOnly, kUntouched},
        Layout{17, kBackOnly, kUntouched}, Layout{25, kBackOnly, kUntouched}, Layout{27, kBackOnly, kUntouched},
        Layout{-1, kBackOnly, kUntouched}, Layout{1000, kBackOnly, kUntouched}),
    [](const ::testing::TestParamInfo<Layout>& i) {
        // A test name cannot hold a minus sign, so -1 becomes Num9999. The index keeps names apart
        // where one layout has several rows, as 1, 19 and 20 do.
        std::string n = "Num" + std::to_string(i.param.num < 0 ? 9999 : i.param.num);
        return n + "_" + std::to_string(i.index);
    });

// The toggle does not go by whether the panel is showing: the table above switches InfoPanel on
// beforehand and still expects it shown after one call. The second call hides only the info, and
// the garage page around it stays.
TEST(PanelSettings, InfoToggleShowsThenHides) {
    PlayScene s;
    s.frame();
    s.pm->PanelSettings(11);
    EXPECT_TRUE(s.shown("InfoPanel"));
    s.pm->PanelSettings(11);
    EXPECT_FALSE(s.shown("InfoPanel"));
    EXPECT_TRUE(s.shown("HomeGarage"));
}

TEST(PanelSettings, PauseRecordsThePauseAndControlPagesFollowIt) {
    PlayScene s;
    s.frame();
    s.pm->PanelSettings(4);
    EXPECT_TRUE(s.pm->PauseGame);
    // In the table, where nothing is paused, this same layout shows the back button and no pause
    // page. The recorded pause turns both around.
    s.pm->PanelSettings(14);  // control page while paused
    EXPECT_TRUE(s.shown("PausePanel"));
    EXPECT_FALSE(s.shown("SettingBack"));
    EXPECT_TRUE(s.shown("TouchOn"));
    EXPECT_FALSE(s.shown("SteerOn"));
    EXPECT_FALSE(s.shown("AccelerometerOn"));
}

// The steps share one scene and their order matters. Layout 15 runs once after 13 and once after
// 14, and must keep the wheel on the first time and off the second. Layouts 13 and 14 each switch
// the accelerometer off again.
TEST(PanelSettings, ControlPagesSetSteeringAndAccelerometer) {
    struct Step {
        int num;
        bool steeringGet, wheel, accelerometer;
    } steps[] = {
        {13, true, true, false},
        {15, true, true, true},  // the accelerometer leaves the wheel choice as it was
        {14, false, false, false},
        {15, false, false, true},
    };
    PlayScene s;
    s.frame();
    for (const auto& st : steps) {
        s.pm->PanelSettings(st.num);
        EXPECT_EQ(s.pm->steeringSelected(), st.steeringGet) << st.num;
        EXPECT_EQ(s.controller().steeringWheelControl, st.wheel) << st.num;
        EXPECT_EQ(s.controller().useAccelerometer, st.accelerometer) << st.num;
        EXPECT_EQ(s.shown("SteerOn"), st.num == 13);
        EXPECT_EQ(s.shown("TouchOn"), st.num == 14);
        EXPECT_EQ(s.shown("AccelerometerOn"), st.num == 15);
    }
}

// The step is half of the maximum, not of the room left: 100 + 150 = 250. The second step would
// reach 400 and stops at 300.
TEST(PanelSettings, FuelStepAddsHalfTheGaugeAndNeverPassesItsEnd) {
    PlayScene s;
    s.frame();
    Slider& fuel = s.slider("FuelSlider");
    fuel.setMaxValue(300);
    fuel.setValue(100);
    s.pm->PanelSettings(22);
    EXPECT_FLOAT_EQ(fuel.value(), 250);
    s.pm->PanelSettings(22);
    EXPECT_FLOAT_EQ(fuel.value(), 300);
}

// The pause page and the loading screens are where the saves' journal is
// folded into the store: a frame there may run long, a write during play may
// not. The journal on disk shrinks to its marker at each of them.
TEST(PanelSettings, PauseAndLoadingScreensFoldTheSavesJournal) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / "haulage-panel-settings-journal";
    // The path is the same on every run, so files left by an earlier one must go first.
    fs::remove_all(folder);
    // SQLite keeps its write-ahead log beside the database under this suffix.
    const fs::path journal = folder / "prefs.db-wal";
    // The lambdas capture nothing, so they convert to plain function pointers and take the scene
    // as an argument.
    struct Case {
        const char* name;
        void (*open)(PlayScene&);
    } cases[] = {
        {"pause page", [](PlayScene& s) { s.pm->PanelSettings(4); }},
        {"loading screen", [](PlayScene& s) { s.pm->PanelSettings(26); }},
        {"menu loading panel", [](PlayScene& s) { s.ui->EnableLoadingPannel(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Opened before the scene is built, which then keeps this store because freshStore is off.
        Prefs::open(folder.string());
        {
            // The inner block ends the scene before the store it uses is closed.
            PlaySceneOptions o;
            o.freshStore = false;
            PlayScene s(o);
            s.frame();
            // Measured after the first frame, so the scene's own starting writes do not count as
            // growth.
            const uintmax_t settled = fs::file_size(journal);
            for (int i = 0; i < 40; ++i) Prefs::setInt("journal" + std::to_string(i), i);
            const uintmax_t grown = fs::file_size(journal);
            // Forty writes at a page each come to about 160 KB. Asking for more than 20 pages,
            // 81920 bytes, leaves room and still proves the journal was long before the fold.
            ASSERT_GT(grown, settled + 20 * 4096);  // a page or more a write
            c.open(s);
            EXPECT_LT(fs::file_size(journal), 4 * 4096u);
            // Folded, not lost.
            for (int i = 0; i < 40; ++i) EXPECT_EQ(Prefs::getInt("journal" + std::to_string(i), -1), i);
        }
        Prefs::close();
        Prefs::open(folder.string());
        // Read after closing and opening again, so the value comes from the files and not from
        // memory.
        EXPECT_EQ(Prefs::getInt("journal39", -1), 39);
        Prefs::close();
        // Only after the close, since some systems refuse to delete files that are still open.
        fs::remove_all(folder);
    }
    // Puts the tests that follow back on a store that leaves nothing on disk.
    Prefs::openInMemory();
}

}  // namespace
}  // namespace hl::test
