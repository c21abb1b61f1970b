/*
 * Moves one property of an object along an eased path, frame by frame. The play calls set a
 * direction, a delay and the frame of the request; onFrame() then uses up the delay, advances
 * elapsed_, writes the property through apply() and, on reaching an end, calls complete().
 * elapsed_ is the single record of where the tween is, so turning round or sampling needs no other
 * bookkeeping. apply() turns a linear share into the eased value and does not touch the play
 * state.
 */
#include "engine/tween/TweenAnimation.h"

#include <algorithm>
#include <array>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace hl {
namespace {
constexpr double kEndEpsilon = 1e-6;  // float frame times must not miss the end by a rounding
// Both lists are indexed by enum value, and parseName() casts the index back, so their order must
// match the enums.
constexpr std::array<const char*, 3> kPropertyNames = {"Position", "Scale", "Alpha"};
constexpr std::array<const char*, 3> kCompleteOnNames = {"End", "Start", "Both"};

template <class E, size_t N>
E parseName(const std::array<const char*, N>& names, const std::string& name, const char* what) {
    for (size_t i = 0; i < N; ++i)
        if (name == names[i]) return static_cast<E>(i);
    std::string all;
    for (auto* n : names) all += std::string(all.empty() ? "" : ", ") + n;
    throw FieldError(std::string("unknown ") + what + " \"" + name + "\" (one of " + all + ")");
}
}  // namespace

const char* TweenAnimation::propertyName(TweenProperty p) { return kPropertyNames.at(static_cast<size_t>(p)); }
TweenProperty TweenAnimation::parseProperty(const std::string& name) {
    return parseName<TweenProperty>(kPropertyNames, name, "tween property");
}
const char* TweenAnimation::completeOnName(TweenCompleteOn c) { return kCompleteOnNames.at(static_cast<size_t>(c)); }
TweenCompleteOn TweenAnimation::parseCompleteOn(const std::string& name) {
    return parseName<TweenCompleteOn>(kCompleteOnNames, name, "tween completion end");
}

// The enums go through their names rather than numbers, so an unknown name raises a FieldError
// that lists the accepted ones.
void TweenAnimation::reflect(TypeBuilder<TweenAnimation>& t) {
    t.property<std::string>(
        "property", [](const TweenAnimation& a) { return std::string(propertyName(a.property)); },
        [](TweenAnimation& a, std::string v) { a.property = parseProperty(v); });
    t.field("from", &TweenAnimation::from, rules::range(-1e6, 1e6));
    t.field("to", &TweenAnimation::to, rules::range(-1e6, 1e6));
    t.field("fromAlpha", &TweenAnimation::fromAlpha, rules::range(0, 1));
    t.field("toAlpha", &TweenAnimation::toAlpha, rules::range(0, 1));
    t.field("duration", &TweenAnimation::duration, rules::range(0, 3600));
    t.field("delay", &TweenAnimation::delay, rules::range(0, 3600));
    t.property<std::string>(
        "ease", [](const TweenAnimation& a) { return std::string(Easing::name(a.ease)); },
        [](TweenAnimation& a, std::string v) { a.ease = Easing::parse(v); });
    t.field("playOnStart", &TweenAnimation::playOnStart);
    t.field("hasCompletionAction", &TweenAnimation::hasCompletionAction);
    t.property<std::string>(
        "completeOn", [](const TweenAnimation& a) { return std::string(completeOnName(a.completeOn)); },
        [](TweenAnimation& a, std::string v) { a.completeOn = parseCompleteOn(v); });
    t.field("onComplete", &TweenAnimation::onComplete);
    t.method("Restart", &TweenAnimation::restart);
    t.method("PlayForward", &TweenAnimation::playForward);
    t.method("PlayBackward", &TweenAnimation::playBackward);
}

uint64_t TweenAnimation::currentFrame() const {
    const World* w = gameObject().world();
    return w ? w->frameCount() : 0;
}

float TweenAnimation::progress() const {
    // Without a duration there is nothing to divide by: the tween is at one end or the other.
    if (duration <= 0) return elapsed_ > 0 ? 1.0f : 0.0f;
    return static_cast<float>(std::clamp(elapsed_ / duration, 0.0, 1.0));
}

void TweenAnimation::restart() {
    elapsed_ = 0;
    // Clearing this first matters: play(1) returns at once for a tween already running forwards,
    // and would then neither renew the delay nor note the new request frame.
    playing_ = false;
    apply(0);
    play(1);
}

void TweenAnimation::playForward() { play(1); }
void TweenAnimation::playBackward() { play(-1); }

