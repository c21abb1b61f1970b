#pragma once
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/data/Registry.h"
#include "services/Subscription.h"

namespace hl {

class PlayManager;
class TotalRevenueBonus;
struct RewardEvent;

// Rewarded adverts: the free-gold video (500 gold) and the reward cases 0 to
// 8 that the scene's buttons request. Nothing is paid for a tap: a request
// shows a video, and its reward is granted only when the service reports
// that very video watched to the end, once, for what was requested. A
// request the service cannot serve opens the no-advert notification.
//
// Every AdsExample listens to the service's reward notification while it
// lives, but only the current instance pays, so one notification pays once
// however many copies a scene layout holds. What was requested outlives the
// scene that asked (the video runs on across a scene change).
class AdsExample : public Behaviour {
public:
    static constexpr int kFreeGold = 500;

    static Ref<AdsExample> instance;
    static bool iscontinueads;

    int buttonIndex = 0;
    // The most gold a double claim adds to a job's total (scene data): an
    // advert pays about what a minute's driving earns, never a whole
    // heavy job again. 0: the whole total again.
    int _doubleRewardCap = 0;

    void TheMainInterfaceOfTheGameCallsTheAdvertisement();
    void LookADAddGoldCoin(const RewardEvent& e);
    void buttonIndexShow(int index);
    void BShowRewarded(int index);
    void ShowRewardedAd();
    // Grants the case of the video just watched to its end; with none, it
    // grants nothing and only refreshes the gold display.
    void OnRewarded();
    void ContinueLevel(bool isContinueBtn);
    void SkipableVideo();
    void OnInterstitialAdClosed();

    bool listening() const { return rewardSub_.active(); }

    static void reflect(TypeBuilder<AdsExample>& t);

protected:
    void onCreate() override;
    void onDestroy() override;

private:
    // A video asked for and not yet rewarded: the service's card number
    // (0 for none) and what watching it earns.
    struct Request {
        uint64_t advert = 0;
        int rewardCase = 0;
    };
    static Request freeGold_;     // the free-gold video
    static Request caseRequest_;  // the reward case last requested
    static int earnedCase_;       // the case OnRewarded may grant, -1 none
    bool requestVideo(Request& r, int rewardCase);
    void grant(int rewardCase);
    static void addGold(int amount);
    void doubleLevelReward(PlayManager& pm);
    TotalRevenueBonus* jobTotalLine() const;

    Subscription rewardSub_;
};

}  // namespace hl
