#pragma once
// The advertising and service-page layer, one per world. Adverts are the
// game's own house adverts: a full-screen card with a close button that runs
// for a few seconds (real time, so a paused game still sees it end). The app
// draws card(); its close button calls closeAdvert(). A rewarded card pays
// only when it ran to the end: then every reward listener is called once, at
// the start of a later frame, on the main thread. Nothing leaves the machine.
//
//   auto& ps = hl::PlatformServices::current();
//   ps.showInterstitial();                       // never blocks, no result
//   rewardSub_ = ps.onReward([this](const hl::RewardEvent&) { ... });
//   uint64_t n = ps.showRewardedVideo("VideoExcitation");  // 0: none to show
//   ... the reward event of that video carries advertNumber == n
//   ps.isAdReady("rewardedVideo");
//   ps.jobStarted(); ... ps.jobEnded();          // no interstitial in between
//   ps.openPrivacyPolicy();                      // link from the settings
//
// Requests that cannot be served (a card already up, adverts unavailable, an
// interstitial during play or too soon, a page without a link) are logged
// and dropped.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/WorldSystem.h"
#include "services/ServiceSettings.h"
#include "services/Subscription.h"

namespace hl {

class World;

// What a reward listener is told.
struct RewardEvent {
    std::string argument;  // the argument of the request ("VideoExcitation")
    uint64_t advertNumber = 0;
};

// The advert card the app draws while one is up.
struct AdvertCard {
    bool shown = false;
    bool rewarded = false;
    std::string argument;
    float secondsTotal = 0;
    float secondsLeft = 0;
    uint64_t number = 0;  // unique in the process; the card's reward carries it
};

class PlatformServices : public WorldSystem {
public:
    static constexpr const char* kRewardedPlacement = "rewardedVideo";

    explicit PlatformServices(World& world);
    ~PlatformServices() override;
    // The layer of the current world; ConfigError when there is no world.
    static PlatformServices& current();

    void configure(const ServiceSettings& s);

    // ---- adverts
    void showInterstitial();
    // The number of the card shown, which the reward of that card carries;
    // 0 when the request was dropped (no advert available, a card up).
    uint64_t showRewardedVideo(const std::string& argument);
    // The readiness answer of a placement: only "rewardedVideo" exists; it is
    // ready while adverts are available and no card is up.
    bool isAdReady(const std::string& placement) const;
    const AdvertCard& card() const { return card_; }
    // The card's close button: closes at once; a rewarded card closed before
    // its end pays nothing.
    void closeAdvert();
    // A tap on the card away from its close button: the card is over the
    // whole screen, so the tap is held back; said in the log, never dropped
    // without a word.
    void tapOnCard();
    void setAdvertsAvailable(bool available) { available_ = available; }

    // Interstitials come only between plays: never while the play scene is
    // showing (it tells the layer when it starts; a scene load ends it),
    // never in the first kQuietStartSeconds of the run, and at most one
    // every kInterstitialSpacingSeconds. Each request held back says why.
    static constexpr double kQuietStartSeconds = 120;
    static constexpr double kInterstitialSpacingSeconds = 180;
    void playSceneStarted() { inPlayScene_ = true; }
    bool inPlayScene() const { return inPlayScene_; }
    // Other pacing for a test that needs an interstitial at once.
    void setInterstitialPacing(double quietStartSeconds, double spacingSeconds) {
        quietStart_ = quietStartSeconds;
        spacing_ = spacingSeconds;
    }

    // A delivery job under way holds back interstitials. A scene load ends
    // the job too (the job lives in the scene).
    void jobStarted() { jobUnderWay_ = true; }
    void jobEnded() { jobUnderWay_ = false; }
    bool jobUnderWay() const { return jobUnderWay_; }

    using RewardListener = std::function<void(const RewardEvent&)>;
    // Registers a listener for the reward notification; it stays while the
    // returned handle lives.
    [[nodiscard]] Subscription onReward(RewardListener listener);
    size_t rewardListenerCount() const;

    // ---- service pages (links from the settings; http and https only)
    void openMoreGames();
    void openPrivacyPolicy();
    void openCustomerService();

    // ---- the layer's own panels
    void showLoadingPanel() { loadingPanel_ = true; }
    void hideLoadingPanel() { loadingPanel_ = false; }
    bool loadingPanelShown() const { return loadingPanel_; }
    void setLogCanvas(bool on) { logCanvas_ = on; }
    void switchOffLogCanvas() { logCanvas_ = false; }
    bool logCanvasOn() const { return logCanvas_; }
    // The layer's recent log lines, for the log canvas (newest last).
    const std::deque<std::string>& logLines() const { return logLines_; }

    void beginFrame() override;
    void sceneUnloaded() override;

private:
    struct Listeners;
    void log(const std::string& line);
    bool startCard(bool rewarded, const std::string& argument, const char* what);
    void openPage(const std::string& url, const char* page);
    void deliverReward(const RewardEvent& e);

    World& world_;
    ServiceSettings settings_;
    bool available_ = true;
    bool jobUnderWay_ = false;
    bool inPlayScene_ = false;
    double quietStart_ = kQuietStartSeconds;
    double spacing_ = kInterstitialSpacingSeconds;
    double lastInterstitial_ = -1;  // run time of the last one shown, -1 none yet
    AdvertCard card_;
    uint64_t cardFrame_ = 0;  // frame the card went up; it runs from the next
    uint64_t cardsShown_ = 0;
    std::shared_ptr<Listeners> listeners_;
    bool loadingPanel_ = false;
    bool logCanvas_ = false;
    std::deque<std::string> logLines_;
};

}  // namespace hl
