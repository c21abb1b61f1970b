#pragma once
#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace hl {

// What a routine waits for when it suspends.
struct WaitSeconds {
    float seconds;
};  // seconds of game time (scaled)
struct WaitRealSeconds {
    float seconds;
};                    // seconds of unscaled time
struct WaitFrame {};  // until the next frame
struct WaitUntil {
    std::function<bool()> condition;
};  // checked once per frame

inline WaitSeconds waitSeconds(float s) { return {s}; }
inline WaitRealSeconds waitRealSeconds(float s) { return {s}; }
inline WaitFrame nextFrame() { return {}; }

// A routine a behaviour runs over several frames, written as a C++20
// coroutine:  Routine Blink() { co_await waitSeconds(0.5f); ... }
// It is started with Behaviour::startRoutine and ends with its owner.
class Routine {
public:
    enum class Wait { None, Frame, Seconds, RealSeconds, Until };

    struct promise_type {
        Wait wait = Wait::None;
        double seconds = 0;
        std::function<bool()> until;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        struct Awaiter {
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<>) const noexcept {}
            void await_resume() const noexcept {}
        };
        Awaiter await_transform(WaitSeconds w) {
            wait = Wait::Seconds;
            seconds = w.seconds;
            return {};
        }
        Awaiter await_transform(WaitRealSeconds w) {
            wait = Wait::RealSeconds;
            seconds = w.seconds;
            return {};
        }
        Awaiter await_transform(WaitFrame) {
            wait = Wait::Frame;
            return {};
        }
        Awaiter await_transform(WaitUntil w) {
            wait = Wait::Until;
            until = std::move(w.condition);
            return {};
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }

    bool valid() const { return static_cast<bool>(h_); }
    bool done() const { return !h_ || h_.done(); }
    promise_type& promise() const { return h_.promise(); }
    // Runs to the next suspension; rethrows what the body threw.
    void resume() {
        h_.resume();
        if (h_.promise().error) std::rethrow_exception(std::exchange(h_.promise().error, {}));
    }

private:
    Handle h_{};
};

}  // namespace hl
