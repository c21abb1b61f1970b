/*
 * Decides once, in down(), what a pointer landed on, and stores that with the pointer's id so that
 * move() and up() act on the same target without choosing again. Targets are held as Refs and
 * looked up at each use, since a widget may go away while it is pressed. up() and releaseAll()
 * take pointers out of the map and queue them as ended. publishTouches() then turns that queue and
 * the pointers still down into Input's touches, while the mouse pointer also updates Input
 * directly on each event.
 */
#include "app/runner/PointerRouter.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/GuiSystem.h"
#include "engine/ui/HoldButton.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TouchWheel.h"
#include "engine/ui/UiLayout.h"
#include "services/PlatformServices.h"

namespace hl {
namespace {

// Searches from the last button drawn to the first, so where two overlap the one on top is found.
// The result points into the GuiSystem's own list, so use it at once and don't keep it.
const GuiSystem::DrawnButton* guiButtonAt(World& world, Vec2 p) {
    auto* gui = world.findSystem<GuiSystem>();
    if (!gui) return nullptr;
    const auto& b = gui->buttons();
    for (auto it = b.rbegin(); it != b.rend(); ++it)
        if (it->rect.contains(p)) return &*it;
    return nullptr;
}

}  // namespace

bool PointerRouter::widgetAt(Vec2 p) const {
    return UiLayout::targetAt(world_, p, w_, h_) != nullptr || guiButtonAt(world_, p) != nullptr;
}

// Sized by the shorter side, so it keeps its proportion in either orientation. On 1280 by 720 the
// side is 64.8 and the margin 28.8, which puts the lower left corner at 1186.4, 626.4, near the
// top right of the screen.
Rect PointerRouter::advertCloseButton(int width, int height) {
    float s = static_cast<float>(std::min(width, height)) * 0.09f;
    float margin = static_cast<float>(std::min(width, height)) * 0.04f;
    return {static_cast<float>(width) - margin - s, static_cast<float>(height) - margin - s, s, s};
}

// A size with a zero or negative side is ignored and the last good one stays, so layout never
// works with an empty screen.
void PointerRouter::setScreen(float width, float height) {
    if (width <= 0 || height <= 0) return;
    w_ = width;
    h_ = height;
}

void PointerRouter::setScroller(std::function<uint64_t(Vec2)> textAt, std::function<void(uint64_t, float)> scroll) {
    textAt_ = std::move(textAt);
    scroll_ = std::move(scroll);
}

// Gives the wheel's centre and radius on the screen as it is laid out now, the radius being half
// the shorter side. Returns false, leaving both outputs untouched, when the wheel is gone or its
// rectangle is empty.
bool PointerRouter::wheelFrame(const Pointer& ptr, Vec2& centre, float& radius) const {
    TouchWheel* w = ptr.wheel.get();
    if (!w) return false;
    Rect r = RectTransform::frameOf(w->gameObject(), w_, h_).screenRect();
    if (r.empty()) return false;
    centre = r.center();
    radius = 0.5f * std::min(r.width, r.height);
    return true;
}

// The order of the tests is the order of priority: an advert card hides everything, then GUI
// buttons, sliders and wheels, hold buttons, buttons and long texts. What none of them claims
// stays with the world.
void PointerRouter::down(int id, Vec2 p) {
    if (pointers_.count(id)) up(id, p);  // a lost release: end the old press first
    Pointer ptr;
    ptr.position = p;
    auto* ps = world_.findSystem<PlatformServices>();
    if (ps && ps->card().shown) {
        ptr.target = Target::Advert;
    } else if (guiButtonAt(world_, p)) {
        ptr.target = Target::Gui;
    } else if (Slider* s = UiLayout::sliderAt(world_, p, w_, h_)) {
        // A wheel sits on the same object as a slider. While it is enabled it takes the pointer,
        // otherwise the slider is dragged in the plain way.
        TouchWheel* wheel = s->gameObject().getComponent<TouchWheel>();
        if (wheel && wheel->isActiveAndEnabled()) {
            ptr.target = Target::Wheel;
            ptr.wheel = wheel;
        } else {
            ptr.target = Target::Slider;
            ptr.slider = s;
        }
    } else if (HoldButton* hb = UiLayout::holdButtonAt(world_, p, w_, h_)) {
        ptr.target = Target::Hold;
        ptr.hold = hb;
        hb->press(id);
    } else if (Button* b = UiLayout::buttonAt(world_, p, w_, h_)) {
        ptr.target = Target::Button;
        ptr.button = b;
        b->setHeld(true);
    } else if (uint64_t text = textAt_ ? textAt_(p) : 0) {
        ptr.target = Target::Scroll;
        ptr.scrollText = text;
    }
    auto& stored = pointers_[id] = ptr;
    // A slider jumps to the pointer on the press itself, without waiting for a move.
    if (stored.target == Target::Slider) dragSlider(stored);
    if (stored.target == Target::Wheel) {
        Vec2 c;
        float radius = 0;
        // When the grab is refused the wheel is dropped, so later moves and the release leave it
        // alone. The pointer still counts as down and does not fall through to another target.
        if (!wheelFrame(stored, c, radius) || !stored.wheel->grab(id, p, c, radius)) stored.wheel = nullptr;
    }
    if (id == kMousePointer) world_.input().setPointer(p, true);
}

// The longer side of the rectangle sets the direction. With x at 100 and a width of 200, a pointer
// at 150 gives 0.25, and one at 400 gives 1.5, clamped to 1. The checks run on every call because
// the slider can be disabled or destroyed during a drag.
void PointerRouter::dragSlider(Pointer& ptr) {
    Slider* s = ptr.slider.get();
    if (!s || !s->isInteractable() || !s->isActiveAndEnabled()) return;
    Rect r = RectTransform::frameOf(s->gameObject(), w_, h_).screenRect();
    if (r.empty()) return;
    bool across = r.width >= r.height;
    float t = across ? (ptr.position.x - r.x) / r.width : (ptr.position.y - r.y) / r.height;
    s->setNormalizedValue(std::clamp(t, 0.0f, 1.0f));
}

void PointerRouter::move(int id, Vec2 p) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return;
    Pointer& ptr = it->second;
    // Dragging the lines up brings the text's later lines into view.
    if (ptr.target == Target::Scroll && scroll_) scroll_(ptr.scrollText, p.y - ptr.position.y);
    // Updated only after the scroll, which needs the old position to work out how far the pointer
    // moved.
    ptr.position = p;
    if (ptr.target == Target::Slider) dragSlider(ptr);
    if (ptr.target == Target::Wheel) {
        Vec2 c;
        float radius = 0;
        if (wheelFrame(ptr, c, radius)) ptr.wheel->drag(id, p, c, radius);
    }
    // The pressed look goes when the pointer slides off and returns when it slides back, matching
    // what a release there would do.
    if (ptr.target == Target::Button)
        if (Button* b = ptr.button.get()) b->setHeld(UiLayout::buttonAt(world_, p, w_, h_) == b);
    if (id == kMousePointer) world_.input().setPointer(p, true);
}

