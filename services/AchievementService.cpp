/*
 * Queues sign-in and progress requests and answers them from beginFrame on a later frame. A report
 * is judged and stored during the call, while a sign-in takes effect only when it is answered, so
 * a report made right after requestSignIn by a signed-out player still fails. Both kinds share one
 * queue and are answered in the order asked.
 */
#include "services/AchievementService.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ConfigError.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace hl {

AchievementService::AchievementService(World& world) : world_(world) { configure(ServiceSettings::installed()); }

AchievementService& AchievementService::current() {
    World* w = World::current();
    if (!w) throw ConfigError("the achievement service needs a running world");
    return w->system<AchievementService>();
}

void AchievementService::configure(const ServiceSettings& s) {
    signedIn_ = s.signedIn;
    userName_ = s.userName;
    signInSucceeds_ = s.signInSucceeds;
}

// hasOwner is kept apart from the token: an owner given with a null token counts as gone, not as a
// request without an owner.
void AchievementService::enqueue(Pending p, const Object* owner) {
    if (owner) {
        p.hasOwner = true;
        p.ownerAlive = owner->lifeToken();
    }
    p.frame = world_.frameCount();
    pending_.push_back(std::move(p));
}

void AchievementService::requestSignIn(Done done, const Object* owner) {
    Pending p;
    p.kind = Pending::Kind::SignIn;
    p.done = std::move(done);
    enqueue(std::move(p), owner);
}

void AchievementService::showAchievements() {
    if (!signedIn_) {
        Log::write("achievements: the list needs a signed-in player");
        return;
    }
    ++listOpens_;
    if (listOpener_) listOpener_();
}

void AchievementService::reportProgress(const std::string& id, double percent, Done done, const Object* owner) {
    Pending p;
    p.kind = Pending::Kind::Report;
    p.done = std::move(done);
    // Decided now, so the answer matches the state the report was made in.
    p.outcome = signedIn_ && !id.empty() && !std::isnan(percent);
    if (p.outcome) {
        double clamped = std::clamp(percent, 0.0, 100.0);
        // The first accepted report creates the entry at 0, so even a report of 0 shows up in
        // allProgress. After 40, a report of 25 leaves 40.
        double& now = progress_[id];
        now = std::max(now, clamped);
    } else {
        Log::write("achievements: progress of \"" + id + "\" not recorded" +
                   (signedIn_ ? std::string() : std::string(" (signed out)")));
    }
    enqueue(std::move(p), owner);
}

double AchievementService::progress(const std::string& id) const {
    auto it = progress_.find(id);
    return it == progress_.end() ? 0.0 : it->second;
}

void AchievementService::beginFrame() {
    if (pending_.empty()) return;
    // Answer what was asked on earlier frames; what the answers ask in turn
    // waits for the next frame.
    std::vector<Pending> due;
    std::vector<Pending> later;
    for (auto& p : pending_) (p.frame < world_.frameCount() ? due : later).push_back(std::move(p));
    // The queue is replaced before any callback runs, so a callback may enqueue without disturbing
    // the loop over due.
    pending_ = std::move(later);
    for (auto& p : due) {
        if (p.kind == Pending::Kind::SignIn) {
            // Applied before the owner check: the player ends up signed in even when nobody is
            // left to hear the answer.
            if (!signedIn_ && signInSucceeds_) signedIn_ = true;
            p.outcome = signedIn_;
        }
        if (p.hasOwner && !(p.ownerAlive && *p.ownerAlive)) continue;
        if (!p.done) continue;
        world_.guarded(nullptr, "achievement service answer", [&] { p.done(p.outcome); });
    }
}

}  // namespace hl
