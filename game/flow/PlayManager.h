#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "engine/data/Registry.h"
#include "engine/math/Vec2.h"
#include "game/flow/SaveKeys.h"

namespace hl {

class Button;
class Image;
class Rigidbody;
class Slider;
class TerrainCollider;
class Text;
class CamManager;
class ManagerOnTruck;
class TrailerManager;
class VehicleController;
class MiniMapComponent;
class ChaseCamera;
class VehicleSwitcher;

// The hub of every scene: which scene it is, the panel layouts, the saved
// truck and spawn city, the player's truck and the job under way. One per
// scene; the newest is PlayManager::instance.
//
// One class, one source file per section below; each section registers its own
// fields and operations next to its code, and reflect() calls them all.
class PlayManager : public Behaviour {
public:
    enum class SceneNameType { Home = 0, Garage = 1, Play = 2 };

    static Ref<PlayManager> instance;

    static void reflect(TypeBuilder<PlayManager>& t);

    // ==== start-up and panels (game/flow/PlayManager.cpp)

    // ---- state
    SceneNameType SceneName = SceneNameType::Home;
    int CurrentTrailer = 0;
    int CurrentTruck = 0;
    bool MissionActive = false;
    bool PauseGame = false;
    int CameraCount = 0;
    int ShowPreview = 1;
    int TutorialOn = 1;
    bool debugOn = false;
    int DoublePromptCase = 0;
    int ModeSelectNum = 0;
    int MissionNum = 0;
    int TrailerNum = 0;
    int DefaultUnlockedJob = 2;
    int dropCount = 0;
    float xp = 0;  // share of a job's experience that is withheld
    bool cangoreverse = false;

    // ---- truck and scene references
    Ref<GameObject> HandBrake_UI;
    Ref<Text> VersionText;
    Ref<Text> PlayerNameText;
    std::string PlayerName;
    Ref<GameObject> playerIns;
    Ref<GameObject> SpawnPoint;
    std::vector<Ref<GameObject>> SpawnPoints;
    Ref<GameObject> currentMissionTrigger;
    Ref<Rigidbody> PlayerRB;
    Ref<ManagerOnTruck> TruckManager;
    Ref<hl::CamManager> CamManager;
    Ref<VehicleController> PlayerControle;
    Ref<TrailerManager> TManager;
    std::vector<Ref<GameObject>> T1, T2, T3, T4;  // camera points per spawn city

    // ---- panels
    Ref<GameObject> JobPanel, TimerPanel, MiniMap, MiniButton, PlayPanel, CompletePanel, PausePanel, ExitPanel,
        SettingPanel, InfoPanel, HomeGarage, GarageMiddlePanel, GoodsPanel, TimeOutPanel, ProfileTopPanel,
        ProfileBottomPanel, SettingBack, FinePanel, GoodsInfoPanel, CityMapPanel, LoadingScreen, MinMapObj,
        QualityPanel, ModeSelectPanel;
    Ref<GameObject> SteerOn, TouchOn, AccelerometerOn;
    Ref<GameObject> TutorialPanel, StartTut, AcceleratorTut, TrailerTut, MapTut, NewTut;

    void GameStart();
    void PanelSettings(int Num);
    void TutorialSetting(int num);
    void RetryTransform();
    void SpawnOnStart();
    void PlayerUpdate();
    void CheckReference();
    bool steeringSelected() const { return SteeringGet; }
    static void reflectStartup(TypeBuilder<PlayManager>& t);

    // ==== drive monitor (game/flow/PlayManagerDrive.cpp)

    Ref<GameObject> EngineStart_UI;
    Ref<Image> EngineStart_UIImage;
    Ref<Slider> FuelSlider;
    Ref<GameObject> Meter1, Meter2, Meter3, Meter4, Meter5;
    Ref<Slider> GoodsDamageSlider;
    Ref<Text> DistaceText, SpeedText, SpeedFineText, GoodsInfoText;
    float speed = 0;
    float InCityLimit = 0, OutCityLimit = 0;
    // The speeds the fines fall above, wherever the truck is: the lower band
    // (fine 100) above the first, the upper (fine 500) above the second. The
    // HUD's limit sign never posts more than the first.
    static constexpr float LowerFineSpeed = 60;
    static constexpr float UpperFineSpeed = 80;
    float CurruntFine = 100.0f;
    float GoodsDamage = 0;

    void GetFuel();
    void CheckCamView();
    void StartCameraUI();
    void GetDamageFine();
    void GetGoodsInfo();
    // The fine notice's text: the fine in gold and the speed it was over.
    static std::string fineNotice(float limit, float fine);
    static void reflectDrive(TypeBuilder<PlayManager>& t);

    // ==== driver controls (game/flow/PlayManagerControls.cpp)

    Ref<GameObject> GBI, GFI;
    Ref<Slider> EffectSlider, MusicSlider;
    Ref<GameObject> LeftIn, RightIn, HeadLight_On_UI;
    Ref<GameObject> MapTransform;
    float MapHight_T = 1.0f;

