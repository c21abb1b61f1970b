#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/data/Registry.h"
#include "engine/math/Vec3.h"
#include "engine/tween/Easing.h"
#include "engine/ui/Button.h"

namespace hl {

// Which property of its object a tween moves.
enum class TweenProperty {
    Position,  // anchoredPosition of a UI object (x, y), local position otherwise
    Scale,     // local scale
    Alpha,     // the object's CanvasGroup, or else the colours of its Images and Texts
};

// Which finished plays run the completion action.
enum class TweenCompleteOn { End, Start, Both };

// One animation of one property of its object, from a start value to an end
// value over a duration, shaped by an easing curve. It runs on real
// (unscaled) time, so menus keep moving while the game is paused.
//
// The tween keeps a point on its way (0 at the start, the duration at the
// end). Playing forwards moves that point towards the end, playing backwards
// towards the start, each from wherever the point is -- a page sent out
// halfway through coming in goes back from halfway. Restart jumps to the
// start and plays forwards. A play waits `delay` seconds before it moves,
// unless it only continues a play in the same direction. A play asked for
// while the point already rests at its destination does nothing.
//
// A play moves from the first frame that begins after it was asked for, so
// it takes its full duration whichever behaviour asked and when.
//
// With hasCompletionAction set, each finished play (by default only those
// reaching the end, see completeOn) runs onComplete and the code listeners,
// once. The game also reads the flag as configuration right after starting a
// tween, so it is a plain field and says nothing about whether the tween has
// finished.
class TweenAnimation : public Behaviour {
public:
    TweenProperty property = TweenProperty::Position;
    Vec3 from{};
    Vec3 to{};
    float fromAlpha = 0;
    float toAlpha = 1;
    float duration = 0.3f;
    float delay = 0;
    Ease ease = Ease::Linear;
    bool playOnStart = false;
    bool hasCompletionAction = false;
    TweenCompleteOn completeOn = TweenCompleteOn::End;
    std::vector<ButtonBinding> onComplete;

    void restart();
    void playForward();
    void playBackward();

    bool isPlaying() const { return playing_; }
    // +1 forwards, -1 backwards (the direction of the last play).
    int direction() const { return direction_; }
    // The point on the way as a share of the duration, 0..1.
    float progress() const;
    // Seconds of the delay still to wait before the current play moves.
    float delayLeft() const { return static_cast<float>(delayLeft_); }

    // Puts the property at a point of the way (0..1) without playing.
    void sample(float progress);

    void addCompletionListener(std::function<void()> f) { listeners_.push_back(std::move(f)); }

    static const char* propertyName(TweenProperty p);
    static TweenProperty parseProperty(const std::string& name);
    static const char* completeOnName(TweenCompleteOn c);
    static TweenCompleteOn parseCompleteOn(const std::string& name);
    static void reflect(TypeBuilder<TweenAnimation>& t);

protected:
    void onStart() override;
    void onFrame() override;

private:
    void play(int dir);
    void apply(float share);
    void complete(int dir);
    uint64_t currentFrame() const;

    double elapsed_ = 0;  // seconds along the way, 0..duration
    double delayLeft_ = 0;
    int direction_ = 1;
    bool playing_ = false;
    uint64_t requestFrame_ = 0;
    bool warnedNoAlpha_ = false;
    std::vector<std::function<void()>> listeners_;
};

}  // namespace hl
