#pragma once
#include <string>

namespace hl {

class Button;
class GameObject;
class World;

// Scenes built in code for the renderer's own checks and measurements,
// independent of the game's content: a small yard (ground, a few boxes, a
// lamp, a camera and a sun) with a menu panel over it, and a city block of
// many static boxes.
class FixtureScene {
public:
    // Ground, five boxes in a few shapes and colours, a glowing lamp, the sun
    // and the main camera looking at them.
    static void yard(World& world);
    // A canvas with a rounded panel, a title in Chinese and English, a
    // button labelled "开始 Start" that calls `onPress`, and a slider.
    static Button& menu(World& world);
    // `boxes` static buildings on a grid of streets, a ground plane and a
    // camera above a street, the way the play scene's city is drawn.
    static void city(World& world, int boxes);
};

}  // namespace hl