void TweenAnimation::play(int dir) {
    if (playing_ && direction_ == dir) return;  // already on its way there
    double end = duration > 0 ? duration : 1;
    if (!playing_ && (dir > 0 ? elapsed_ >= end : elapsed_ <= 0)) {
        direction_ = dir;
        return;  // resting at that end already
    }
    // Also reached when a running play turns round: elapsed_ stays, but the delay starts over.
    // Sent back at 0.1 of 0.3 seconds, the tween waits out the delay and then needs 0.1 seconds to
    // return.
    direction_ = dir;
    playing_ = true;
    delayLeft_ = std::max(0.0f, delay);
    // onFrame() skips this frame, whose delta time covers time from before the request.
    requestFrame_ = currentFrame();
    apply(progress());
}

void TweenAnimation::onStart() {
    if (playOnStart) restart();
}

void TweenAnimation::onFrame() {
    if (!playing_ || currentFrame() == requestFrame_) return;
    double dt = world().unscaledDeltaTime();
    // Whatever the frame has left after the delay goes into the movement: with 0.1 s to wait and a
    // 0.25 s frame, the point moves by 0.15 s.
    if (delayLeft_ > 0) {
        double used = std::min(delayLeft_, dt);
        delayLeft_ -= used;
        dt -= used;
        if (delayLeft_ > kEndEpsilon) return;
        delayLeft_ = 0;
    }
    double end = duration > 0 ? duration : 1;
    if (duration <= 0)
        elapsed_ = direction_ > 0 ? end : 0;  // no duration: the play jumps
    else
        elapsed_ += direction_ * dt;
    bool done = false;
    // Snapping to the exact end keeps overshoot and rounding out of elapsed_, so the resting test
    // in play() holds afterwards.
    if (direction_ > 0 && elapsed_ >= end - kEndEpsilon) {
        elapsed_ = end;
        done = true;
    } else if (direction_ < 0 && elapsed_ <= kEndEpsilon) {
        elapsed_ = 0;
        done = true;
    }
    // The final value is written and playing_ cleared before complete() runs, so a completion
    // action sees the tween at rest and may start it again.
    apply(progress());
    if (done) {
        playing_ = false;
        complete(direction_);
    }
}

void TweenAnimation::complete(int dir) {
    if (!hasCompletionAction) return;
    bool wanted = completeOn == TweenCompleteOn::Both || (dir > 0 && completeOn == TweenCompleteOn::End) ||
                  (dir < 0 && completeOn == TweenCompleteOn::Start);
    if (!wanted) return;
    ButtonBinding::runAll(onComplete, *this, "tween completion");
    // A copy, because a listener may add another one and so reallocate the vector being walked.
    auto listeners = listeners_;
    for (auto& f : listeners) world().guarded(this, "tween completion", f);
}

// Leaves playing_ alone, so a tween under way carries on from the new point. A share of 0.25 on a
// 2 second tween sets elapsed_ to 0.5.
void TweenAnimation::sample(float share) {
    share = std::clamp(share, 0.0f, 1.0f);
    elapsed_ = share * (duration > 0 ? duration : 1);
    apply(share);
}

void TweenAnimation::apply(float share) {
    // The share is linear in time; easing happens here only, so progress() reports time gone and
    // not distance covered.
    float k = Easing::apply(ease, share);
    GameObject& o = gameObject();
    switch (property) {
        case TweenProperty::Position: {
            Vec3 v = Vec3::lerp(from, to, k);
            if (auto* rt = o.getComponent<RectTransform>())
                rt->anchoredPosition = {v.x, v.y};
            else
                o.transform().setLocalPosition(v);
            break;
        }
        case TweenProperty::Scale:
            o.transform().setLocalScale(Vec3::lerp(from, to, k));
            break;
        case TweenProperty::Alpha: {
            float a = fromAlpha + (toAlpha - fromAlpha) * k;
            // A CanvasGroup takes the fade alone; Images and Texts on the same object then keep
            // their own alpha.
            if (auto* g = o.getComponent<CanvasGroup>()) {
                g->alpha = a;
                break;
            }
            bool any = false;
            for (auto* img : o.getComponents<Image>()) {
                img->color.a = a;
                any = true;
            }
            for (auto* txt : o.getComponents<Text>()) {
                txt->color.a = a;
                any = true;
            }
            // Logged once per component, since this runs on each frame of a play.
            if (!any && !warnedNoAlpha_) {
                warnedNoAlpha_ = true;
                Log::write("tween on " + o.name + " fades alpha, but the object has no CanvasGroup, Image or Text",
                           this);
            }
            break;
        }
    }
}

}  // namespace hl