    void GearChange();
    void HandBreackButton();
    void HeadLightON();
    void TurnLeft();
    void TurnRight();
    void TurnBothOn();
    void HornPlay();
    void MiniMapCall();
    // Shows the steering controls of the mode chosen, hides the others: the
    // wheel for the steering wheel, the arrow buttons for buttons, neither
    // for tilting. Run by the monitor step.
    void ShowSteeringControls();
    bool indicatorLeft() const { return indicators_.turnLeftOn; }
    bool indicatorRight() const { return indicators_.turnRightOn; }
    static void reflectControls(TypeBuilder<PlayManager>& t);

    // ==== scene changes and return paths (game/flow/PlayManagerScenes.cpp)

    void SceneOne();
    void SceneTwo();
    void SceneThree();
    void Retry();
    void HomeCall();
    void HomeCallAfter();
    void QuitGame();
    void ExitToGame();
    void GameContinue();
    // The pause page's way back: the layout and time scale that were showing
    // when Pause was pressed come back (a job page, a notice that stops the
    // game), and a driving layout gets a truck that drives.
    void ResumePausedPage();
    // The truck found below the ground or past the world's edge, put back on
    // the nearest road (the drive monitor calls it between frames).
    void ReturnTruckToRoad();
    void MissionContinue();
    void CompleteToGamePage();
    // The completion page's ways out (ReturnCase 2 back to driving, 1 home)
    // first offer the double pay: the prompt opens with DoublePromptCase set,
    // and closing it, doubled or not, goes on that way. With this job's
    // double already claimed there is nothing to offer and it goes at once.
    void OpenDoublePrompt(int ReturnCase);
    static void reflectScenes(TypeBuilder<PlayManager>& t);

    // ==== jobs and delivery (game/missions/PlayManagerJobs.cpp)

    Ref<GameObject> TrailerPanel;
    std::vector<Ref<GameObject>> Mission;        // city x 5 + job index
    std::vector<Ref<GameObject>> PlayerTrailer;  // waiting trailer per city
    std::vector<Ref<GameObject>> PickPoints;
    std::vector<Ref<GameObject>> FreeModeObjects;
    std::vector<Ref<Text>> CourierCompany, CourierName, CourierType, TypeName, CourierDest, CourierTime, CostText;
    std::vector<Ref<Image>> TrailerImage, LockImage;
    // Per city, the row of that city's mission buttons on the job page (a
    // button's unlock key belongs to one city's job, so each city has its
    // own row); the job panel shows the row of the board's city only.
    std::vector<Ref<GameObject>> MissionButtonRows;
    std::vector<std::string> TrailerSprite;
    std::string LockSprite, UnLockSprite;
    Ref<Button> AcceptButton;
    Ref<Text> CityNameText;
    std::string CityName;
    std::vector<std::string> CurCityName;

    // ---- job board and panel
    void MissionPanelActivate();
    void JobPanelStatus();
    void SelectedMissionDetails(int i, int city);
    void SelectedJob(int num);
    void JobStatus();
    void AcceptMission();
    void DeclineMission();
    void PlayerHolt();
    void PlayerHoltGo();
    void HoltGo();

    // ---- pick-up and trailers
    void PickPointActive(int num, int done);
    void PickPointsActive();
    void TrailerLoad();
    void TrailerSet(int Num);
    void TrailerUnload();
    void TrailerNext();
    void TrailerPre();
    void TrailerPanelC();

    // ---- delivery
    void MissionUiTrigger();

    // ---- city map and mode
    void CitySelected(int num);
    void IsFreeMode();
    void ActiveFreeModeObject(bool Active);
    void GetMapTartget();
    void MapClick();
    void getDirection();

    static void reflectJobs(TypeBuilder<PlayManager>& t);

    // ==== purse, garage, truck choice, profile and prompts (game/garage/PlayManagerGarage.cpp)

    int Gold = 200;
    Ref<Text> GoldText;
    std::vector<Ref<GameObject>> playerTruck;
    std::vector<std::string> TruckName;
    std::vector<int> TruckPrice;
    Ref<GameObject> TruckPanel;
    Ref<Text> NameText, PriceText;
    Ref<GameObject> BuyInGarage, PriceTextButton, beShortOfGoldCoins;
    Ref<Button> DriveButton;
    Ref<GameObject> DoublePrompt, FreeCoinPrompt, NoAdNotification;
    Ref<Button> DoubleClaim;

    // ---- purse, truck choice and hand-over (the parts the flow relies on)
    void GetGold();
    void CurrentSelectTruck();
    void TruckPanelC();
    void PlayGame();
    // Whether a saved truck may be driven: its price record reads 0.
    bool truckOwned(int truck) const;
    static std::string truckKey(int truck);

