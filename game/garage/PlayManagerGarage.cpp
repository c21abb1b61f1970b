// The game manager's purse, truck garage and truck choice, profile and reward
// prompts. The rest of PlayManager lives beside it in game/flow/PlayManager*.cpp
// and game/missions/PlayManagerJobs.cpp.
#include <algorithm>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/flow/GameCodes.h"
#include "game/flow/PlayManager.h"
#include "game/flow/PlayManagerInternal.h"
#include "game/flow/Purse.h"
#include "game/flow/SaveKeys.h"
#include "game/flow/SceneAccess.h"
#include "game/flow/SoundManager.h"
#include "game/menus/UIAnimation.h"
#include "game/missions/TrailerManager.h"
#include "services/AchievementService.h"
#include "vehicle/VehicleSwitcher.h"

namespace hl {

using playmanager::debugLog;

namespace {
void show(const Ref<GameObject>& o, bool on) {
    if (GameObject* g = o.get()) g->setActive(on);
}
// Assigns every time, unlike scene::setText, which leaves an equal text alone; used here for
// single events, not for per-frame updates.
void setText(const Ref<Text>& t, const std::string& s) {
    if (Text* x = t.get()) x->text = s;
}
}  // namespace

// ------------------------------------------------------------ purse

void PlayManager::SetGold() {
    // Stores Gold as it stands in memory. Callers must have brought it up to date first, since the
    // old record is overwritten unread.
    Prefs::setInt("MyMoney", Gold);
    setText(GoldText, std::to_string(Gold));
}

void PlayManager::GetMoreGold(int money) {
    // The purse's own rule: a huge gift stops at the top, a taking empties it.
    Gold = Purse::add(Gold, static_cast<long long>(money));
    // Must come before GetGold, which replaces Gold with the stored value; the other way round the
    // new sum would be lost.
    Prefs::setInt("MyMoney", Gold);
    GetGold();
}

// ------------------------------------------------------------ browsing and buying

void PlayManager::TruckNext() {
    const int last = static_cast<int>(playerTruck.size()) - 1;
    // Wraps round: with four trucks, index 3 goes on to 0.
    CurrentTruck = CurrentTruck >= last ? 0 : CurrentTruck + 1;
    CurrentSelectTruck();
}

void PlayManager::TruckPrev() {
    const int last = static_cast<int>(playerTruck.size()) - 1;
    // Wraps the other way: index 0 goes back to the last truck, 3 of four.
    CurrentTruck = CurrentTruck <= 0 ? last : CurrentTruck - 1;
    CurrentSelectTruck();
}

// Takes the price from the purse and records the truck as owned. An owned truck costs 0 here, so
// buying it again takes no gold. With 500 gold and a price of 1200 the difference is -700, so the
// prompt appears and nothing is stored.
void PlayManager::BuyTruck() {
    // The returned element is dropped; the call is here for its look at the index, ahead of the
    // plain subscript further down.
    at(TruckPrice, CurrentTruck, "TruckPrice");
    // The scene's factory price, whatever a record says: a record can only
    // tell whether the truck is owned, never what it costs.
    const int price = truckOwned(CurrentTruck) ? 0 : factoryPrice(CurrentTruck);
    // Compared in 64 bits: a purse near the bottom of the range and a large
    // price must not wrap round into "enough".
    if (static_cast<long long>(Gold) - price < 0) {
        show(beShortOfGoldCoins, true);
        // The prompt is hidden later through this name, which reflectGarage registers too, so a
        // rename has to change both strings.
        invoke("beShortOfGoldCoinsActiveFalse", kShortOfGoldSeconds);
        return;
    }
    Gold = Purse::add(Gold, -static_cast<long long>(price));
    // 0 is the record of an owned truck. It has to be set before CheckTruckPrefs(true), which
    // saves the whole price list and not just this entry; the other entries must therefore already
    // hold their records, as they do after CheckTruckPrice.
    TruckPrice[static_cast<size_t>(CurrentTruck)] = 0;
    SetGold();
    CheckTruckPrefs(true);
}

void PlayManager::beShortOfGoldCoinsActiveFalse() { show(beShortOfGoldCoins, false); }

void PlayManager::TruckPanelDone() {
    show(TruckPanel, false);
    show(PlayPanel, true);
    show(MiniMap, true);
    show(MiniButton, true);
    show(TrailerPanel, false);
    PlayerUpdate();
}

// ------------------------------------------------------------ profile

void PlayManager::GoogleIniti() { AchivementCheck(); }

void PlayManager::AchivementCheck() {
    AchievementService& service = AchievementService::current();
    if (service.isSignedIn()) {
        setText(PlayerNameText, SaveKeys::readText("name"));
        // An empty result covers more than a missing name: SaveKeys also returns "" for one that
        // is too long or holds a control character, so the guest name stands in for all of these.
        if (SaveKeys::readText("name").empty()) {
            PlayerName = "Guest_2";
            setText(PlayerNameText, PlayerName);
        }
    } else {
        Prefs::setString("name", service.userName());
        setText(PlayerNameText, SaveKeys::readText("name"));
        if (SaveKeys::readText("name").empty()) {
            PlayerName = "Guest_3";
            setText(PlayerNameText, PlayerName);
        }
    }

    // With a truck present only the truck's own SoundManager counts. If it has none, the scene is
    // not searched and the volumes stay as they are.
    SoundManager* sound = nullptr;
    if (GameObject* truck = playerIns.get())
        sound = truck->getComponent<SoundManager>();
    else
        sound = world().findFirst<SoundManager>();
    if (!sound) return;
    // An unset slider leaves the volume alone here, whereas SoundManager::applyVolumes would read
    // it as 0.
    if (AudioSource* horn = sound->Horn.get(); horn && EffectSlider) horn->setVolume(EffectSlider->value());
    if (AudioSource* music = sound->BGMusic.get(); music && MusicSlider) music->setVolume(MusicSlider->value());
}

// Shows the achievements at once when signed in, otherwise asks for a sign-in and carries on in
// the callback.
void PlayManager::showMyAchievement() {
    AchievementService& service = AchievementService::current();
    if (service.isSignedIn()) {
        service.showAchievements();
        Prefs::setString("name", service.userName());
        setText(PlayerNameText, SaveKeys::readText("name"));
        return;
    }
    // The answer comes on a later frame and is dropped if this scene is gone.
    service.requestSignIn(
        [this](bool) {
            AchievementService& s = AchievementService::current();
            if (s.isSignedIn()) {
                // Runs this method a second time, now through the signed-in branch at its top, so
                // no further sign-in is requested.
                showMyAchievement();
                Prefs::setString("name", s.userName());
                // Read back through SaveKeys rather than taken from the service, so a name over 64
                // bytes or with a control character becomes empty instead of reaching the screen.
                PlayerName = SaveKeys::readText("name");
            } else {
                PlayerName = "Walcome Guest";
            }
            setText(PlayerNameText, PlayerName);
        },
        this);
}

// Clears the store only. Gold and TruckPrice keep their values in memory until GetGold and
// CheckTruckPrefs(false) next run; those then find no records and write 200 gold and the factory
// prices.
void PlayManager::ResetSaveData() {
    Prefs::deleteAll();
    Log::write("Data Reset Done");
}

// ------------------------------------------------------------ reward prompts and links

void PlayManager::DoublePromptActive(bool Active) {
    show(DoublePrompt, Active);
    // Opening only shows the prompt. Closing it also moves the game on, to the place
    // DoublePromptCase names; any other case just hides it.
    if (Active) return;
    if (DoublePromptCase == prompt::BackToGame)
        CompleteToGamePage();
    else if (DoublePromptCase == prompt::Home)
        HomeCallAfter();
}

void PlayManager::MoreGames(const std::string& AppLink) {
    // Only web links leave the game; anything else in a button binding
    // (a file, a shell command, a typo) is refused.
    if (!Application::isWebLink(AppLink)) {
        Log::write("MoreGames: not a web link, not opened: " + AppLink);
        return;
    }
    world().application().openUrl(AppLink);
}

// ------------------------------------------------------------ saved trucks and the truck panel

std::string PlayManager::truckKey(int truck) {
    // SaveKeys::entry throws on an empty key, so the result has to be tested before it is used for
    // a read.
    return truck >= 0 && truck <= 3 ? "Truck" + std::to_string(truck) : std::string();
}

// The copy is taken on the first call, which must come before anything changes TruckPrice.
// CheckTruckPrefs and BuyTruck keep to this by asking for the record range or the ownership before
// they write a price.
int PlayManager::factoryPrice(int truck) const {
    // The scene's prices as the scene gave them: the first read of the
    // records overwrites TruckPrice with what they hold.
    if (factoryPrices_.size() != TruckPrice.size()) factoryPrices_ = TruckPrice;
    // Beyond the scene's list, truck 3 still counts as the free starter, while any other index
    // gets the top price and so does not pass for owned.
    if (truck < 0 || truck >= static_cast<int>(factoryPrices_.size())) return truck == 3 ? 0 : Purse::kMax;
    return std::max(0, factoryPrices_[static_cast<size_t>(truck)]);
}

SaveKeys::Range PlayManager::truckRecordRange(int truck) const {
    // A record holds the whole factory price or 0; anything else is not the
    // game's, and reads as the factory price.
    const int price = factoryPrice(truck);
    // For a price of 5000 the records 0 and 5000 are accepted, while 1200 is refused, reads as
    // 5000 and is replaced by it in the store.
    return {0, price, price, true};
}

bool PlayManager::truckOwned(int truck) const {
    // The key is tested first because SaveKeys::has throws on an empty one. A refused record makes
    // has() false, so the answer then rests on the factory price.
    const std::string key = truckKey(truck);
    if (!key.empty() && SaveKeys::has(key, truckRecordRange(truck)))
        return SaveKeys::readInt(key, truckRecordRange(truck)) == 0;
    // Never written (or not the game's): the truck has its factory price;
    // without a scene price only the free starter truck counts as owned.
    return factoryPrice(truck) == 0;
}

int PlayManager::ownedTruckToDrive() const {
    const int trucks = static_cast<int>(playerTruck.size());
    // Reads as -1 when no truck has been driven yet, which fails the range test below and leads on
    // to the starter.
    const int last = SaveKeys::readInt("LastTruck");
    if (last >= 0 && last < trucks && truckOwned(last)) return last;
    // The free starter: the truck the scene gives away.
    for (int t = 0; t < trucks; ++t)
        if (factoryPrice(t) == 0) return t;
    // The same index that factoryPrice treats as free when the scene lists no price for it.
    return 3;
}

// Keeps the open truck panel current without the browse and buy methods having to redraw it. Each
// such frame reloads Gold and TruckPrice from the store, so a change made only in memory is
// overwritten.
void PlayManager::onAfterFrame() {
    if (scene::shown(TruckPanel)) CheckTruckPrice();
}

// ------------------------------------------------------------ purse, truck choice, hand-over

void PlayManager::GetGold() {
    // False only for a purse that was never stored. One that cannot be read counts as held and
    // reads as 0, so it does not earn the starting 200.
    if (!SaveKeys::has("MyMoney")) {
        Gold = 200;
        Prefs::setInt("MyMoney", 200);
    }
    Gold = SaveKeys::readInt("MyMoney");
    scene::setText(GoldText, std::to_string(Gold));
    debugLog(debugOn, "Save Gold = " + std::to_string(Gold));
}

void PlayManager::CurrentSelectTruck() {
    // All trucks are hidden first, so the previous one need not be known.
    for (auto& t : playerTruck) scene::show(t, false);
    Prefs::setInt("ThisTruck", CurrentTruck);
    scene::show(at(playerTruck, CurrentTruck, "playerTruck"), true);
    // TManager is dereferenced without a check, so only the Play scene may reach it.
    if (SceneName == SceneNameType::Play) {
        CheckReference();
        TManager->GetTrailer(CurrentTrailer);
    }
}

// Moves prices between TruckPrice and the store: false loads the records, true saves the list over
// them. Saving does no checking, so the list must be right beforehand.
void PlayManager::CheckTruckPrefs(bool CheckOn) {
    for (size_t i = 0; i < TruckPrice.size(); ++i) {
        const std::string key = truckKey(static_cast<int>(i));
        if (!CheckOn) {
            const SaveKeys::Range range = truckRecordRange(static_cast<int>(i));
            if (!key.empty() && SaveKeys::has(key, range)) {
                TruckPrice[i] = SaveKeys::readInt(key, range);
            } else {
                // range.absent is the factory price. Writing it gives the truck a record, so later
                // reads find one.
                TruckPrice[i] = range.absent;
                Prefs::setInt(key, TruckPrice[i]);
            }
        } else {
            debugLog(debugOn, "New key is set");
            Prefs::setInt(key, TruckPrice[i]);
        }
    }
}

void PlayManager::CheckTruckPrice() {
    if (!scene::shown(TruckPanel)) return;
    // Both reloads come before the texts and buttons are set, so that the price below is the
    // stored one: 0 for an owned truck, otherwise the factory price.
    GetGold();
    CheckTruckPrefs(false);
    scene::setText(NameText, at(TruckName, CurrentTruck, "TruckName"));
    const int price = at(TruckPrice, CurrentTruck, "TruckPrice");
    scene::setText(PriceText, "$ " + std::to_string(price));
    // Buying and driving exclude each other: at price 0 the buy button and price tag vanish and
    // the drive button unlocks.
    scene::show(BuyInGarage, price != 0);
    scene::show(PriceTextButton, price != 0);
    scene::setInteractable(DriveButton, price == 0);
}

// Works as a toggle: an open panel gives way to the driving layout, a closed one opens and,
// outside the Home scene, SpawnOnStart runs as well.
void PlayManager::TruckPanelC() {
    if (scene::shown(TruckPanel)) {
        PanelSettings(layout::DrivingStart);
        return;
    }
    scene::show(TruckPanel, true);
    if (SceneName != SceneNameType::Home) SpawnOnStart();
}

void PlayManager::PlayGame() {
    if (auto* sw = world().findFirst<VehicleSwitcher>(true)) sw->Select();
}

// ------------------------------------------------------------ prompts

void PlayManager::FreeCoinPromptActive(bool Active) {
    scene::show(FreeCoinPrompt, Active);
    if (!Active) UIAnimation::instance->ModeSelectNum(0);
}

void PlayManager::NoAdNotificationActive(bool Active) {
    scene::show(NoAdNotification, Active);
    UIAnimation::instance->NoAdPromptAnimate();
}

void PlayManager::reflectGarage(TypeBuilder<PlayManager>& t) {
    t.field("Gold", &PlayManager::Gold);
    t.field("GoldText", &PlayManager::GoldText, rules::required());
    // Only references marked required must be set by the scene; the unmarked ones, such as
    // DriveButton and DoublePrompt, go through helpers that skip an empty reference.
    t.field("playerTruck", &PlayManager::playerTruck, rules::count(4));
    t.field("TruckName", &PlayManager::TruckName, rules::count(4));
    // The count of four matches the indices 0 to 3 that truckKey turns into save keys; a longer
    // list would hold trucks without a key.
    t.field("TruckPrice", &PlayManager::TruckPrice, rules::count(4), rules::range(0, 1e7));
    t.field("TruckPanel", &PlayManager::TruckPanel, rules::required());
    t.field("NameText", &PlayManager::NameText, rules::required());
    t.field("PriceText", &PlayManager::PriceText, rules::required());
    t.field("BuyInGarage", &PlayManager::BuyInGarage, rules::required());
    t.field("PriceTextButton", &PlayManager::PriceTextButton, rules::required());
    t.field("DriveButton", &PlayManager::DriveButton);
    t.field("beShortOfGoldCoins", &PlayManager::beShortOfGoldCoins, rules::required());
    t.field("DoublePrompt", &PlayManager::DoublePrompt);
    t.field("FreeCoinPrompt", &PlayManager::FreeCoinPrompt);
    t.field("NoAdNotification", &PlayManager::NoAdNotification);
    t.field("DoubleClaim", &PlayManager::DoubleClaim);
    t.method("SetGold", &PlayManager::SetGold);
    t.method("GetMoreGold", &PlayManager::GetMoreGold);
    t.method("TruckNext", &PlayManager::TruckNext);
    t.method("TruckPrev", &PlayManager::TruckPrev);
    t.method("BuyTruck", &PlayManager::BuyTruck);
    t.method("beShortOfGoldCoinsActiveFalse", &PlayManager::beShortOfGoldCoinsActiveFalse);
    t.method("TruckPanelDone", &PlayManager::TruckPanelDone);
    t.method("GoogleIniti", &PlayManager::GoogleIniti);
    t.method("showMyAchievement", &PlayManager::showMyAchievement);
    t.method("ResetSaveData", &PlayManager::ResetSaveData);
    t.method("DoublePromptActive", &PlayManager::DoublePromptActive);
    t.method("MoreGames", &PlayManager::MoreGames);
    t.method("GetGold", &PlayManager::GetGold);
    t.method("CurrentSelectTruck", &PlayManager::CurrentSelectTruck);
    t.method("TruckPanelC", &PlayManager::TruckPanelC);
    t.method("PlayGame", &PlayManager::PlayGame);
    t.method("FreeCoinPromptActive", &PlayManager::FreeCoinPromptActive);
    t.method("NoAdNotificationActive", &PlayManager::NoAdNotificationActive);
}

}  // namespace hl