void PointerRouter::up(int id, Vec2 p) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return;
    Pointer ptr = it->second;
    // The entry is removed before any handler runs, so code reached from a button press finds this
    // pointer already up. The work below uses the copy.
    pointers_.erase(it);
    ptr.position = p;
    switch (ptr.target) {
        case Target::Advert: {
            auto* ps = world_.findSystem<PlatformServices>();
            Rect close = advertCloseButton(static_cast<int>(w_), static_cast<int>(h_));
            if (ps && ps->card().shown) {
                if (close.contains(p))
                    ps->closeAdvert();
                else
                    ps->tapOnCard();
            }
            break;
        }
        case Target::Gui:
            if (guiButtonAt(world_, p)) world_.system<GuiSystem>().queuePressAt(p);
            break;
        case Target::Slider:
            dragSlider(ptr);
            break;
        case Target::Wheel:
            if (TouchWheel* w = ptr.wheel.get()) w->release(id);
            break;
        case Target::Hold:
            if (HoldButton* hb = ptr.hold.get()) hb->release(id);
            break;
        case Target::Button:
            if (Button* b = ptr.button.get()) {
                b->setHeld(false);
                // A press is a release over the same button the pointer came
                // down on; sliding off first cancels it, as players expect.
                if (UiLayout::buttonAt(world_, p, w_, h_) == b) world_.guarded(b, "button", [&] { b->press(); });
            }
            break;
        case Target::World:
        case Target::Scroll:
            break;
    }
    ended_.push_back({id, p});
    if (id == kMousePointer) world_.input().setPointer(p, false);
}

// Unlike up(), this presses no button and closes no advert. Refs that were not set for a pointer's
// target give null, so no switch on the target is needed.
void PointerRouter::releaseAll() {
    for (auto& [id, ptr] : pointers_) {
        if (Button* b = ptr.button.get()) b->setHeld(false);
        if (HoldButton* hb = ptr.hold.get()) hb->release(id);
        if (TouchWheel* w = ptr.wheel.get()) w->release(id);
        ended_.push_back({id, ptr.position});
    }
    pointers_.clear();
    // Keeps the last mouse position and only clears the pressed state.
    world_.input().setPointer(world_.input().pointer(), false);
}

// A pointer is Began in the first publish after it comes down and Held in later ones. Ended
// touches go in ahead of those still down, and the queue is emptied so each is told once.
void PointerRouter::publishTouches() {
    // The windowed frame and a script's finger step may both ask before the
    // same frame; the first one tells.
    if (publishedFrame_ == world_.frameCount()) return;
    publishedFrame_ = world_.frameCount();
    std::vector<Input::Touch> touches;
    for (auto& [id, p] : ended_) touches.push_back({id, p, Input::Touch::Phase::Ended});
    ended_.clear();
    for (auto& [id, ptr] : pointers_) {
        touches.push_back({id, ptr.position, ptr.began ? Input::Touch::Phase::Began : Input::Touch::Phase::Held});
        ptr.began = false;
    }
    world_.input().setTouches(std::move(touches));
}

}  // namespace hl
