#pragma once
#include "engine/core/Behaviour.h"
#include "engine/data/Registry.h"
#include "services/Subscription.h"

namespace hl {

class PlayManager;
class TotalRevenueBonus;
struct RewardEvent;

// Rewarded adverts: the free-gold video (500 gold when the service reports
// the reward) and the reward cases 0 to 8 that the scene's buttons request
// and OnRewarded grants.
//
// Every AdsExample listens to the service's reward notification while it
// lives, but only the current instance pays, so one notification pays once
// however many copies a scene layout holds.
class AdsExample : public Behaviour {
public:
    static constexpr int kFreeGold = 500;

    static Ref<AdsExample> instance;
    static bool iscontinueads;

    int buttonIndex = 0;

    void TheMainInterfaceOfTheGameCallsTheAdvertisement();
    void LookADAddGoldCoin(const RewardEvent& e);
    void buttonIndexShow(int index);
    void BShowRewarded(int index);
    void ShowRewardedAd();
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
    static void addGold(int amount);
    void doubleLevelReward(PlayManager& pm);
    TotalRevenueBonus* jobTotalLine() const;

    Subscription rewardSub_;
};

}  // namespace hl
