#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/WorldSystem.h"
#include "engine/math/Vec2.h"
#include "engine/ui/Rect.h"

namespace hl {

class Button;
class HoldButton;
class Slider;
class TouchWheel;
class World;

// Where every pointer (the mouse, each finger) goes, the same for the
// windowed game and for a script's finger step. A pointer that comes down on
// the UI belongs to what it hit until it lifts: a button shows its pressed
// look while held and is pressed when the pointer lifts over it, a hold
// button is held by that pointer (so a pedal and a steering button can be
// held by two fingers at once), a steering wheel turns as the pointer sweeps
// round its centre and springs back when it lifts, a slider follows the
// pointer, an immediate-mode button is pressed on release over it. A pointer
// that comes down on a text too long for its rectangle drags it up and down.
// While an advert card is up it takes every pointer; only its close button
// does anything, and a tap elsewhere is said in the log. All pointers are
// also Input's touches, for the touch layer's gestures.
//
// Positions are in the world's screen pixels, origin at the bottom left.
class PointerRouter : public WorldSystem {
public:
    static constexpr int kMousePointer = 0;

    explicit PointerRouter(World& world) : world_(world) {}

    void setScreen(float width, float height);
    Vec2 screen() const { return {w_, h_}; }
    // The long texts a drag scrolls (the renderer's); none until set.
    void setScroller(std::function<uint64_t(Vec2)> textAt, std::function<void(uint64_t, float)> scroll);

    void down(int id, Vec2 p);
    void move(int id, Vec2 p);
    void up(int id, Vec2 p);
    // Lets go of every pointer (focus lost): nothing may stay pressed when
    // no release will come.
    void releaseAll();
    // Input's touches for the coming frame: the pointers down and those
    // lifted since the last call. Once a frame at most.
    void publishTouches();

    size_t pointersDown() const { return pointers_.size(); }
    bool isDown(int id) const { return pointers_.count(id) > 0; }
    // Where a pointer that is down is; the origin for one that is not.
    Vec2 positionOf(int id) const {
        auto it = pointers_.find(id);
        return it == pointers_.end() ? Vec2{} : it->second.position;
    }

    // Whether a control or a GUI button is under a point: what a tap there
    // would press rather than the world.
    bool widgetAt(Vec2 p) const;

    // Where the advert card's close button sits on a screen of that size.
    static Rect advertCloseButton(int width, int height);

private:
    enum class Target { World, Button, Hold, Slider, Wheel, Gui, Advert, Scroll };
    struct Pointer {
        Vec2 position;
        Target target = Target::World;
        Ref<Button> button;
        Ref<HoldButton> hold;
        Ref<Slider> slider;
        Ref<TouchWheel> wheel;
        uint64_t scrollText = 0;
        bool began = true;
    };

    void dragSlider(Pointer& ptr);
    bool wheelFrame(const Pointer& ptr, Vec2& centre, float& radius) const;

    World& world_;
    float w_ = 1280, h_ = 720;
    std::function<uint64_t(Vec2)> textAt_;
    std::function<void(uint64_t, float)> scroll_;
    std::map<int, Pointer> pointers_;
    std::vector<std::pair<int, Vec2>> ended_;  // lifted since the last publish
    unsigned long long publishedFrame_ = ~0ull;
};

}  // namespace hl
