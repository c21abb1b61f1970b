#include "tools/scenegen/GameCanvas.h"

#include <string>
#include <vector>

#include "game/flow/GameCodes.h"
#include "game/missions/MapSelection.h"
#include "tools/scenegen/JobCatalogue.h"

namespace hl {

namespace {

using json = nlohmann::json;
using Rect = SceneDoc::Rect;
using Call = SceneDoc::Call;

const Rect kFull{0, 0, SceneDoc::kScreenW, SceneDoc::kScreenH};
const char* kClear = "#00000000";
const char* kDim = "#000000a0";
const char* kCard = "#1c2430f0";
const char* kGreen = "#2e8b57";
const char* kRed = "#b03a2e";
const char* kGold = "#c8962e";

std::string n(const std::string& base, int i) { return base + std::to_string(i); }

Call pm(const std::string& op, json arg = nullptr) {
    return {GameCanvas::kManager, "PlayManager." + op, std::move(arg)};
}
Call menus(const std::string& op, json arg = nullptr) {
    return {GameCanvas::kMenus, "UIAnimation." + op, std::move(arg)};
}
Call ads(const std::string& op, json arg = nullptr) { return {GameCanvas::kAds, "AdsExample." + op, std::move(arg)}; }
Call ui(const std::string& op) { return {GameCanvas::kUi, "NewUIManager." + op}; }

// A rewarded advert for a reward case: the case is noted and the advert
// shown; the reward comes when the advert has been watched to its end.
std::vector<Call> reward(int rewardCase) { return {ads("BShowRewarded", rewardCase)}; }

// The most a double claim adds: about a minute of driving's pay
// (docs/economy.md), so an advert never pays a whole heavy job again.
constexpr int kDoubleRewardCap = 1500;
const std::string kDoubleCap = std::to_string(kDoubleRewardCap);

// A card in the middle of the screen with a title.
void card(SceneDoc& doc, const std::string& parent, const std::string& id, Rect r, const std::string& title) {
    doc.image(id, parent, r, "", kCard);
    if (!title.empty()) doc.label(id + "Title", parent, {r.x + 20, r.y + 14, r.w - 40, 44}, title, 30);
}

void buildLoading(SceneDoc& doc) {
    doc.panel("LoadingScreen", "Canvas", kFull, "#000000ff");
    doc.label("LoadingText", "LoadingScreen", {440, 320, 400, 50}, "加载中 Loading", 32);
    for (int i = 0; i < 3; ++i) doc.image(n("Dot", i), "LoadingScreen", {600.0f + 30 * i, 390, 16, 16}, "dot");
}

void buildProfile(SceneDoc& doc) {
    doc.panel("ProfileTopPanel", "Canvas", kFull, kClear);
    doc.image("TopBar", "ProfileTopPanel", {0, 0, 1280, 64}, "", "#101820cc");
    doc.label("PlayerNameText", "ProfileTopPanel", {20, 10, 380, 44}, "游客 Guest", 24);
    doc.image("GoldIcon", "ProfileTopPanel", {830, 14, 36, 36}, "coin");
    doc.label("GoldText", "ProfileTopPanel", {872, 10, 190, 44}, "200", 26, "#ffd34d");
    doc.button("FreeGoldButton", "ProfileTopPanel", {1080, 10, 180, 44}, "看广告 +1000 Ad", reward(reward::BigGold),
               kGold);

    doc.panel("ProfileBottomPanel", "Canvas", kFull, kClear);
    doc.label("VersionText", "ProfileBottomPanel", {20, 676, 320, 32}, "", 18, "#c0c8d0");
    doc.button("AchievementsButton", "ProfileBottomPanel", {900, 660, 170, 48}, "成就 Trophies",
               {pm("showMyAchievement")});
    doc.button("SignInButton", "ProfileBottomPanel", {1090, 660, 170, 48}, "登录 Sign in", {pm("GoogleIniti")});
}

void buildHome(SceneDoc& doc) {
    doc.panel("GarageMiddlePanel", "Canvas", kFull, kClear);
    doc.label("GameTitle", "GarageMiddlePanel", {340, 90, 600, 70}, "卡车货运 Haulage", 48);

    // The menus' pages are slid in and out by their tweens, not shown and
    // hidden, so each stands on the canvas itself: hiding a panel would
    // take a page with it that the menus mean to bring back.
    doc.panel("HomeGarage", "Canvas", kFull, kClear);
    doc.image("GarageBackdrop", "HomeGarage", {0, 64, 420, 600}, "", "#101820a0");
    json& page = doc.panel("HomePage0", "Canvas", kFull, kClear, true);
    doc.slideTween(page, "HomePage0Tween", -400, 0);
    struct Entry {
        const char* id;
        const char* caption;
        std::vector<Call> calls;
    };
    // Play leads through the free-gold offer to the mode choice and on to
    // the city map, as the game's menus are built to go.
    const std::vector<Entry> entries = {
        {"PlayButton", "开始游戏 Play", {menus("GarageToCityMap")}},
        {"TrucksButton", "卡车 Trucks", {pm("PanelSettings", layout::TruckShowroom)}},
        {"MapButton", "城市地图 City map", {menus("GarageToMap")}},
        {"ModeButton", "游戏模式 Mode", {menus("GarageToModeSelect")}},
        {"SettingsButton", "设置 Settings", {menus("GarageToSettings")}},
        {"InfoButton", "关于 About", {pm("PanelSettings", layout::GarageInfo)}},
        {"ExitButton", "退出 Exit", {menus("ExitOnButton")}},
    };
    for (size_t i = 0; i < entries.size(); ++i)
        doc.button(entries[i].id, "HomePage0", {60, 190.0f + 64 * static_cast<float>(i), 300, 54}, entries[i].caption,
                   entries[i].calls, i == 0 ? kGreen : "#2f6fb5");

    doc.panel("InfoPanel", "Canvas", kFull, kDim);
    card(doc, "InfoPanel", "InfoCard", {340, 140, 600, 440}, "关于 About");
    doc.label("InfoText", "InfoPanel", {370, 210, 540, 150},
              "驾驶卡车, 接单, 挂车, 准时送达。\nDrive, take a job, hitch, deliver on time.", 22);
    doc.button("PrivacyButton", "InfoPanel", {370, 380, 260, 54}, "隐私政策 Privacy",
               {{"ServicePages", "TheBigThreeControlAdvertising.PrivacyPolicy"}});
    doc.button("SupportButton", "InfoPanel", {650, 380, 260, 54}, "联系客服 Support",
               {{"ServicePages", "TheBigThreeControlAdvertising.ContactCustomerService"}});
    doc.button("MoreGamesButton", "InfoPanel", {370, 450, 260, 54}, "更多游戏 More games",
               {{"ServicePages", "TheBigThreeControlAdvertising.MoreWonderful"}});
    doc.button("InfoCloseButton", "InfoPanel", {650, 450, 260, 54}, "关闭 Close",
               {pm("PanelSettings", layout::GarageInfo)}, kRed);
}

void buildSettings(SceneDoc& doc, GameCanvas::Kind kind) {
    const bool play = kind == GameCanvas::Kind::Play;
    json& fade = doc.panel("FadeSettingPanel", "Canvas", kFull, kDim);
    // A dim, not a blackout: the page it sits under stays in sight.
    doc.fadeTween(fade, "FadeSettingPanelTween", 0, 0.63f, 0.25f);

    doc.panel("SettingPanel", "Canvas", kFull, kClear);
    json& page = doc.panel("SettingsPage0", "SettingPanel", kFull, kClear, true);
    doc.slideTween(page, "SettingsPage0Tween", 0, -720);
    card(doc, "SettingsPage0", "SettingsCard", {290, 80, 700, 510}, "设置 Settings");
    doc.label("EffectLabel", "SettingsPage0", {320, 170, 200, 40}, "音效 Sound", 22);
    doc.slider("EffectSlider", "SettingsPage0", {530, 175, 400, 30}, 1, 1);
    doc.label("MusicLabel", "SettingsPage0", {320, 230, 200, 40}, "音乐 Music", 22);
    doc.slider("MusicSlider", "SettingsPage0", {530, 235, 400, 30}, 1, 1);
    doc.label("ControlLabel", "SettingsPage0", {320, 290, 600, 40}, "操控方式 Controls", 22);
    const char* modes[3][2] = {
        {"方向盘 Wheel", "SteerOn"}, {"按键 Buttons", "TouchOn"}, {"重力 Tilt", "AccelerometerOn"}};
    for (int i = 0; i < 3; ++i) {
        const float x = 320.0f + 215 * static_cast<float>(i);
        std::vector<Call> calls = {pm("PanelSettings", layout::ControlsWheel + i)};
        // In the play scene the wheel and button choices are also kept for
        // the next drive, and their pictures show which one is taken.
        if (play && i == 0) calls.push_back({GameCanvas::kUi, "NewUIManager.SteeringSelect"});
        if (play && i == 1) calls.push_back({GameCanvas::kUi, "NewUIManager.ButtonControl"});
        doc.button(n("ControlButton", i), "SettingsPage0", {x, 335, 200, 54}, modes[i][0], calls);
        json& marker = doc.image(modes[i][1], "SettingsPage0", {x, 393, 200, 8}, "", "#ffd34d");
        if (i != 1) marker["active"] = false;
    }
    doc.button("QualityButton", "SettingsPage0", {320, 430, 200, 54}, "画质 Graphics",
               {{"QualityToggle", "TweenAnimation.PlayForward"}});
    doc.button("KeysButton", "SettingsPage0", {535, 430, 200, 54}, "按键 Keys",
               {{"KeysToggleTween", "TweenAnimation.PlayForward"}});
    // Erasing the save asks first: the button only brings in the
    // confirmation; the confirmation's own button erases.
    doc.button("ResetButton", "SettingsPage0", {750, 430, 210, 54}, "重置存档 Reset save",
               {{"ResetConfirmTween", "TweenAnimation.PlayForward"}}, kRed);
    json& back = doc.add("SettingBack", "SettingBack", "SettingsPage0");
    (void)back;
    doc.button("SettingBackButton", "SettingBack", {490, 520, 300, 60}, "返回 Back", {menus("SettingsToGarage")});

    json& confirm = doc.panel("ResetConfirm", "SettingPanel", kFull, kClear, true);
    doc.slideTween(confirm, "ResetConfirmTween", 0, 1000, 0.2f);
    // It rests off screen until asked for.
    confirm["components"][0]["fields"]["anchoredPosition"] = {0, 1000};
    doc.image("ResetConfirmCard", "ResetConfirm", {390, 230, 500, 260}, "", "#2a1414f8");
    doc.label("ResetConfirmText", "ResetConfirm", {410, 250, 460, 110},
              "清除全部进度? Erase all progress?\n金币, 卡车, 任务将被重置。", 24);
    doc.button("ResetYesButton", "ResetConfirm", {410, 400, 220, 60}, "确定清除 Erase",
               {pm("ResetSaveData"), {"ResetConfirmTween", "TweenAnimation.PlayBackward"}}, kRed);
    doc.button("ResetNoButton", "ResetConfirm", {650, 400, 220, 60}, "取消 Cancel",
               {{"ResetConfirmTween", "TweenAnimation.PlayBackward"}});
    json& quality = doc.panel("QualityToggle", "SettingPanel", kFull, kClear, true);
    doc.slideTween(quality, "QualityToggleTween", 0, 1000, 0.2f);
    quality["components"][0]["fields"]["anchoredPosition"] = {0, 1000};
    // The quality card is only a note here: the renderer picks its own level.
    doc.image("QualityCard", "QualityToggle", {390, 250, 500, 200}, "", kCard);
    doc.label("QualityText", "QualityToggle", {410, 270, 460, 90}, "画质自动 Graphics: automatic", 24);
    doc.button("QualityCloseButton", "QualityToggle", {530, 370, 220, 60}, "好 OK",
               {{"QualityToggleTween", "TweenAnimation.PlayBackward"}});

    // The keyboard's and the gamepad's keys, for players at a desktop.
    json& keys = doc.panel("KeysToggle", "SettingPanel", kFull, kClear, true);
    doc.slideTween(keys, "KeysToggleTween", 0, 1000, 0.2f);
    keys["components"][0]["fields"]["anchoredPosition"] = {0, 1000};
    // Opaque: the settings card under it would show through the list.
    doc.image("KeysCard", "KeysToggle", {340, 90, 600, 500}, "", "#1c2430ff");
    doc.label("KeysCardTitle", "KeysToggle", {360, 104, 560, 44}, "按键 Keys", 30);
    doc.label("KeysText", "KeysToggle", {370, 150, 540, 340},
              "方向键 / WASD  驾驶 Drive\n"
              "空格 Space  手刹 Hand brake\n"
              "Shift  加速 Boost\n"
              "C  视角 Camera view\n"
              "P  暂停 / 继续 Pause / Resume\n"
              "Esc  返回 Back\n"
              "手柄 Gamepad: 扳机 Triggers 油门 / 刹车 Gas / Brake\n"
              "左摇杆 Left stick  转向 Steer\n"
              "A 手刹 Hand brake   B 返回 Back\n"
              "Y 视角 View   Start 暂停 / 继续 Pause",
              20);
    doc.button("KeysCloseButton", "KeysToggle", {530, 500, 220, 60}, "好 OK",
               {{"KeysToggleTween", "TweenAnimation.PlayBackward"}});

    doc.panel("PausePanel", "Canvas", kFull, kClear);
    doc.label("PauseTitle", "PausePanel", {490, 40, 300, 44}, "暂停 Paused", 30);
    if (play) {
        // Under the settings card, kept to the bottom edge, thumb-sized.
        doc.anchorToEdges("PausePanel", false);
        doc.button("ResumeButton", "PausePanel", {300, 608, 220, 96}, "继续 Resume",
                   {pm("GameContinue"), ui("ContinuePauseButton"), pm("ResumePausedPage")}, kGreen);
        doc.button("PauseRetryButton", "PausePanel", {530, 608, 220, 96}, "重新开始 Restart", {pm("Retry")});
        doc.button("PauseHomeButton", "PausePanel", {760, 608, 220, 96}, "主页 Home", {pm("HomeCall")});
    } else {
        // The menus reach the settings page as a pause of their own; the
        // way back is the settings page's.
        doc.button("PauseBackButton", "PausePanel", {530, 640, 220, 60}, "返回 Back", {menus("SettingsToGarage")});
    }
}

void buildModeAndMap(SceneDoc& doc) {
    doc.panel("ModeSelectPanel", "Canvas", kFull, kDim);
    json& page = doc.panel("ModeSelectPage0", "ModeSelectPanel", kFull, kClear, true);
    doc.slideTween(page, "ModeSelectPage0Tween", 0, -720);
    card(doc, "ModeSelectPage0", "ModeCard", {290, 160, 700, 400}, "选择模式 Choose a mode");
    doc.button("JobModeButton", "ModeSelectPage0", {330, 260, 300, 160}, "任务模式 Jobs", {menus("ModeSelectNum", 1)},
               kGreen);
    doc.button("FreeModeButton", "ModeSelectPage0", {650, 260, 300, 160}, "自由驾驶 Free drive",
               {menus("ModeSelectNum", 2)});
    doc.button("ModeBackButton", "ModeSelectPage0", {490, 460, 300, 60}, "返回 Back", {menus("ModeSelectNum", 3)});

    doc.panel("CityMapPanel", "Canvas", kFull, "#0d2233f0");
    json& map = doc.panel("CityMap0", "CityMapPanel", kFull, kClear, true);
    doc.slideTween(map, "CityMap0Tween", 1280, 0);
    doc.label("CityMapTitle", "CityMap0", {440, 70, 400, 50}, "城市地图 City map", 32);
    // The map shows the ring of cities as the world has it: city 0 south
    // west, 1 south east, 2 north east, 3 north west. The points are in the
    // order the game reads them (point 0 is city 1, 1 city 3, 2 city 0, 3
    // city 2).
    const float cx[4] = {440, 840, 840, 440}, cy[4] = {470, 470, 190, 190};
    for (int p = 0; p < 4; ++p) {
        const int city = MapSelection::cityOfPoint(p);
        const Rect r{cx[city] - 110, cy[city], 220, 90};
        // The point's pin stands beside its button, so the chosen city shows.
        const Rect pin{city == 0 || city == 3 ? r.x - 64 : r.x + r.w + 14, r.y + 15, 50, 60};
        doc.image(n("MapPoint", p), "CityMap0", pin, "mapPointOff");
        doc.button(n("MapPointButton", p), n("MapPoint", p), r, JobCatalogue::cityNames()[static_cast<size_t>(city)],
                   {{"CityMapSelection", "MapSelection.SelectPoint", p}}, "#3a6ea5");
    }
    doc.image("MapRoadSouth", "CityMap0", {550, 510, 180, 10}, "", "#d0d0d0");
    doc.image("MapRoadNorth", "CityMap0", {550, 230, 180, 10}, "", "#d0d0d0");
    doc.image("MapRoadWest", "CityMap0", {545, 290, 10, 170}, "", "#d0d0d0");
    doc.image("MapRoadEast", "CityMap0", {725, 290, 10, 170}, "", "#d0d0d0");
    doc.button("CityMapStartButton", "CityMap0", {840, 620, 300, 64}, "开始驾驶 Drive", {pm("SceneTwo")}, kGreen);
    doc.button("CityMapBackButton", "CityMap0", {140, 620, 300, 64}, "返回 Back", {menus("CityMapToGarage")});
    doc.component(
        doc.object("CityMapPanel"), "MapSelection",
        {{"Selected", "mapPointOn"}, {"UnSelected", "mapPointOff"}, {"MapPoint", SceneDoc::refs("MapPoint", 4)}},
        "CityMapSelection");
}

void buildTruckPanel(SceneDoc& doc) {
    doc.panel("TruckPanel", "Canvas", kFull, kClear);
    doc.image("TruckCard", "TruckPanel", {880, 90, 380, 540}, "", kCard);
    doc.label("NameText", "TruckPanel", {900, 100, 340, 50}, "", 30);
    doc.label("PriceText", "TruckPanel", {900, 150, 340, 40}, "", 24, "#ffd34d");
    const char* bars[3][2] = {{"speed", "速度 Speed"}, {"pickup", "牵引 Pull"}, {"handling", "操控 Handling"}};
    for (int b = 0; b < 3; ++b) {
        const float y = 210.0f + 60 * static_cast<float>(b);
        doc.label(std::string(bars[b][0]) + "Label", "TruckPanel", {900, y, 150, 40}, bars[b][1], 20);
        for (int s = 0; s < 5; ++s)
            doc.image(n(bars[b][0], s), "TruckPanel", {1060.0f + 36 * static_cast<float>(s), y + 8, 30, 24}, "",
                      "#4fc3f7");
    }
    // The stat bars fade in afresh for each truck; the fade's end draws
    // them, a frame after the choice, once the card knows the new truck.
    const std::vector<Call> refresh = {{"TruckStatsTween", "TweenAnimation.Restart"}};
    std::vector<Call> prev = {pm("TruckPrev")}, next = {pm("TruckNext")};
    prev.insert(prev.end(), refresh.begin(), refresh.end());
    next.insert(next.end(), refresh.begin(), refresh.end());
    doc.button("TruckPrevButton", "TruckPanel", {900, 400, 160, 54}, "< 上一辆 Prev", prev);
    doc.button("TruckNextButton", "TruckPanel", {1080, 400, 160, 54}, "下一辆 Next >", next);
    doc.add("BuyInGarage", "BuyInGarage", "TruckPanel");
    // Buy and Drive side by side: a truck not yet owned shows both, Drive
    // greyed out, and one over the other mixed their captions.
    doc.button("BuyButton", "BuyInGarage", {900, 470, 165, 60}, "购买 Buy", {pm("BuyTruck")}, kGold);
    doc.add("PriceTextButton", "PriceTextButton", "BuyInGarage");
    doc.button("DriveButton", "TruckPanel", {1075, 470, 165, 60}, "驾驶 Drive",
               {pm("PanelSettings", layout::Garage), menus("SettingsToGarage"), menus("GarageToModeSelect")}, kGreen);
    doc.button("TruckBackButton", "TruckPanel", {900, 550, 340, 60}, "返回 Back",
               {pm("PanelSettings", layout::Garage), menus("SettingsToGarage")});
    doc.component(doc.object("TruckPanel"), "TruckConfig",
                  {{"speed", SceneDoc::refs("speed", 5)},
                   {"pickup", SceneDoc::refs("pickup", 5)},
                   {"handling", SceneDoc::refs("handling", 5)}},
                  "TruckConfig");
    json& stats = doc.object("TruckCard");
    json& fade = doc.fadeTween(stats, "TruckStatsTween", 0.6f, 1, 0.1f);
    fade["fields"]["hasCompletionAction"] = true;
    fade["fields"]["onComplete"] = SceneDoc::calls({{"TruckConfig", "TruckConfig.CurTruck"}});

    doc.panel("beShortOfGoldCoins", "Canvas", {390, 260, 500, 200}, "#3a1c10f0");
    doc.label("ShortOfGoldText", "beShortOfGoldCoins", {410, 275, 460, 50}, "金币不足 Not enough gold", 26);
    doc.button("ShortOfGoldAdButton", "beShortOfGoldCoins", {410, 360, 220, 60}, "看广告 +1000 Ad",
               reward(reward::BigGold), kGold);
    doc.button("ShortOfGoldCloseButton", "beShortOfGoldCoins", {650, 360, 220, 60}, "好 OK",
               {pm("beShortOfGoldCoinsActiveFalse")});

    doc.panel("TrailerPanel", "Canvas", kFull, kClear);
    doc.image("TrailerCard", "TrailerPanel", {880, 420, 380, 200}, "", kCard);
    doc.label("TrailerTitle", "TrailerPanel", {900, 430, 340, 40}, "挂车 Trailer", 24);
    doc.button("TrailerPrevButton", "TrailerPanel", {900, 480, 160, 54}, "< 上一个 Prev", {pm("TrailerPre")});
    doc.button("TrailerNextButton", "TrailerPanel", {1080, 480, 160, 54}, "下一个 Next >", {pm("TrailerNext")});
    doc.button("TrailerDoneButton", "TrailerPanel", {900, 550, 340, 54}, "完成 Done", {pm("TruckPanelDone")});
}

void buildPrompts(SceneDoc& doc) {
    doc.panel("FreeCoinPrompt", "Canvas", kFull, kDim);
    json& page = doc.panel("FreeCoinPage0", "FreeCoinPrompt", kFull, kClear, true);
    doc.slideTween(page, "FreeCoinPage0Tween", 0, 720);
    card(doc, "FreeCoinPage0", "FreeCoinCard", {390, 200, 500, 300}, "免费金币 Free gold");
    doc.label("FreeCoinText", "FreeCoinPage0", {410, 270, 460, 60}, "看一段广告得 500 金币\nWatch an advert for 500",
              22);
    doc.button("FreeCoinWatchButton", "FreeCoinPage0", {410, 410, 220, 64}, "看广告 Watch", reward(reward::FreeCoins),
               kGold);
    doc.button("FreeCoinSkipButton", "FreeCoinPage0", {650, 410, 220, 64}, "跳过 Skip",
               {pm("FreeCoinPromptActive", false)});

    doc.panel("NoAdNotification", "Canvas", {440, 300, 400, 130}, "#101010f0");
    doc.label("NoAdText", "NoAdNotification", {450, 310, 380, 50}, "暂无广告 No advert now", 24);
    doc.button("NoAdOkButton", "NoAdNotification", {560, 368, 160, 50}, "好 OK", {pm("NoAdNotificationActive", false)});

    doc.panel("DoublePrompt", "Canvas", kFull, kDim);
    card(doc, "DoublePrompt", "DoubleCard", {390, 200, 500, 300}, "双倍奖励 Double pay");
    doc.label("DoubleText", "DoublePrompt", {410, 270, 460, 60},
              "看广告, 本单收入翻倍 (最多 +" + kDoubleCap + ")\nWatch an advert: x2, up to +" + kDoubleCap, 22);
    doc.button("DoubleWatchButton", "DoublePrompt", {410, 410, 220, 64}, "看广告 x2", reward(reward::DoubleAndGo),
               kGold);
    doc.button("DoubleSkipButton", "DoublePrompt", {650, 410, 220, 64}, "不用 No thanks",
               {pm("DoublePromptActive", false)});

    doc.panel("ExitPanel", "Canvas", kFull, kDim);
    json& exitPage = doc.panel("ExitMenu0", "Canvas", kFull, kClear, true);
    doc.slideTween(exitPage, "ExitMenu0Tween", 0, -720);
    // Off screen until the exit button brings it in.
    exitPage["components"][0]["fields"]["anchoredPosition"] = {0, -720};
    card(doc, "ExitMenu0", "ExitCard", {390, 180, 500, 360}, "退出游戏? Quit?");
    doc.image("ExitAdImage", "ExitMenu0", {440, 250, 400, 150}, "promo0");
    doc.button("QuitButton", "ExitMenu0", {410, 450, 220, 64}, "退出 Quit", {pm("QuitGame")}, kRed);
    doc.button("StayButton", "ExitMenu0", {650, 450, 220, 64}, "取消 Stay", {pm("ExitToGame")}, kGreen);
    doc.component(doc.object("ExitPanel"), "RandomSelect",
                  {{"ExitAdImage", {"promo0", "promo1"}}, {"ExitAd", "ExitAdImage"}});
}

// The driving HUD is made for thumbs: every control is at least 96 units
// tall (the canvas keeps that 9 mm on any phone), and each group keeps to
// its corner or edge of the screen, whatever its shape.
void buildHud(SceneDoc& doc, bool play) {
    doc.panel("PlayPanel", "Canvas", kFull, kClear);
    doc.anchorToEdges("PlayPanel");
    json& hud = doc.panel("HudControls", "PlayPanel", kFull, kClear, true);
    doc.anchorToEdges("HudControls");
    // Out of sight when put away: a page over a half-hidden HUD would show its
    // buttons under the page's own.
    doc.slideTween(hud, "HudControlsTween", 0, -720);
    doc.label("SpeedText", "HudControls", {560, 604, 160, 40}, "0 Km/h", 28);
    doc.label("DistaceText", "HudControls", {560, 80, 160, 36}, "", 24);
    for (int i = 1; i <= 5; ++i)
        doc.image(n("Meter", i), "HudControls", {520.0f + 40 * (i - 1), 660, 36, 20}, "", "#4fc3f7");
    // Menus have no camera rig, minimap or UI manager: their copy of the HUD
    // (never shown there) calls only the manager.
    std::vector<Call> pause = {pm("PanelSettings", layout::Pause)};
    if (play) pause.push_back(ui("PausePannel"));
    doc.button("PauseButton", "HudControls", {20, 76, 110, 96}, "暂停 Pause", pause);
    doc.button("CameraButton", "HudControls", {140, 76, 110, 96}, "视角 View",
               play ? std::vector<Call>{{"CamManager", "CamManager.ChangeCamera"}} : std::vector<Call>{});
    doc.button("GoodsInfoButton", "HudControls", {260, 76, 110, 96}, "货物 Cargo", {pm("GetGoodsInfo")});
    // Horn, lamps, gear and hand brake: two by two beside the minimap, their
    // state lamps along their lower edge, clear of the pedals below.
    doc.button("HornButton", "HudControls", {820, 76, 110, 96}, "喇叭 Horn", {pm("HornPlay")});
    doc.button("HeadLightButton", "HudControls", {940, 76, 110, 96}, "大灯 Lights", {pm("HeadLightON")});
    doc.image("HeadLight_On_UI", "HeadLightButton", {940, 164, 110, 6}, "", "#ffd34d");
    doc.button("GearButton", "HudControls", {820, 180, 110, 96}, "档位 Gear", {pm("GearChange")});
    doc.image("GFI", "GearButton", {820, 258, 52, 16}, "gearD", "#7cfc00");
    json& gbi = doc.image("GBI", "GearButton", {878, 258, 52, 16}, "gearR", "#ff7043");
    gbi["active"] = false;
    doc.button("HandBrakeButton", "HudControls", {940, 180, 110, 96}, "手刹 Brake", {pm("HandBreackButton")});
    json& hb = doc.image("HandBrake_UI", "HandBrakeButton", {940, 268, 110, 6}, "", "#ff3030");
    hb["active"] = false;
    doc.button("LeftIndicatorButton", "HudControls", {350, 604, 100, 96}, "< 左转", {pm("TurnLeft")});
    doc.image("LeftIn", "LeftIndicatorButton", {350, 590, 100, 10}, "", "#7cfc00");
    doc.button("RightIndicatorButton", "HudControls", {830, 604, 100, 96}, "右转 >", {pm("TurnRight")});
    doc.image("RightIn", "RightIndicatorButton", {830, 590, 100, 10}, "", "#7cfc00");
    doc.button("HazardButton", "HudControls", {590, 498, 100, 96}, "双闪 Hazard", {pm("TurnBothOn")});
    json& engine = doc.image("EngineStart_UI", "HudControls", {20, 180, 110, 40}, "engineOn", "#7cfc00");
    engine["active"] = false;
    doc.holdButton("AcceleratorPedal", "HudControls", {1120, 530, 140, 170}, "油门 Gas");
    doc.holdButton("BrakePedal", "HudControls", {960, 560, 140, 140}, "刹车 Brake");
    doc.holdButton("SteerLeftButton", "HudControls", {20, 560, 140, 140}, "< 左 Left");
    doc.holdButton("SteerRightButton", "HudControls", {180, 560, 140, 140}, "右 Right >");
    // The steering wheel, shown in its place of the arrow buttons when it is
    // the mode chosen: a finger turns it round its hub.
    json& wheel = doc.slider("SteeringWheel", "HudControls", {40, 470, 230, 230}, 1, 0.5f);
    doc.component(wheel, "TouchWheel", {{"maxAngle", 135}, {"returnSpeed", 540}});
    wheel["active"] = false;
    // The limit posted on the road the truck is on, beside the speed.
    // The way to go: the next turn's arrow and distance, and what is left of
    // the route, under the clock where the eye goes between the mirrors.
    doc.panel("RouteGuidePanel", "HudControls", {390, 124, 420, 64}, "#101820b0");
    doc.image("RouteArrow", "RouteGuidePanel", {396, 128, 56, 56}, "routeStraight");
    doc.label("RouteTurnText", "RouteGuidePanel", {458, 126, 346, 32}, "", 24);
    doc.label("RouteRemainText", "RouteGuidePanel", {458, 156, 346, 28}, "", 18, "#c0d8f0");
    doc.image("LimitSign", "HudControls", {730, 600, 84, 84}, "limitSign");
    doc.label("LimitSignText", "LimitSign", {730, 600, 84, 84}, "", 30, "#1a1a1a");
    // The reversing aid, shown only while backing a trailer: the trailer's
    // angle under the distance line, and the assist to hold beside the
    // steering, in reach of the thumb that steers.
    json& angle = doc.image("ReverseAnglePanel", "HudControls", {500, 124, 280, 44}, "", "#101820cc");
    angle["active"] = false;
    doc.componentOf("ReverseAnglePanel", "Image")["fields"]["raycastTarget"] = false;
    doc.label("ReverseAngleText", "ReverseAnglePanel", {500, 124, 280, 44}, "", 22);
    doc.holdButton("ReverseAssistButton", "HudControls", {340, 482, 130, 104}, "倒车辅助 Assist");
    doc.object("ReverseAssistButton")["active"] = false;

    doc.panel("TimerPanel", "Canvas", kFull, kClear);
    doc.anchorToEdges("TimerPanel");
    doc.image("ClockBack", "TimerPanel", {540, 8, 200, 56}, "", "#101820cc");
    doc.label("Clock", "TimerPanel", {540, 8, 200, 56}, "00 : 00", 32);
    if (play) doc.component(doc.object("Clock"), "TImerScript", {{"timerText", "Clock"}}, "TImerScript");
    // The player's level beside the clock, in sight the whole drive.
    doc.image("HudLevelBack", "TimerPanel", {750, 14, 190, 44}, "", "#101820cc");
    doc.label("HudLevelText", "TimerPanel", {750, 14, 190, 44}, "等级 Level 0", 22, "#ffd34d");
    if (play) doc.component(doc.object("HudLevelText"), "LevelBadge", {{"_levelText", "HudLevelText"}});

    doc.panel("QualityPanel", "Canvas", kFull, kClear);
    doc.anchorToEdges("QualityPanel");
    doc.label("GoodsLabel", "QualityPanel", {20, 228, 140, 30}, "货物 Goods", 20);
    doc.slider("GoodsDamageSlider", "QualityPanel", {20, 258, 200, 24}, 100, 100);
    doc.label("FuelLabel", "QualityPanel", {20, 288, 140, 30}, "用时 Time used", 20);
    doc.slider("FuelSlider", "QualityPanel", {20, 318, 200, 24}, 1, 0);
    // Gauges, not controls: a finger on them must not move them.
    for (const char* g : {"GoodsDamageSlider", "FuelSlider"})
        doc.componentOf(g, "Slider")["fields"]["interactable"] = false;

    // The frame sits behind the map, and the map button after it, so the
    // button that shrinks the full-screen map stays on top of it. The button
    // lies over the map's lower half, see-through: the map is what is tapped.
    doc.panel("MinMapObj", "Canvas", {1056, 76, 208, 208}, "#ffffff30");
    doc.anchorToEdges("MinMapObj");
    json& mini = doc.panel("MiniMap", "Canvas", {1060, 80, 200, 200}, "#0a0a0aa0");
    (void)mini;
    doc.anchorToEdges("MiniMap");
    std::vector<Call> mapCalls = {pm("MiniMapCall")};
    if (play) mapCalls.insert(mapCalls.begin(), {"MiniMapComponent", "MiniMapComponent.ToggleFullScreen"});
    doc.button("MiniButton", "Canvas", {1060, 184, 200, 96}, "地图 Map", mapCalls, "#2f6fb540");
    doc.anchorToEdges("MiniButton");
    doc.object("MiniButton")["active"] = false;

    doc.panel("FinePanel", "Canvas", {400, 120, 480, 84}, "#b03a2ee0");
    doc.label("SpeedFineText", "FinePanel", {410, 124, 460, 76}, "", 22);
    doc.panel("GoodsInfoPanel", "Canvas", {20, 350, 360, 190}, kCard);
    doc.anchorToEdges("GoodsInfoPanel");
    doc.label("GoodsInfoText", "GoodsInfoPanel", {30, 360, 340, 170}, "", 18);

    doc.panel("GoodsPanel", "Canvas", kFull, kDim);
    card(doc, "GoodsPanel", "GoodsCard", {390, 110, 500, 420}, "货物损毁 Goods destroyed");
    doc.button("GoodsRepairButton", "GoodsPanel", {410, 180, 460, 96}, "看广告修复 Repair (ad)",
               reward(reward::RepairLoad), kGold);
    doc.button("GoodsRetryButton", "GoodsPanel", {410, 284, 460, 96}, "重新开始 Restart", {pm("Retry")});
    doc.button("GoodsHomeButton", "GoodsPanel", {410, 388, 460, 96}, "主页 Home", {pm("HomeCall")});

    doc.panel("TimeOutPanel", "Canvas", kFull, kDim);
    card(doc, "TimeOutPanel", "TimeOutCard", {390, 70, 500, 580}, "时间到 Time out");
    doc.button("TimeOutAdButton", "TimeOutPanel", {410, 136, 460, 96}, "看广告加时 +1 min (ad)",
               reward(reward::ExtraMinute), kGold);
    doc.button("TimeOutContinueButton", "TimeOutPanel", {410, 240, 460, 96}, "继续 Continue",
               {pm("PanelSettings", layout::ClockAndDriveOn)}, kGreen);
    doc.button("TimeOutRetryButton", "TimeOutPanel", {410, 344, 460, 96}, "重新开始 Restart", {pm("Retry")});
    doc.button("TimeOutHomeButton", "TimeOutPanel", {410, 448, 460, 96}, "主页 Home", {pm("HomeCall")});
}

void buildJobs(SceneDoc& doc) {
    doc.panel("JobPanel", "Canvas", kFull, kDim);
    json& page = doc.panel("JobPage0", "JobPanel", kFull, kClear, true);
    doc.slideTween(page, "JobPage0Tween", 0, 720);
    doc.image("JobCard", "JobPage0", {40, 70, 1200, 600}, "", kCard);
    doc.label("CityNameText", "JobPage0", {60, 80, 700, 44}, "", 28);
    const char* heads[] = {"公司 Company", "任务 Job", "货物 Cargo", "目的地 To", "距离 Dist", "时限 Time", "报酬 Pay"};
    // The pay column ends short of the lock at the row's end.
    const float colX[] = {120, 330, 500, 680, 870, 980, 1092};
    const float colW[] = {200, 160, 170, 180, 100, 110, 84};
    for (int c = 0; c < 7; ++c)
        doc.label(n("JobHead", c), "JobPage0", {colX[c], 130, colW[c], 30}, heads[c], 18, "#9fb3c8");
    const char* cols[] = {"CourierCompany", "CourierName", "CourierType", "TypeName",
                          "CourierDest",    "CourierTime", "CostText"};
    for (int r = 0; r < 5; ++r) {
        const float y = 170.0f + 82 * static_cast<float>(r);
        doc.button(n("JobRow", r), "JobPage0", {60, y, 1160, 74}, "", {pm("SelectedJob", r)}, "#26344a");
        doc.image(n("TrailerImage", r), "JobPage0", {64, y + 12, 50, 50}, "trailerLong");
        for (int c = 0; c < 7; ++c) {
            // The cargo and the pay carry a second line: the load's mass, and
            // what the job would pay in all at the autopilot's pace.
            const bool twoLines = c == 2 || c == 6;
            doc.label(n(cols[c], r), "JobPage0",
                      {colX[c], y + (twoLines ? 6.0f : 14.0f), colW[c], twoLines ? 36.0f : 46.0f}, "", 18);
        }
        doc.label(n("MassText", r), "JobPage0", {colX[2], y + 42, colW[2], 26}, "", 15, "#9fb3c8");
        doc.label(n("PreviewText", r), "JobPage0", {colX[6] - 8, y + 42, colW[6] + 16, 26}, "", 15, "#7cfc9a");
        doc.image(n("LockImage", r), "JobPage0", {1180, y + 20, 34, 34}, "lock");
    }
    doc.label("PreviewLegend", "JobPage0", {780, 86, 440, 36},
              "约: 预计总收入 (自动驾驶用时) Expected total at autopilot pace", 15, "#7cfc9a");
    doc.component(doc.object("JobPanel"), "PayPreview",
                  {{"PreviewText", SceneDoc::refs("PreviewText", 5)}, {"MassText", SceneDoc::refs("MassText", 5)}},
                  "PayPreview");
    doc.button("AcceptButton", "JobPage0", {700, 600, 240, 60}, "接受 Accept",
               {{"AcceptButtonScript", "NewAcceptButtonScript.AcceptClickButton"}}, kGreen);
    doc.component(doc.object("AcceptButton"), "NewAcceptButtonScript", {{"ThisButton", "AcceptButton"}},
                  "AcceptButtonScript");
    doc.button("DeclineButton", "JobPage0", {960, 600, 240, 60}, "拒绝 Decline", {pm("DeclineMission")}, kRed);
}

// Under the job table, a row of mission buttons per city: each shows a job's
// title and pay with its own lock (the key its delivery's predecessor writes)
// and picks that job for the accept button. The manager shows the row of the
// board's city. The jobs open from the start have no such key ever written;
// theirs is the agreement's, which every player who reached a job board has.
void buildMissionButtons(SceneDoc& doc, const JobCatalogue& jobs) {
    constexpr int kOpenFromStart = 2;  // the manager's DefaultUnlockedJob
    constexpr float kAgreementKey = 1001;
    for (int c = 0; c < JobCatalogue::kCities; ++c) {
        const Rect rowRect{56, 592, 640, 76};
        doc.panel(n("MissionButtonRow", c), "JobPage0", rowRect, kClear);
        for (int k = 0; k < JobCatalogue::kJobsPerCity; ++k) {
            const JobCatalogue::Job& job = jobs.job(c, k);
            const int i = c * JobCatalogue::kJobsPerCity + k;
            const Rect r{60.0f + 126 * static_cast<float>(k), 596, 120, 68};
            const std::string id = n("MissionButton", i);
            doc.button(id, n("MissionButtonRow", c), r, "", {{id, "MissionButtonScript.MissionClick"}, pm("JobStatus")},
                       "#26344a");
            // Not usable until its lock has been read.
            doc.componentOf(id, "Button")["fields"]["interactable"] = false;
            // Children in the order the lock expects: the overlay is the fourth.
            doc.label(n("MissionTitle", i), id, {r.x + 4, r.y + 2, 112, 34}, "", 13);
            doc.label(n("MissionPay", i), id, {r.x + 4, r.y + 38, 84, 26}, "", 15, "#ffd34d");
            doc.image(n("MissionLockImage", i), id, {r.x + 92, r.y + 40, 22, 22}, "lock");
            doc.image(n("MissionLockOverlay", i), id, r, "", "#00000090");
            doc.component(doc.object(id), "MissionButtonScript",
                          {{"_shipmentTitles", n("MissionTitle", i)},
                           {"_costs", n("MissionPay", i)},
                           {"LockImage", n("MissionLockImage", i)},
                           {"Lock", "lock"},
                           {"UnLock", "unlock"},
                           {"missionkey", k < kOpenFromStart ? kAgreementKey : static_cast<float>(job.keyIndex)},
                           {"missionNumber", i},
                           {"_thisbutton", id},
                           {"_currentCity", c},
                           {"_currentMission", k},
                           {"_missionIndex", k}});
        }
    }
}

void buildComplete(SceneDoc& doc, bool play) {
    doc.panel("CompletePanel", "Canvas", kFull, kDim);
    json& page = doc.panel("JobCompletePage0", "CompletePanel", kFull, kClear, true);
    doc.slideTween(page, "JobCompletePage0Tween", 0, 720);
    card(doc, "JobCompletePage0", "CompleteCard", {290, 60, 700, 600}, "送达 Delivered");
    doc.add("LevelComplete", "LevelComplete", "JobCompletePage0");
    struct Line {
        const char* id;
        const char* caption;
        const char* type;
    };
    const Line lines[] = {{"TimeLine", "时间奖励 Time bonus", "TotalTImeBonus"},
                          {"DistanceLine", "里程奖励 Distance", "DistanceBonus"},
                          {"MoneyLine", "运费 Job pay", "JobMoneyBonus"},
                          {"GoodsLine", "货损扣款 Damage", "GoodDamageCharges"},
                          {"TrafficLine", "交通罚款 Tickets", "TrafficViolationCharges"},
                          {"TotalLine", "总收入 Total", "TotalRevenueBonus"},
                          {"ExperienceLine", "经验 Experience", "ExperiencePts"}};
    for (int i = 0; i < 7; ++i) {
        const float y = 130.0f + 50 * static_cast<float>(i);
        doc.label(std::string(lines[i].id) + "Caption", "LevelComplete", {320, y, 360, 44}, lines[i].caption, 22);
        json& v = doc.label(lines[i].id, "LevelComplete", {700, y, 260, 44}, "0", 24, "#ffd34d");
        if (play) doc.component(v, lines[i].type, {{"_thistext", lines[i].id}});
    }
    doc.label("LevelText", "LevelComplete", {320, 490, 300, 40}, "", 22);
    doc.label("XpText", "LevelComplete", {640, 490, 320, 40}, "", 22);
    doc.label("TimeTaken", "LevelComplete", {320, 530, 300, 40}, "", 20);
    doc.label("DistanceTaken", "LevelComplete", {640, 530, 320, 40}, "", 20);
    doc.add("FinishScreen", "FinishScreen", "LevelComplete");
    json& loading = doc.panel("UILoading", "LevelComplete", {540, 300, 200, 60}, "#000000c0");
    (void)loading;
    doc.button("DoubleClaim", "JobCompletePage0", {310, 590, 210, 56}, "看广告 x2 (+" + kDoubleCap + " max)",
               reward(reward::DoubleLevel), kGold);
    // Both ways off the page first offer the double pay (while this job's is
    // unclaimed); the prompt then goes on the way chosen here: 2 back to
    // driving, 1 home.
    // Continue also clears the page for the next job (the counters, the
    // delivered load, the clock face).
    std::vector<Call> onContinue = {pm("OpenDoublePrompt", prompt::BackToGame)};
    if (play) onContinue.push_back(ui("ContinueLevelCOmplete"));
    doc.button("ContinueButton", "JobCompletePage0", {535, 590, 210, 56}, "继续 Continue", onContinue, kGreen);
    doc.button("CompleteHomeButton", "JobCompletePage0", {760, 590, 210, 56}, "主页 Home",
               {pm("OpenDoublePrompt", prompt::Home)});
}

void buildTutorial(SceneDoc& doc, bool play) {
    json& panel = doc.panel("TutorialPanel", "Canvas", kFull, kClear, play);
    (void)panel;
    struct Tip {
        const char* id;
        Rect r;
        const char* text;
    };
    const Tip tips[] = {{"StartTut", {440, 200, 400, 50}, "驶入绿色任务牌接单 Drive onto the green job board"},
                        {"AcceleratorTut", {980, 520, 300, 50}, "按住油门前进 Hold Gas to drive"},
                        {"TrailerTut", {440, 260, 400, 50}, "倒入挂车旁接挂 Pull up beside the trailer"},
                        {"MapTut", {900, 330, 360, 50}, "地图显示路线 The map shows the way"},
                        {"NewTut", {440, 320, 400, 50}, "按时送达 Deliver before the clock runs out"}};
    for (const Tip& t : tips) {
        doc.panel(t.id, "TutorialPanel", t.r, "#000000b0", play);
        doc.label(std::string(t.id) + "Text", t.id, t.r, t.text, 18);
    }
}

}  // namespace

void GameCanvas::build(SceneDoc& doc, Kind kind, const JobCatalogue& jobs) {
    const bool play = kind == Kind::Play;
    doc.canvas("Canvas");
    buildHud(doc, play);
    buildJobs(doc);
    if (play) buildMissionButtons(doc, jobs);
    buildComplete(doc, play);
    buildHome(doc);
    // The play scene's menus slide the HUD in as their home page; the hub's
    // own page stays put away there, or it would sit over the driving HUD.
    if (play) doc.object("HomePage0")["active"] = false;
    buildProfile(doc);
    buildTruckPanel(doc);
    buildModeAndMap(doc);
    buildSettings(doc, kind);
    buildPrompts(doc);
    buildTutorial(doc, play);
    // The fade to black and the fade back are two tweens of one black
    // panel: the camera show fades to black, then back in, and the fade
    // back has to lift the black the first one left.
    json& fade = doc.panel("FadePanel", "Canvas", kFull, "#000000ff");
    doc.fadeTween(fade, "FadePanelTween", 1, 0, 0.4f);
    doc.fadeTween(fade, "FadePanelReverceTween", 0, 1, 0.4f);
    // The camera show's skip button sits over everything, the fades too,
    // so a tap reaches it in the middle of a fade.
    doc.button("SkipButton", "Canvas", {1060, 604, 200, 96}, "跳过 Skip",
               play ? std::vector<Call>{{"CamManager", "CamManager.skipCamShow"}} : std::vector<Call>{});
    doc.anchorToEdges("SkipButton");
    doc.object("SkipButton")["active"] = false;
    buildLoading(doc);

    json& menusObj = doc.add("Menus", "Menus");
    json f = {{"FadePanel", "FadePanel"},
              {"FadePanelReverce", "FadePanelReverceTween"},
              {"HomePage", {play ? "HudControls" : "HomePage0"}},
              {"SettingsPage", {"SettingsPage0"}},
              {"FadeSettingPanel", "FadeSettingPanel"},
              {"CityMap", {"CityMap0"}},
              {"JobPage", {"JobPage0"}},
              {"JobCompletePage", {"JobCompletePage0"}},
              {"ExitMenu", {"ExitMenu0"}},
              {"FreeCoinPage", {"FreeCoinPage0"}},
              {"ModeSelectPage", {"ModeSelectPage0"}}};
    doc.component(menusObj, "UIAnimation", f, kMenus);
    json& adverts = doc.add("Adverts", "Adverts");
    doc.component(adverts, "AdsExample", {{"_doubleRewardCap", kDoubleRewardCap}}, kAds);
    doc.component(adverts, "TheBigThreeControlAdvertising", json::object(), "ServicePages");
}

nlohmann::json GameCanvas::managerFields(Kind kind) {
    json f = json::object();
    f["SceneName"] = static_cast<int>(kind);
    for (const char* p : {"JobPanel",
                          "TimerPanel",
                          "MiniMap",
                          "MiniButton",
                          "PlayPanel",
                          "CompletePanel",
                          "PausePanel",
                          "ExitPanel",
                          "SettingPanel",
                          "InfoPanel",
                          "HomeGarage",
                          "GarageMiddlePanel",
                          "GoodsPanel",
                          "TimeOutPanel",
                          "ProfileTopPanel",
                          "ProfileBottomPanel",
                          "TruckPanel",
                          "TrailerPanel",
                          "SettingBack",
                          "FinePanel",
                          "GoodsInfoPanel",
                          "CityMapPanel",
                          "LoadingScreen",
                          "MinMapObj",
                          "QualityPanel",
                          "ModeSelectPanel",
                          "SteerOn",
                          "TouchOn",
                          "AccelerometerOn",
                          "TutorialPanel",
                          "StartTut",
                          "AcceleratorTut",
                          "TrailerTut",
                          "MapTut",
                          "NewTut",
                          "EngineStart_UI",
                          "Meter1",
                          "Meter2",
                          "Meter3",
                          "Meter4",
                          "Meter5",
                          "GFI",
                          "GBI",
                          "DoublePrompt",
                          "FreeCoinPrompt",
                          "NoAdNotification",
                          "BuyInGarage",
                          "PriceTextButton",
                          "beShortOfGoldCoins"})
        f[p] = p;
    // Images and texts: the component on the object of that name.
    for (const char* p : {"HandBrake_UI", "HeadLight_On_UI", "LeftIn", "RightIn", "EngineStart_UIImage"}) f[p] = p;
    f["EngineStart_UIImage"] = "EngineStart_UI";
    for (const char* p :
         {"FuelSlider", "GoodsDamageSlider", "EffectSlider", "MusicSlider", "DistaceText", "SpeedText", "SpeedFineText",
          "GoodsInfoText", "GoldText", "VersionText", "PlayerNameText", "CityNameText", "NameText", "PriceText"})
        f[p] = p;
    const char* rows[][2] = {{"CourierCompany", "CourierCompany"},
                             {"CourierName", "CourierName"},
                             {"CourierType", "CourierType"},
                             {"TypeName", "TypeName"},
                             {"CourierDest", "CourierDest"},
                             {"CourierTime", "CourierTime"},
                             {"CostText", "CostText"},
                             {"TrailerImage", "TrailerImage"},
                             {"LockImage", "LockImage"}};
    for (const auto& r : rows) f[r[0]] = SceneDoc::refs(r[1], 5);
    if (kind == Kind::Play) f["MissionButtonRows"] = SceneDoc::refs("MissionButtonRow", JobCatalogue::kCities);
    f["AcceptButton"] = "AcceptButton";
    f["DoubleClaim"] = "DoubleClaim";
    f["DriveButton"] = "DriveButton";
    f["TrailerSprite"] = {"trailerLong", "trailerBox", "trailerTank"};
    f["LockSprite"] = "lock";
    f["UnLockSprite"] = "unlock";
    json names = json::array(), prices = json::array();
    for (const auto& t : JobCatalogue::trucks()) {
        names.push_back(t.name);
        prices.push_back(t.price);
    }
    f["TruckName"] = names;
    f["TruckPrice"] = prices;
    json cities = json::array();
    for (const auto& c : JobCatalogue::cityNames()) cities.push_back(c);
    f["CurCityName"] = cities;
    f["playerTruck"] = SceneDoc::refs("playerTruck", 4);
    return f;
}

}  // namespace hl
