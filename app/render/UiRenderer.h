#pragma once
#include <cstdint>
#include <string>

#include "app/render/SpriteArt.h"
#include "app/render/TextScroller.h"
#include "app/render/UiCover.h"
#include "engine/math/Color.h"
#include "engine/ui/Rect.h"

struct ImDrawList;
struct ImFont;

namespace hl {

class FontAtlas;
class GameObject;
class MiniMapComponent;
class World;
struct UiFrame;

// Draws the UI model of a world through Dear ImGui's draw lists, in the
// layout's order: images (a sprite from its drawing in SpriteArt, tinted by
// the image's colour; a name with no drawing as a rounded placeholder of a
// steady colour), texts in the CJK font, buttons
// with their pressed and disabled looks, sliders, hold buttons and the
// minimaps in their map panels, then the immediate-mode GUI pass's buttons
// and the service layer's advert card, loading panel and log canvas on top.
//
// Rectangles come in screen pixels with the origin at the bottom left; the
// draw lists want it at the top left, so y flips here and nowhere else.
class UiRenderer {
public:
    explicit UiRenderer(FontAtlas& fonts) : fonts_(fonts) {}

    // Before the ImGui frame: tells the font atlas every character the
    // screen is about to show (and, after a scene load, every text of the
    // scene, shown or not, so opening a page does not rebuild the atlas).
    void prepare(World& world, int width, int height);
    // Inside the ImGui frame.
    void draw(World& world, ImDrawList& list, int width, int height);

    // Where the advert card's close button sits on a screen of that size
    // (screen pixels, origin bottom left); the input router presses it there.
    static Rect advertCloseButton(int width, int height);
    // Where a minimap is drawn: the rectangle of its map panel
    // (mapTransform), else its own object's when that is part of a UI tree,
    // else the top-right corner; full-screen fills the screen.
    static Rect minimapRect(World& world, const MiniMapComponent& map, int width, int height);
    // The UI object whose place in the draw order the map takes (its map
    // panel, else its own object when that is part of a UI tree), or null.
    static const GameObject* minimapPanel(const MiniMapComponent& map);

    // The pressed look darkens, the disabled look greys and fades.
    static Color pressedLook(Color c);
    static Color disabledLook(Color c);

    // Where the texts too long for their rectangles are and how far each is
    // scrolled; the input router scrolls them.
    TextScroller& scroller() { return scroller_; }
    // The flat panels the last draw() laid over the world.
    const UiCover& cover() const { return cover_; }

private:
    // Wrapped to the rectangle's width and kept inside it; a text with a
    // scroll id scrolls when its lines do not fit.
    void drawText(ImDrawList& list, const Rect& r, const std::string& text, float sizePx, Color c, int alignment,
                  uint64_t scrollId = 0);
    void drawMinimap(World& world, ImDrawList& list, const MiniMapComponent& map, int width, int height);
    void drawServices(World& world, ImDrawList& list, int width, int height);

    FontAtlas& fonts_;
    TextScroller scroller_;
    UiCover cover_;
    SpriteArt sprites_;
    uint64_t scannedScene_ = 0;
    int height_ = 0;
};

}  // namespace hl
