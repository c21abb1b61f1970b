#pragma once
// A handle on a listener registered with a service. The listener stays
// registered while the handle lives; destroying or resetting the handle
// removes it. Keep the handle as a member of the listening component, so the
// listener goes away with the component:
//
//   class Listener : public hl::Behaviour {
//       hl::Subscription reward_;
//       void onCreate() override { reward_ = services.onReward([this](auto&) { ... }); }
//   };
//
// Handles are safe in either order of destruction: a handle that outlives its
// service does nothing when it goes.
#include <cstdint>
#include <functional>
#include <memory>

namespace hl {

class Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<void> owner, std::function<void()> remove)
        : owner_(std::move(owner)), remove_(std::move(remove)) {}
    Subscription(Subscription&& o) noexcept { *this = std::move(o); }
    Subscription& operator=(Subscription&& o) noexcept {
        if (this != &o) {
            reset();
            owner_ = std::move(o.owner_);
            remove_ = std::move(o.remove_);
            o.remove_ = nullptr;
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { reset(); }

    // Unregisters now (does nothing if already done or the service is gone).
    void reset() {
        if (remove_ && !owner_.expired()) remove_();
        remove_ = nullptr;
        owner_.reset();
    }
    bool active() const { return remove_ && !owner_.expired(); }

private:
    std::weak_ptr<void> owner_;
    std::function<void()> remove_;
};

}  // namespace hl