    // ---- prompts the menus open
    void FreeCoinPromptActive(bool Active);
    void NoAdNotificationActive(bool Active);

    // ---- garage, profile and reward prompts
    static constexpr float kShortOfGoldSeconds = 3.0f;
    void SetGold();
    void GetMoreGold(int money);
    void TruckNext();
    void TruckPrev();
    void BuyTruck();
    void beShortOfGoldCoinsActiveFalse();
    void TruckPanelDone();
    void GoogleIniti();
    void showMyAchievement();
    void ResetSaveData();
    void DoublePromptActive(bool Active);
    void MoreGames(const std::string& AppLink);

    static void reflectGarage(TypeBuilder<PlayManager>& t);

protected:
    void onCreate() override;      // game/flow/PlayManager.cpp
    void onStart() override;       // game/flow/PlayManager.cpp
    void onFixedStep() override;   // game/flow/PlayManagerDrive.cpp
    void onAfterFrame() override;  // game/garage/PlayManagerGarage.cpp

private:
    // ==== start-up and panels (game/flow/PlayManager.cpp)
    void controlPage(int Num);
    void drivingHud();
    void signInAtStart();
    // What the pause page covered: every panel the layouts switch, as it was,
    // and the time scale. Taken by the first Pause, given back on Resume.
    struct PausedLayout {
        bool taken = false;
        float timeScale = 1;
        std::vector<bool> shown;
    };
    static const std::vector<Ref<GameObject> PlayManager::*>& layoutPanels();
    void takePausedLayout();
    PausedLayout paused_;
    void installVehicleHooks();
    // The scene's one minimap, chase camera and vehicle switcher, found on
    // the first hand-over: a search of a city's thousands of objects each
    // time the truck changes hands would cost more than the hand-over.
    template <class T>
    T* sceneOne(Ref<T>& found);
    Ref<MiniMapComponent> miniMap_;
    Ref<ChaseCamera> chase_;
    Ref<VehicleSwitcher> switcher_;
    bool InfoPanelON = false;
    bool AccelActive = false;
    bool SteeringGet = false;

    // ==== drive monitor (game/flow/PlayManagerDrive.cpp)
    void CheckMissionStatus();
    void GetDistance();
    void GetSpeedFine();
    void chargeFine(float fine);
    // A truck found below the ground or past the world's edge goes back on
    // the nearest road, facing along it, its load and clock untouched.
    void keepTruckInWorld();
    Ref<GameObject> worldGround_;
    struct WorldBounds {
        Ref<GameObject> ground;  // reads empty once that ground is gone
        uint64_t version = 0;
        Vec3 centre{}, half{};
        float top = 0;
        Ref<TerrainCollider> land;  // the ground's rolling surface, if it has one
    } worldBounds_;
    bool returnPending_ = false;
    bool EngineStartOn = false;
    // What the drive monitor last showed and saw, so that the physics step
    // rewrites a text or asks for the drop point's place only on a change.
    struct DriveMonitorCache {
        // What the distance and speed texts show.
        double shownDistanceKey = -1, shownSpeedValue = -1;
        std::string shownDistance, shownSpeed;
        // Where the drop point stood when last looked at, and its transform's
        // version then: it hardly ever moves, and its place is asked every step.
        Ref<GameObject> dropSeen;
        uint64_t dropSeenVersion = 0;
        Vec3 dropSeenPosition;
    };
    // The drive monitor's episode flags: the job state the advert layer last
    // heard, and the speeding episode already fined (one fine per episode).
    struct DriveEpisodes {
        bool jobToldToServices = false;
        bool speedLimitFifty = false, speedLimitEighty = false;
    };
    DriveMonitorCache driveShown_;
    DriveEpisodes driveEpisodes_;

    // ==== driver controls (game/flow/PlayManagerControls.cpp)
    void holdBody(bool kinematic);
    void freezePosition(bool frozen);
    Routine IndecatorOn();
    // Which indicators the driver has switched on; the blinking routine
    // keeps going while its side stays on.
    struct Indicators {
        bool turnLeftOn = false, turnRightOn = false, turnBothOn = false;
    };
    Indicators indicators_;
    Vec2 MapMin{0, 0}, MapMax{0, 0};

    // ==== scene changes and return paths (game/flow/PlayManagerScenes.cpp)
    Routine LoadingImage();

    // ==== jobs and delivery (game/missions/PlayManagerJobs.cpp)
    Routine BoardReturn();

    // ==== purse, garage, truck choice, profile and prompts (game/garage/PlayManagerGarage.cpp)
    void CheckTruckPrice();
    void CheckTruckPrefs(bool CheckOn);
    void AchivementCheck();
    int factoryPrice(int truck) const;
    // The truck the play scene gives when the chosen one is not owned.
    int ownedTruckToDrive() const;
    SaveKeys::Range truckRecordRange(int truck) const;
    mutable std::vector<int> factoryPrices_;  // TruckPrice as the scene gave it
};

}  // namespace hl
