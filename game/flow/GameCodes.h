#pragma once

// The game's numbered codes, by name. The numbers are what the scenes'
// buttons pass (as operation arguments), what the store keeps ("btnindex")
// and what other components compare against, so each name keeps its number
// for good: add new codes, never renumber. The enums are plain (not enum
// class) on purpose, so a code still passes wherever an int is taken and a
// scene's number reaches the same switch.
namespace hl {

// The panel layouts of PlayManager::PanelSettings. 2, 3, 8, 12, 17, 25 and
// numbers past 26 show nothing beyond the common reset; 25 is the one the
// game uses for "every panel hidden".
namespace layout {
enum Code : int {
    Garage = 0,        // the garage's home panels
    DrivingStart = 1,  // the driving HUD, closing the tutorial first
    Pause = 4,
    Settings = 5,
    TimeOutNotice = 6,
    GoodsNotice = 7,
    JobPage = 9,
    GarageInfo = 11,       // toggles the info panel over the garage
    ControlsWheel = 13,    // the control page, steering wheel chosen
    ControlsButtons = 14,  // the control page, touch buttons chosen
    ControlsTilt = 15,     // the control page, accelerometer chosen
    TruckShowroom = 16,
    SettingsToo = 18,  // the same as Settings
    GoodsDestroyed = 19,
    MissionTimeOut = 20,
    Driving = 21,
    FuelAndDriveOn = 22,   // half a tank more, then the driving HUD
    ClockAndDriveOn = 23,  // a quarter of the job's time back, then the driving HUD
    CityMap = 24,
    NothingShown = 25,
    Loading = 26,
};
}  // namespace layout

// UIAnimation::screenNum: the menu page on screen.
namespace page {
enum Code : int {
    Home = 0,
    SettingsPage = 2,
    CityMap = 3,
    JobPage = 4,
    JobComplete = 5,
};
}  // namespace page

// PlayManager::CameraCount, written by the camera manager.
namespace camview {
enum Code : int {
    Changed = 0,    // set on every change of view
    IntroShow = 1,  // the intro camera show is running
    Cab = 6,        // the cab interior view
    ShowOver = 7,   // the intro show ended or was skipped
};
}  // namespace camview

// PlayManager::DoublePromptCase: where the double-pay prompt goes when it
// closes. Any other value stays where it is.
namespace prompt {
enum Code : int {
    Stay = 0,
    Home = 1,        // HomeCallAfter
    BackToGame = 2,  // CompleteToGamePage
};
}  // namespace prompt

// The rewarded advert's cases (AdsExample::BShowRewarded, stored under
// "btnindex"): what a watched advert grants.
namespace reward {
enum Code : int {
    SmallGold = 0,
    MediumGold = 1,
    RepairLoad = 2,   // goods back to half, then back to the game
    ExtraMinute = 3,  // a minute more on the clock, then back to the game
    DoubleLevel = 4,  // the delivery's reward doubled, the prompt hidden
    FreeCoins = 5,    // gold from the free-coin prompt, which then closes
    BigGold = 6,
    FreeDrive = 7,    // free-drive mode; goes ahead without an advert
    DoubleAndGo = 8,  // as DoubleLevel, then on by the prompt's case
};
}  // namespace reward

}  // namespace hl
