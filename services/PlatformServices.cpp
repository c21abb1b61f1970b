#include "services/PlatformServices.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ConfigError.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace hl {
namespace {
constexpr size_t kLogCanvasLines = 50;
// Card numbers are never reused in a process, so a reward can always be told
// from another world's (a test's, or a world started over).
uint64_t cardsEver = 0;
}  // namespace

// Listeners live in a block shared with the handles, so a handle can tell
// whether its layer is still there; a removed listener is cleared in place,
// so removing one while the notification runs is safe.
struct PlatformServices::Listeners {
    struct Entry {
        uint64_t id;
        RewardListener fn;
    };
    std::vector<Entry> entries;
    uint64_t nextId = 1;
    int dispatching = 0;

    void remove(uint64_t id) {
        for (auto& e : entries)
            if (e.id == id) e.fn = nullptr;
        if (!dispatching) compact();
    }
    void compact() {
        std::erase_if(entries, [](const Entry& e) { return !e.fn; });
    }
};

PlatformServices::PlatformServices(World& world) : world_(world), listeners_(std::make_shared<Listeners>()) {
    configure(ServiceSettings::installed());
}

PlatformServices::~PlatformServices() = default;

PlatformServices& PlatformServices::current() {
    World* w = World::current();
    if (!w) throw ConfigError("the platform services need a running world");
    return w->system<PlatformServices>();
}

void PlatformServices::configure(const ServiceSettings& s) {
    settings_ = s;
    available_ = s.advertsAvailable;
    logCanvas_ = s.logCanvas;
}

void PlatformServices::log(const std::string& line) {
    Log::write("services: " + line);
    logLines_.push_back(line);
    while (logLines_.size() > kLogCanvasLines) logLines_.pop_front();
}

bool PlatformServices::startCard(bool rewarded, const std::string& argument, const char* what) {
    if (!available_) {
        log(std::string(what) + " dropped: no advert available");
        return false;
    }
    if (card_.shown) {
        log(std::string(what) + " dropped: an advert is already showing");
        return false;
    }
    card_ = AdvertCard{};
    card_.shown = true;
    card_.rewarded = rewarded;
    card_.argument = argument;
    card_.secondsTotal = settings_.advertSeconds;
    card_.secondsLeft = settings_.advertSeconds;
    card_.number = ++cardsEver;
    ++cardsShown_;
    cardFrame_ = world_.frameCount();
    log(std::string(what) + " shown");
    return true;
}

void PlatformServices::showInterstitial() {
    if (inPlayScene_) {
        log("interstitial dropped: the play scene is showing");
        return;
    }
    if (jobUnderWay_) {
        log("interstitial dropped: a delivery job is under way");
        return;
    }
    // Real time: the player's minutes, paused or not.
    const double now = world_.unscaledTime();
    auto whole = [](double s) { return std::to_string(static_cast<long long>(std::floor(s))); };
    if (now < quietStart_) {
        log("interstitial dropped: the run is " + whole(now) + " s old, none in its first " + whole(quietStart_) +
            " s");
        return;
    }
    if (lastInterstitial_ >= 0 && now - lastInterstitial_ < spacing_) {
        log("interstitial dropped: one was shown " + whole(now - lastInterstitial_) + " s ago, one every " +
            whole(spacing_) + " s at most");
        return;
    }
    if (startCard(false, std::string(), "interstitial")) lastInterstitial_ = now;
}

uint64_t PlatformServices::showRewardedVideo(const std::string& argument) {
    return startCard(true, argument, "rewarded video") ? card_.number : 0;
}

bool PlatformServices::isAdReady(const std::string& placement) const {
    return placement == kRewardedPlacement && available_ && !card_.shown;
}

void PlatformServices::closeAdvert() {
    if (!card_.shown) return;
    if (card_.rewarded && card_.secondsLeft > 0) log("rewarded video closed early: no reward");
    card_.shown = false;
}

void PlatformServices::tapOnCard() {
    if (!card_.shown) return;
    int left = static_cast<int>(std::ceil(std::max(0.0f, card_.secondsLeft)));
    log("tap held back: an advert is showing (" + std::to_string(left) + " s left); close it at its top right");
}

Subscription PlatformServices::onReward(RewardListener listener) {
    if (!listener) return {};
    uint64_t id = listeners_->nextId++;
    listeners_->entries.push_back({id, std::move(listener)});
    Listeners* raw = listeners_.get();
    return Subscription(std::weak_ptr<void>(listeners_), [raw, id] { raw->remove(id); });
}

size_t PlatformServices::rewardListenerCount() const {
    return static_cast<size_t>(std::count_if(listeners_->entries.begin(), listeners_->entries.end(),
                                             [](const Listeners::Entry& e) { return bool(e.fn); }));
}

void PlatformServices::deliverReward(const RewardEvent& e) {
    // Keep the block alive even if a listener tears the whole layer down.
    std::shared_ptr<Listeners> ls = listeners_;
    ++ls->dispatching;
    // Listeners added by a listener hear the next reward, not this one.
    size_t n = ls->entries.size();
    for (size_t i = 0; i < n; ++i) {
        if (!ls->entries[i].fn) continue;
        RewardListener fn = ls->entries[i].fn;  // a copy: the entry may be removed while it runs
        world_.guarded(nullptr, "reward notification", [&] { fn(e); });
    }
    if (--ls->dispatching == 0) ls->compact();
}

void PlatformServices::beginFrame() {
    if (!card_.shown || world_.frameCount() <= cardFrame_) return;
    // Real time: an advert runs to its end even while the game is paused.
    card_.secondsLeft -= world_.unscaledDeltaTime();
    if (card_.secondsLeft > 0) return;
    card_.secondsLeft = 0;
    card_.shown = false;
    if (!card_.rewarded) return;
    log("rewarded video watched to the end");
    deliverReward(RewardEvent{card_.argument, card_.number});
}

void PlatformServices::sceneUnloaded() {
    jobUnderWay_ = false;
    inPlayScene_ = false;
}

void PlatformServices::openPage(const std::string& url, const char* page) {
    if (url.empty()) {
        log(std::string(page) + " page has no link set");
        return;
    }
    if (!world_.application().openUrl(url)) log(std::string(page) + " page link refused");
}

void PlatformServices::openMoreGames() { openPage(settings_.moreGamesUrl, "more-games"); }
void PlatformServices::openPrivacyPolicy() { openPage(settings_.privacyPolicyUrl, "privacy-policy"); }
void PlatformServices::openCustomerService() { openPage(settings_.customerServiceUrl, "customer-service"); }

}  // namespace hl
