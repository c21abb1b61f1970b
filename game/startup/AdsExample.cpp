#include "game/startup/AdsExample.h"

#include <algorithm>

#include <cmath>
#include <exception>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/flow/GameCodes.h"
#include "game/flow/PlayManager.h"
#include "game/flow/Purse.h"
#include "game/flow/SaveKeys.h"
#include "game/menus/UIAnimation.h"
#include "game/missions/TImerScript.h"
#include "game/missions/TotalRevenueBonus.h"
#include "services/PlatformServices.h"

namespace hl {

Ref<AdsExample> AdsExample::instance;
bool AdsExample::iscontinueads = false;
AdsExample::Request AdsExample::freeGold_;
AdsExample::Request AdsExample::caseRequest_;
int AdsExample::earnedCase_ = -1;

namespace {}

void AdsExample::onCreate() {
    instance = this;
    rewardSub_ = PlatformServices::current().onReward([this](const RewardEvent& e) { LookADAddGoldCoin(e); });
}

void AdsExample::onDestroy() {
    // A destroyed copy never hears another notification.
    rewardSub_.reset();
    if (instance.get() != this) return;
    instance.reset();
    // Another copy still alive (kept across loads) takes over the paying.
    for (AdsExample* other : world().findAll<AdsExample>(true))
        if (other != this && !other->isDestroyed()) {
            instance = other;
            break;
        }
}

void AdsExample::addGold(int amount) {
    // "MyMoney" absent reads 0 here: a reward of N leaves exactly N.
    Purse::credit(static_cast<long long>(amount));
}

bool AdsExample::requestVideo(Request& r, int rewardCase) {
    const uint64_t advert = PlatformServices::current().showRewardedVideo("VideoExcitation");
    r = Request{advert, rewardCase};
    if (advert != 0) return true;
    // Nothing to watch, so nothing to earn: the player is told.
    Log::write("no advert available: nothing is paid");
    if (PlayManager* pm = PlayManager::instance.get()) pm->NoAdNotificationActive(true);
    return false;
}

void AdsExample::TheMainInterfaceOfTheGameCallsTheAdvertisement() {
    Log::write("video ad called");
    requestVideo(freeGold_, -1);
}

void AdsExample::LookADAddGoldCoin(const RewardEvent& e) {
    if (instance.get() != this) return;
    if (e.advertNumber != 0 && e.advertNumber == freeGold_.advert) {
        freeGold_ = {};
        addGold(kFreeGold);
        if (PlayManager* pm = PlayManager::instance.get()) pm->GetGold();
        Log::write("视屏激励之金币增加");
        return;
    }
    if (e.advertNumber != 0 && e.advertNumber == caseRequest_.advert) {
        earnedCase_ = caseRequest_.rewardCase;
        caseRequest_ = {};
        OnRewarded();
        return;
    }
    Log::write("reward for advert " + std::to_string(e.advertNumber) + ", which no button asked for: nothing paid");
}

void AdsExample::buttonIndexShow(int index) {
    buttonIndex = index;
    Prefs::setInt("btnindex", index);
}

void AdsExample::BShowRewarded(int index) {
    buttonIndexShow(index);
    ShowRewardedAd();
}

void AdsExample::ShowRewardedAd() {
    try {
        const int rewardCase = SaveKeys::readInt("btnindex");
        // Free drive is offered with no advert to watch: it goes ahead at once.
        if (rewardCase == reward::FreeDrive) {
            PlayManager::instance->NoAdNotificationActive(true);
            UIAnimation::instance->FreeModeSelected();
            return;
        }
        requestVideo(caseRequest_, rewardCase);
    } catch (const std::exception& e) {
        Log::write(e.what());
    }
}

void AdsExample::doubleLevelReward(PlayManager& pm) {
    // The scene's total line: the figure the player sees doubled is also the
    // gold paid, once per completed job. The double-claim button is the
    // "once": it is made usable when a job completes and spent here.
    TotalRevenueBonus* line = jobTotalLine();
    bool claimable;
    if (Button* claim = pm.DoubleClaim.get())
        claimable = claim->interactable;
    else
        claimable = line && !line->doubleBooked() && !line->showsDoubled();
    // What a claim adds to a total: the total again, up to the cap.
    auto extraFor = [&](double total) {
        return _doubleRewardCap > 0 ? std::min(total, static_cast<double>(_doubleRewardCap)) : total;
    };
    if (line && claimable) {
        if (line->awaitingJobTotal()) {
            // The job has completed (and paid) but the line still shows the
            // previous job's total: the claim pays this job's own extra now,
            // and the tally shows it added when it gets there. Doubling a
            // loss would take gold for watching an advert.
            const double extra = line->awaitedTotal() > 0 ? extraFor(line->awaitedTotal()) : 0;
            line->bookDouble(extra);
            if (extra > 0) Purse::credit(extra);
        } else if (line->_earnedRewards > 0) {
            const float earned = line->_earnedRewards;
            const double extra = extraFor(earned);
            // Both the target and the figure on its way: a claim during the
            // count-up goes on counting to the new total and stays there.
            line->_earnedRewards = static_cast<float>(earned + extra);
            line->_rewards += static_cast<float>(extra);
            line->markDoubled();
            Purse::credit(extra);
        }
    }
    pm.GetGold();
    if (Button* claim = pm.DoubleClaim.get()) claim->interactable = false;
}

TotalRevenueBonus* AdsExample::jobTotalLine() const {
    // The line a completed job's total is on its way to, else the first.
    std::vector<TotalRevenueBonus*> lines = world().findAll<TotalRevenueBonus>(true);
    for (TotalRevenueBonus* l : lines)
        if (l->awaitingJobTotal()) return l;
    return lines.empty() ? nullptr : lines.front();
}

void AdsExample::OnRewarded() {
    const int rewardCase = earnedCase_;
    earnedCase_ = -1;
    if (rewardCase < 0) {
        Log::write("no advert watched to the end: no reward");
        if (PlayManager* pm = PlayManager::instance.get())
            if (Text* gold = pm->GoldText.get()) gold->text = std::to_string(Purse::stored());
        return;
    }
    grant(rewardCase);
}

void AdsExample::grant(int rewardCase) {
    PlayManager& pm = *PlayManager::instance;
    switch (rewardCase) {
        case reward::SmallGold:
            addGold(200);
            pm.GetGold();
            break;
        case reward::MediumGold:
            addGold(500);
            pm.GetGold();
            break;
        case reward::RepairLoad:
            if (Slider* goods = pm.GoodsDamageSlider.get()) goods->setValue(goods->maxValue() * 0.5f);
            pm.ExitToGame();
            break;
        case reward::ExtraMinute: {
            TImerScript& clock = *TImerScript::instance;
            clock.minutes += 1.0f;
            clock.seconds += 60.0f;
            clock.startCounter = true;
            pm.ExitToGame();
            break;
        }
        case reward::DoubleLevel:
            doubleLevelReward(pm);
            if (GameObject* prompt = pm.DoublePrompt.get()) prompt->setActive(false);
            break;
        case reward::FreeCoins:
            addGold(500);
            pm.GetGold();
            pm.FreeCoinPromptActive(false);
            break;
        case reward::BigGold:
            addGold(1000);
            pm.GetGold();
            break;
        case reward::FreeDrive:
            UIAnimation::instance->FreeModeSelected();
            break;
        case reward::DoubleAndGo:
            doubleLevelReward(pm);
            pm.DoublePromptActive(false);
            break;
        default:
            break;
    }
    if (Text* gold = pm.GoldText.get()) gold->text = std::to_string(Purse::stored());
}

void AdsExample::ContinueLevel(bool isContinueBtn) { iscontinueads = isContinueBtn; }
void AdsExample::SkipableVideo() {}
void AdsExample::OnInterstitialAdClosed() {}

void AdsExample::reflect(TypeBuilder<AdsExample>& t) {
    t.field("buttonIndex", &AdsExample::buttonIndex);
    t.field("_doubleRewardCap", &AdsExample::_doubleRewardCap);
    t.method("TheMainInterfaceOfTheGameCallsTheAdvertisement",
             &AdsExample::TheMainInterfaceOfTheGameCallsTheAdvertisement);
    t.method("buttonIndexShow", &AdsExample::buttonIndexShow);
    t.method("BShowRewarded", &AdsExample::BShowRewarded);
    t.method("ShowRewardedAd", &AdsExample::ShowRewardedAd);
    t.method("OnRewarded", &AdsExample::OnRewarded);
    t.method("ContinueLevel", &AdsExample::ContinueLevel);
    t.method("SkipableVideo", &AdsExample::SkipableVideo);
    t.method("OnInterstitialAdClosed", &AdsExample::OnInterstitialAdClosed);
}

}  // namespace hl
