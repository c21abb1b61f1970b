#pragma once
// The achievements and sign-in service, one per world. It is local: the
// signed-in state and the user name come from the player's service settings,
// and nothing leaves the machine. Answers to requests arrive on a later frame,
// at the start of the frame, on the main thread:
//
//   auto& ach = hl::AchievementService::current();
//   if (!ach.isSignedIn())
//       ach.requestSignIn([this](bool ok) { ... }, this);  // dropped if `this` dies first
//   ach.reportProgress("damage-free", 100, [](bool ok) { ... });
//   ach.showAchievements();  // opens the game's achievement panel
//
// Tests decide the outcome of a sign-in with setSignInOutcome().
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/WorldSystem.h"
#include "services/ServiceSettings.h"

namespace hl {

class Object;
class World;

class AchievementService : public WorldSystem {
public:
    using Done = std::function<void(bool success)>;

    explicit AchievementService(World& world);
    // The service of the current world; ConfigError when there is no world.
    static AchievementService& current();

    void configure(const ServiceSettings& s);

    bool isSignedIn() const { return signedIn_; }
    // The signed-in player's name; empty while signed out.
    std::string userName() const { return signedIn_ ? userName_ : std::string(); }

    // Asks the player to sign in. `done` gets the outcome on a later frame,
    // unless `owner` (when given) was destroyed by then. Signed in already:
    // succeeds.
    void requestSignIn(Done done, const Object* owner = nullptr);
    void setSignInOutcome(bool succeeds) { signInSucceeds_ = succeeds; }

    // Opens the achievement list. The list is a panel of the game, opened
    // through the opener the game installs; without one the request is only
    // recorded. Refused (with a log line) while signed out.
    void showAchievements();
    void setListOpener(std::function<void()> opener) { listOpener_ = std::move(opener); }
    int listOpenCount() const { return listOpens_; }

    // Reports progress (0..100, clamped) of one achievement. Fails while
    // signed out or for an empty id; progress never goes down.
    void reportProgress(const std::string& id, double percent, Done done, const Object* owner = nullptr);
    // Progress of an achievement as last reported (0 when never reported).
    double progress(const std::string& id) const;
    const std::map<std::string, double>& allProgress() const { return progress_; }

    // Requests waiting for their answer.
    size_t pendingCount() const { return pending_.size(); }

    void beginFrame() override;

private:
    struct Pending {
        enum class Kind { SignIn, Report } kind;
        Done done;
        std::shared_ptr<bool> ownerAlive;  // null: no owner to watch
        bool hasOwner = false;
        uint64_t frame = 0;
        bool outcome = false;
    };
    void enqueue(Pending p, const Object* owner);

    World& world_;
    bool signedIn_ = false;
    std::string userName_;
    bool signInSucceeds_ = false;
    std::function<void()> listOpener_;
    int listOpens_ = 0;
    std::map<std::string, double> progress_;
    std::vector<Pending> pending_;
};

}  // namespace hl
