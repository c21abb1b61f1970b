#pragma once
#include <vector>

#include "engine/math/Vec2.h"
#include "engine/ui/Rect.h"
#include "engine/ui/RectTransform.h"

namespace hl {

class Button;
class GameObject;
class HoldButton;
class Slider;
class World;

// The UI of a world as the screen shows it: every active object of every UI
// tree in draw order, with its rectangle and the alpha and flags of the
// canvas groups above it. The app draws the list front to back reversed;
// pointers are tested against it top-most first. Draw order: canvases by
// sortOrder, then in the order their roots joined the world; inside a tree a
// parent before its children, and a later sibling over an earlier one.
class UiLayout {
public:
    struct Node {
        GameObject* object = nullptr;
        UiFrame frame;
        Rect screenRect;
        float alpha = 1;           // product of the canvas groups' alphas
        bool interactable = true;  // no canvas group above says otherwise
        bool blocksRaycasts = true;
        int depth = 0;  // 0 for a root
    };

    static std::vector<Node> build(World& world, float screenWidth, float screenHeight);

    // The top-most object under the point that catches touches: one with a
    // live Button, HoldButton or Slider, or with a live image (or a text that
    // asks to) that can be seen. Null where the point hits no such object.
    static GameObject* targetAt(World& world, Vec2 point, float screenWidth, float screenHeight);
    // The control that a touch at the point reaches: the nearest one on the
    // top-most target or above it, and only when it is live and usable. A
    // panel over a button blocks the button, as players expect.
    static Button* buttonAt(World& world, Vec2 point, float screenWidth, float screenHeight);
    static HoldButton* holdButtonAt(World& world, Vec2 point, float screenWidth, float screenHeight);
    static Slider* sliderAt(World& world, Vec2 point, float screenWidth, float screenHeight);
};

}  // namespace hl
