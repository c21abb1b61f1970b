/*
 * Builds the frame's UI as ImGui draw commands, back to front: the laid-out tree with its
 * minimaps, then immediate-mode buttons, then the platform overlays. prepare() comes first, so
 * that the strings of the scene are requested from the font atlas before draw() measures and
 * places them. UI rectangles have their origin at the bottom left and ImGui's at the top left, so
 * each drawing step flips y with the screen height. Along the way draw() refills two records for
 * others to query: cover_ with flat panels and their opacity, and scroller_ with texts too long
 * for their boxes.
 */
#include "app/render/UiRenderer.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "app/render/FontAtlas.h"
#include "app/render/MinimapRoute.h"
#include "app/render/TextWrap.h"
#include "app/runner/PointerRouter.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/GuiSystem.h"
#include "engine/ui/HoldButton.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TouchWheel.h"
#include "engine/ui/UiLayout.h"
#include "services/MiniMapComponent.h"
#include "services/MiniMapRegistry.h"
#include "services/PlatformServices.h"

namespace hl {
namespace {

// Packs a colour for ImGui, with `alpha` multiplied into the colour's own. Channels are clamped
// first, so tints above 1 saturate instead of spilling into the next byte; 0.5 becomes 128.
ImU32 rgba(Color c, float alpha = 1) {
    auto b = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return IM_COL32(b(c.r), b(c.g), b(c.b), b(c.a * alpha));
}

// Alpha is left alone, so a darkened rim is as transparent as its face.
Color scaled(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// A steady placeholder colour per sprite name, so two pictures never look
// alike and the same picture looks the same on every screen.
Color spriteTint(const std::string& name) {
    // The hash depends on nothing but the bytes of the name, so the colour is the same from run to
    // run.
    uint32_t h = 2166136261u;
    for (unsigned char ch : name) h = (h ^ ch) * 16777619u;
    // The hue runs over [0, 6), one unit per sector of the colour wheel. For h % 360 = 90 it is
    // 1.5: c = 0.315, x = 0.1575 and m = 0.585, which gives about (0.74, 0.90, 0.59).
    float hue = static_cast<float>(h % 360) / 60.0f;
    float s = 0.35f, v = 0.9f;
    float c = v * s, x = c * (1 - std::fabs(std::fmod(hue, 2.0f) - 1)), m = v - c;
    float r = 0, g = 0, b = 0;
    switch (static_cast<int>(hue)) {
        case 0:
            r = c, g = x;
            break;
        case 1:
            r = x, g = c;
            break;
        case 2:
            g = c, b = x;
            break;
        case 3:
            g = x, b = c;
            break;
        case 4:
            r = x, b = c;
            break;
        default:
            r = c, b = x;
            break;
    }
    return {r + m, g + m, b + m, 1};
}

// The first component of that type that is active and enabled, or null. Switched-off components
// thus have no say in how an object looks.
template <class T>
T* liveComponent(const GameObject& o) {
    for (T* c : o.getComponents<T>())
        if (c->isActiveAndEnabled()) return c;
    return nullptr;
}

}  // namespace

// Darkens the colour and keeps its alpha: 0.92 becomes about 0.66.
Color UiRenderer::pressedLook(Color c) { return scaled(c, 0.72f); }

// Takes the weighted brightness and squeezes it into 0.25..0.85, so black turns dark grey and
// white light grey, then fades the alpha to 60%.
Color UiRenderer::disabledLook(Color c) {
    float grey = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
    float g = grey * 0.6f + 0.25f;
    return {g, g, g, c.a * 0.6f};
}

// Asks the pointer router for the rectangle, so the button is drawn exactly where presses on it
// are looked for.
Rect UiRenderer::advertCloseButton(int width, int height) { return PointerRouter::advertCloseButton(width, height); }

// The object whose place in the UI order the map takes: the assigned panel first, then the map's
// own object. Null when neither has a RectTransform, and draw() then treats the map as a lone one.
const GameObject* UiRenderer::minimapPanel(const MiniMapComponent& map) {
    for (const GameObject* o : {map.mapTransform.get(), &map.gameObject()})
        if (o && o->getComponent<RectTransform>()) return o;
    return nullptr;
}

Rect UiRenderer::minimapRect(World& world, const MiniMapComponent& map, int width, int height) {
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    if (map.fullScreen) {
        // The margin is 4% of the shorter side: a 1000 x 500 screen gives 20 pixels all round, so
        // a map of 960 x 460.
        float m = std::min(w, h) * 0.04f;
        return {m, m, w - 2 * m, h - 2 * m};
    }
    (void)world;
    // The map is drawn in the panel the scene gives it (mapTransform), or in
    // its own rectangle when it sits in a UI tree itself.
    for (const GameObject* o : {map.mapTransform.get(), &map.gameObject()}) {
        if (!o || !o->getComponent<RectTransform>()) continue;
        Rect r = RectTransform::frameOf(*o, w, h).screenRect();
        // An empty panel does not end the search: the next candidate is tried, and after that the
        // corner below.
        if (!r.empty()) return r;
    }
    // The top right corner, as y grows upwards here. At 1000 x 500 the side is 140 and the margin
    // 15, so the map starts at (845, 345).
    float side = h * 0.28f, m = h * 0.03f;
    return {w - m - side, h - m - side, side, side};
}

// Collects the strings that may be shown and then lets the atlas rebuild. The whole world is
// searched once per scene; later calls look at the laid-out texts and button labels, which can
// change at any time.
void UiRenderer::prepare(World& world, int width, int height) {
    if (world.sceneSerial() != scannedScene_) {
        scannedScene_ = world.sceneSerial();
        for (Text* t : world.findAll<Text>(true)) fonts_.want(t->text);
        for (MiniMapComponent* m : world.findAll<MiniMapComponent>(true))
            for (const MiniMapLabel& l : m->labels) fonts_.want(l.text);
    }
    for (const UiLayout::Node& n : UiLayout::build(world, static_cast<float>(width), static_cast<float>(height)))
        for (Text* t : n.object->getComponents<Text>())
            if (t->isActiveAndEnabled()) fonts_.want(t->text);
    if (auto* gui = world.findSystem<GuiSystem>())
        for (const auto& b : gui->buttons()) fonts_.want(b.label);
    // Comes after all requests, so that one rebuild can serve the lot.
    fonts_.rebuildIfNeeded();
}

// Wraps a text to its rectangle and draws it line by line, one font size apart. `alignment` counts
// row by row over three columns, so 5 is row 1, column 2: middle right. A non-zero scrollId lets a
// text that is too tall be scrolled; with 0 it is just cut. No font, an empty text or a size of
// half a pixel or less draws nothing.
void UiRenderer::drawText(ImDrawList& list, const Rect& r, const std::string& text, float sizePx, Color c,
                          int alignment, uint64_t scrollId) {
    ImFont* font = fonts_.font();
    if (!font || text.empty() || !(sizePx > 0.5f)) return;
    // A box narrower than the font size still wraps at one font size.
    const float wrap = std::max(r.width, sizePx);
    const float scale = sizePx / font->FontSize;
    auto advance = [&](uint32_t cp) {
        // Where ImWchar has 16 bits, the cast would turn a code point above 0xFFFF into a
        // different character, so those are measured with the fallback advance.
        return (cp <= 0xFFFF ? font->GetCharAdvance(static_cast<ImWchar>(cp)) : font->FallbackAdvanceX) * scale;
    };
    std::vector<TextWrap::Line> lines = TextWrap::wrap(text, wrap, advance);
    int row = alignment / 3;
    const int col = alignment % 3;
    const float top = static_cast<float>(height_) - r.yMax();
    const float total = sizePx * static_cast<float>(lines.size());
    // Lines that do not fit start at the top, whatever the alignment says,
    // so the player reads the beginning and scrolls for the rest.
    const bool overflows = lines.size() > 1 && total > r.height + 0.5f;
    float scrolled = 0;
    if (overflows) {
        row = 0;
        // Three lines of 20 pixels in a box 50 high reach 10 pixels past it. place() notes that as
        // the scroll range and returns the offset kept from earlier frames, clamped to it.
        if (scrollId) scrolled = scroller_.place(scrollId, r, total - r.height);
    }
    // Never beyond the rectangle: a single line in a tight box keeps its
    // descenders, a long text is cut at the box's edges.
    const float slack = overflows ? 0.0f : std::max(0.0f, (sizePx - r.height) * 0.5f) + 0.25f * sizePx;
    // Sideways the lines already fit; the slack only spares a glyph's
    // overhang past its advance (the last "l" of a caption that just fits).
    const float side = 0.15f * sizePx;
    // One line of 20 pixels in a box 16 high gets a slack of 2 + 5 = 7 above and below. The final
    // `true` intersects this with the clip already in force, so labels stay inside a minimap.
    list.PushClipRect(ImVec2(r.x - side, top - slack), ImVec2(r.xMax() + side, top + r.height + slack), true);
    // When a single line is taller than its box the centred start lies above the top, so it sticks
    // out evenly on both sides.
    float y = row == 0 ? top : row == 1 ? top + (r.height - total) * 0.5f : top + r.height - total;
    y -= scrolled;
    for (const TextWrap::Line& l : lines) {
        // Lines wholly outside the visible band are skipped, but y still advances for them, so the
        // rest keep their places.
        if (y + sizePx >= top - slack && y <= top + r.height + slack) {
            float x = col == 0 ? r.x : col == 1 ? r.x + (r.width - l.width) * 0.5f : r.xMax() - l.width;
            // Positions are rounded to whole pixels, which keeps the glyphs sharp. The line is
            // passed as a byte range, so nothing is copied.
            list.AddText(font, sizePx, ImVec2(std::round(x), std::round(y)), rgba(c), text.data() + l.begin,
                         text.data() + l.end);
        }
        y += sizePx;
    }
    list.PopClipRect();
}

void UiRenderer::draw(World& world, ImDrawList& list, int width, int height) {
    // drawText() flips y with this, so it must be set before any text is drawn.
    height_ = height;
    // Both records describe a single frame and are emptied before the first panel or text is
    // added.
    cover_.clear();
    scroller_.beginFrame(world.sceneSerial());
    const float H = static_cast<float>(height);
    // The corners ImGui wants. With H = 600, a rectangle at y = 100 and 50 high runs from 450 down
    // to 500.
    auto tl = [&](const Rect& r) { return ImVec2(r.x, H - r.yMax()); };
    auto br = [&](const Rect& r) { return ImVec2(r.xMax(), H - r.y); };

    // A minimap is drawn where its panel stands in the UI order, so the
    // pages, prompts and fades after it cover it as they cover any panel;
    // a hidden panel hides its map. Only a map with no place in a UI tree
    // is drawn over the laid-out UI.
    std::vector<std::pair<const GameObject*, const MiniMapComponent*>> placedMaps;
    std::vector<const MiniMapComponent*> loneMaps;
    // Stands in for the list when the world has no minimap registry.
    static const std::vector<MiniMapComponent*> kNoMaps;
    const auto* registry = world.findSystem<MiniMapRegistry>();
    for (MiniMapComponent* map : registry ? registry->maps() : kNoMaps) {
        if (const GameObject* at = minimapPanel(*map))
            placedMaps.emplace_back(at, map);
        else
            loneMaps.push_back(map);
    }

    for (const UiLayout::Node& n : UiLayout::build(world, static_cast<float>(width), H)) {
        if (!(n.alpha > 0) || n.screenRect.empty()) continue;
        const GameObject& o = *n.object;
        const Rect& r = n.screenRect;
        // The vertical scale of the node's layout space. It turns font sizes, corner radii and
        // line widths from layout units into screen pixels.
        const float unit = n.frame.space.sy;
        // Small boxes get smaller corners: at unit 1, a 200 x 30 box has min(8, 6.6) = 6.6.
        const float radius = std::min(8.0f * unit, 0.22f * std::min(r.width, r.height));
        Button* button = liveComponent<Button>(o);
        HoldButton* hold = liveComponent<HoldButton>(o);
        Slider* slider = liveComponent<Slider>(o);
        // A slider whose own `interactable` flag is off is not greyed. It serves as a plain bar
        // and is drawn without a knob below.
        const bool disabled = (button && !button->isInteractable()) || (hold && !hold->isInteractable()) ||
                              (slider && !slider->isInteractable() && slider->interactable);
        const bool pressed = (button && button->look() == Button::Look::Pressed) || (hold && hold->pressed());
        // Disabled wins over pressed, so a control switched off while held down does not look
        // pressed.
        auto look = [&](Color c) { return disabled ? disabledLook(c) : pressed ? pressedLook(c) : c; };

        Image* image = liveComponent<Image>(o);
        if (image) {
            // A button may swap in another sprite for its current state.
            const Sprite& sprite = button ? button->spriteFor(image->sprite) : image->sprite;
            Color c = look(image->color);
            // False means there is no drawing for this sprite, and the flat placeholder below
            // takes over. Drawn pictures are not added to cover_, which counts flat fills and
            // would rather take too much of the world as seen than too little.
            if (!sprite.empty() && sprites_.draw(list, sprite, tl(r), br(r),
                                                 {{c.r, c.g, c.b, c.a * n.alpha}, disabled, radius, fonts_.font()})) {
                // drawn from its picture
            } else if (c.a * n.alpha > 0) {
                // A sprite with no drawing gets a steady colour of its own and a
                // rim, so the placeholder still reads as a picture.
                if (!sprite.empty()) {
                    // Starts again from the image's own colour, not from `c`, so that the disabled
                    // or pressed look is applied once.
                    Color t = spriteTint(sprite);
                    c = look({image->color.r * t.r, image->color.g * t.g, image->color.b * t.b, image->color.a});
                }
                list.AddRectFilled(tl(r), br(r), rgba(c, n.alpha), radius);
                // Must have the same opacity and radius as the fill above, or the share of the
                // world seen through it comes out wrong.
                cover_.add(r, c.a * n.alpha, radius);
                if (!sprite.empty())
                    list.AddRect(tl(r), br(r), rgba(scaled(c, 0.7f), n.alpha), radius, 0, std::max(1.0f, unit));
            }
        } else if (button || hold) {
            // A control without a picture still has to be seen to be pressed.
            Color face = look({0.92f, 0.92f, 0.92f, 1});
            list.AddRectFilled(tl(r), br(r), rgba(face, n.alpha), radius);
            list.AddRect(tl(r), br(r), rgba(scaled(face, 0.6f), n.alpha), radius, 0, std::max(1.0f, unit));
            cover_.add(r, face.a * n.alpha, radius);
        }

        TouchWheel* wheel = liveComponent<TouchWheel>(o);
        if (wheel) {
            // A wheel seen from the driver's seat: rim, hub and three spokes,
            // with a mark at the top that shows how far it is turned.
            const float rad = 0.5f * std::min(r.width, r.height);
            const ImVec2 c(r.center().x, H - r.center().y);
            const float rim = std::max(2.0f, rad * 0.16f);
            const float turn = wheel->angle() * 3.14159265f / 180.0f;  // clockwise on screen
            // A point `deg` degrees clockwise from the wheel's top, turned along with it. With no
            // turn, at(90, d) is d pixels to the right of the centre.
            auto at = [&](float deg, float dist) {
                const float a = deg * 3.14159265f / 180.0f + turn;
                return ImVec2(c.x + std::sin(a) * dist, c.y - std::cos(a) * dist);
            };
            const Color ink = look(wheel->held() ? Color{0.30f, 0.34f, 0.40f, 0.95f}
                                                 : Color{0.18f, 0.20f, 0.24f, 0.9f});
            // A stroke is centred on its radius, so half the rim is taken off to end it at `rad`:
            // for 100 the rim is 16 wide and spans 84 to 100.
            list.AddCircle(c, rad - rim * 0.5f, rgba(ink, n.alpha), 48, rim);
            for (float deg : {90.0f, 180.0f, 270.0f})
                list.AddLine(c, at(deg, rad - rim), rgba(ink, n.alpha), rim * 0.8f);
            list.AddCircleFilled(c, rad * 0.24f, rgba(ink, n.alpha), 24);
            list.AddCircle(c, rad * 0.24f, rgba(look({0.75f, 0.78f, 0.82f, 1}), n.alpha), 24, std::max(1.0f, unit));
            list.AddLine(at(0, rad - rim * 1.05f), at(0, rad), rgba(look({1.0f, 0.83f, 0.30f, 1}), n.alpha),
                         rim * 1.1f);
        } else if (slider) {
            // The longer side decides the direction. An upright slider fills from the bottom,
            // since y grows upwards in `track`.
            const bool across = r.width >= r.height;
            const float t = std::clamp(slider->normalizedValue(), 0.0f, 1.0f);
            const float thick = across ? r.height : r.width;
            // A bar 20 thick at unit 1 has an inset of 4, so 200 x 20 leaves a track of 192 x 12,
            // and a value of 0.25 fills 48 pixels of it.
            const float inset = std::min(thick * 0.25f, 4 * unit);
            Rect track{r.x + inset, r.y + inset, r.width - 2 * inset, r.height - 2 * inset};
            if (!image) list.AddRectFilled(tl(r), br(r), rgba(look({0.15f, 0.16f, 0.18f, 0.75f}), n.alpha), radius);
            Rect fill = across ? Rect{track.x, track.y, track.width * t, track.height}
                               : Rect{track.x, track.y, track.width, track.height * t};
            // Nothing is filled at value 0. Near it, the corner radius shrinks with the short fill
            // so the corners never overlap.
            if (!fill.empty())
                list.AddRectFilled(tl(fill), br(fill), rgba(look({0.36f, 0.78f, 0.36f, 1}), n.alpha),
                                   std::min(radius, 0.5f * std::min(fill.width, fill.height)));
            if (slider->interactable) {
                Vec2 c = across ? Vec2{track.x + track.width * t, r.center().y}
                                : Vec2{r.center().x, track.y + track.height * t};
                list.AddCircleFilled(ImVec2(c.x, H - c.y), thick * 0.55f,
                                     rgba(look({0.97f, 0.97f, 0.97f, 1}), n.alpha));
                list.AddCircle(ImVec2(c.x, H - c.y), thick * 0.55f, rgba(look({0.3f, 0.3f, 0.3f, 1}), n.alpha), 0,
                               std::max(1.0f, unit));
            }
        }

        // Drawn after the object's own picture or control, so that a caption on the same object
        // lies on top. The instance id is what the scroller remembers the offset by.
        for (Text* text : o.getComponents<Text>()) {
            if (!text->isActiveAndEnabled()) continue;
            Color c = text->color;
            // Disabled text fades but keeps its hue, unlike the faces, which turn grey.
            if (disabled) c.a *= 0.6f;
            c.a *= n.alpha;
            drawText(list, r, text->text, static_cast<float>(text->fontSize) * unit, c,
                     static_cast<int>(text->alignment), text->instanceId());
        }

        // The map goes on top of its panel's own picture and text, and below the nodes that
        // follow.
        for (const auto& [at, map] : placedMaps)
            if (at == &o) drawMinimap(world, list, *map, width, height);
    }
    for (const MiniMapComponent* map : loneMaps) drawMinimap(world, list, *map, width, height);

    // The immediate-mode pass draws over the laid-out UI.
    if (auto* gui = world.findSystem<GuiSystem>()) {
        for (const auto& b : gui->buttons()) {
            if (b.rect.empty()) continue;
            Color face{0.93f, 0.93f, 0.93f, 0.95f};
            if (!b.enabled)
                face = disabledLook(face);
            else if (b.pressed)
                face = pressedLook(face);
            float rad = std::min(6.0f, 0.25f * std::min(b.rect.width, b.rect.height));
            list.AddRectFilled(tl(b.rect), br(b.rect), rgba(face), rad);
            list.AddRect(tl(b.rect), br(b.rect), rgba({0.35f, 0.35f, 0.35f, face.a}), rad);
            Color ink = b.enabled ? Color{0.08f, 0.08f, 0.08f, 1} : Color{0.35f, 0.35f, 0.35f, 1};
            // Half the button's height, kept within 10 to 30 pixels: a button 40 high gets a label
            // of 20. Without a scroll id, a label that is too long is cut.
            drawText(list, b.rect, b.label, std::clamp(b.rect.height * 0.5f, 10.0f, 30.0f), ink,
                     static_cast<int>(TextAlignment::Center));
        }
    }

    // Last, so that the loading panel and the advert card lie over all the rest.
    drawServices(world, list, width, height);
}

// Draws one map from its draw model, in layers: background, ground, areas, roads, town names,
// route, markers and finally the target arrow. Everything between the clip's push and pop is cut
// at the frame's rectangle.
void UiRenderer::drawMinimap(World& world, ImDrawList& list, const MiniMapComponent& map, int width, int height) {
    MiniMapDraw d = map.drawModel();
    if (!d.visible) return;
    const float H = static_cast<float>(height);
    Rect r = minimapRect(world, map, width, height);
    // The half sizes are divisors below, so zero, negative and NaN values end the drawing here.
    if (r.empty() || !(d.view.halfSize.x > 0) || !(d.view.halfSize.y > 0)) return;
    ImVec2 a(r.x, H - r.yMax()), b(r.xMax(), H - r.y);
    const float radius = std::min(r.width, r.height) * 0.06f;
    // Full screen covers the HUD, so it is opaque; the small map lets the
    // world show through a little.
    list.AddRectFilled(a, b, rgba({0.16f, 0.22f, 0.17f, d.fullScreen ? 1.0f : 0.88f}), radius);
    // The full-screen map counts as opaque, so UiCover can report the pixels under it as hidden.
    // The small one at 0.88 just lowers the share of the world seen.
    cover_.add(r, d.fullScreen ? 1.0f : 0.88f, radius);
    list.PushClipRect(a, b, true);
    // Pixels per unit of ground: the view is twice its half size across, so 200 pixels over a half
    // size of 100 give a scale of 1.
    float kx = r.width / (2 * d.view.halfSize.x), kz = r.height / (2 * d.view.halfSize.y);
    // The full-screen map keeps the ground's proportions (a square world on a
    // wide screen is not stretched), centred in the frame.
    if (d.fullScreen) kx = kz = std::min(kx, kz);
    const float cx = r.x + r.width * 0.5f, cy = r.y + r.height * 0.5f;
    auto toScreen = [&](Vec2 p) {
        float u = (p.x - d.view.centre.x) * kx;
        float v = (p.y - d.view.centre.y) * kz;
        return ImVec2(cx + u, H - (cy + v));
    };
    if (d.hasMapArea) {
        // The ground's low corner is at the bottom of the screen, where ImGui's y is larger. That
        // is why the y values of `lo` and `hi` trade places in the call below.
        ImVec2 lo = toScreen(d.mapArea.centre - d.mapArea.halfSize);
        ImVec2 hi = toScreen(d.mapArea.centre + d.mapArea.halfSize);
        list.AddRectFilled(ImVec2(lo.x, hi.y), ImVec2(hi.x, lo.y), rgba({0.22f, 0.30f, 0.22f, 0.9f}));
    }
    for (const MiniMapArea& area : d.areas) {
        std::vector<ImVec2> pts;
        for (Vec2 p : area.points) pts.push_back(toScreen(p));
        // ImGui fills convex outlines here, so an area's points must form one. Fewer than three
        // points draw nothing.
        list.AddConvexPolyFilled(pts.data(), static_cast<int>(pts.size()), rgba(area.colour));
    }
    for (const MiniMapRoad& road : d.roads) {
        std::vector<ImVec2> pts;
        for (Vec2 p : road.points) pts.push_back(toScreen(p));
        // A road needs two points to be a line. Its width follows the map's scale but stays at
        // least 1.5 pixels, so it does not vanish when zoomed out.
        if (pts.size() >= 2)
            list.AddPolyline(pts.data(), static_cast<int>(pts.size()), rgba({0.78f, 0.78f, 0.74f, 1}), 0,
                             std::max(1.5f, road.width * kx));
    }
    const float unit = std::min(r.width, r.height) / 100.0f;
    // Town names: on the full map over the town, on the small one only
    // while the town is in view.
    for (const MiniMapLabel& l : d.labels) {
        const float size = std::clamp(unit * (d.fullScreen ? 4.0f : 9.0f), 10.0f, 34.0f);
        ImVec2 c = toScreen(l.position);
        // `c` is already in ImGui's y-down space while drawText() expects y up, so it is flipped
        // back here. The box is 12 sizes wide, centred on the town.
        const Rect box{c.x - size * 6, H - c.y - size * 0.6f, size * 12, size * 1.2f};
        // The shadow goes first, 1.5 pixels right and down (lower y in this space), and the white
        // name over it.
        drawText(list, Rect{box.x + 1.5f, box.y - 1.5f, box.width, box.height}, l.text, size, {0, 0, 0, 0.75f},
                 static_cast<int>(TextAlignment::Center));
        drawText(list, box, l.text, size, {1, 1, 1, 0.95f}, static_cast<int>(TextAlignment::Center));
    }
    // After the names and before the markers, so the route may cross a name but never hides a
    // marker.
    drawMinimapRoute(list, d.route, toScreen, unit, kx);
    for (const MiniMapMarker& m : d.markers) {
        ImVec2 p = toScreen(m.position);
        // The radius: a marker of size 1 on a map 200 pixels across has unit 2 and a radius of 6.
        // Sizes below 0.2 are raised to that.
        const float s = std::max(0.2f, m.size) * 3.0f * unit;
        // Markers off the shown area sit on its edge, pointing the way.
        p.x = std::clamp(p.x, a.x + s, b.x - s);
        p.y = std::clamp(p.y, a.y + s, b.y - s);
        list.AddCircleFilled(p, s, rgba(m.colour));
        list.AddCircle(p, s, rgba({0.05f, 0.05f, 0.05f, m.inView ? 0.9f : 0.5f}), 0, std::max(1.0f, unit * 0.6f));
    }
    if (d.hasTarget) {
        ImVec2 c = toScreen(d.targetPosition);
        float h = d.targetHeading * 0.017453292f, s = 5.0f * unit;
        // Heading is clockwise from +z, and +z is up on the map.
        auto pt = [&](float fwd, float side) {
            float x = std::sin(h) * fwd + std::cos(h) * side;
            float y = std::cos(h) * fwd - std::sin(h) * side;
            return ImVec2(c.x + x, c.y - y);
        };
        list.AddTriangleFilled(pt(s, 0), pt(-s * 0.7f, s * 0.65f), pt(-s * 0.7f, -s * 0.65f),
                               rgba({0.98f, 0.85f, 0.20f, 1}));
        list.AddTriangle(pt(s, 0), pt(-s * 0.7f, s * 0.65f), pt(-s * 0.7f, -s * 0.65f), rgba({0.1f, 0.1f, 0.1f, 1}),
                         std::max(1.0f, unit * 0.5f));
    }
    list.PopClipRect();
    // After the pop, because the clip would cut off the outer half of the border's stroke.
    list.AddRect(a, b, rgba({0.95f, 0.95f, 0.95f, 0.9f}), radius, 0, std::max(1.5f, unit * 0.8f));
}

// Draws the overlays of the platform services: the log, the loading panel and the advert card, in
// that order, so the card covers the other two. A world without these services gets none.
void UiRenderer::drawServices(World& world, ImDrawList& list, int width, int height) {
    auto* ps = world.findSystem<PlatformServices>();
    if (!ps) return;
    const float W = static_cast<float>(width), H = static_cast<float>(height);
    // One hundredth of the shorter side, so the overlays keep their proportions in portrait and
    // landscape.
    const float u = std::min(W, H) / 100.0f;
    if (ps->logCanvasOn() && !ps->logLines().empty()) {
        float size = std::max(10.0f, 2.6f * u);
        // The newest 12 lines at most: with 30 logged, the loop below runs from 18 to 29.
        size_t n = std::min<size_t>(ps->logLines().size(), 12);
        Rect box{u, H - u - size * static_cast<float>(n) - u, W * 0.6f, size * static_cast<float>(n) + u};
        list.AddRectFilled(ImVec2(box.x, H - box.yMax()), ImVec2(box.xMax(), H - box.y), rgba({0, 0, 0, 0.6f}));
        float y = H - box.yMax() + u * 0.5f;
        for (size_t i = ps->logLines().size() - n; i < ps->logLines().size(); ++i) {
            list.AddText(fonts_.font(), size, ImVec2(box.x + u, y), rgba({0.9f, 0.95f, 0.9f, 1}),
                         ps->logLines()[i].c_str());
            y += size;
        }
    }
    if (ps->loadingPanelShown()) {
        list.AddRectFilled(ImVec2(0, 0), ImVec2(W, H), rgba({0, 0, 0, 0.45f}));
        // The shade covers the whole screen, so at least 45% of the world's light is counted as
        // blocked while loading.
        cover_.add({0, 0, W, H}, 0.45f);
        Rect box{W * 0.5f - 18 * u, H * 0.5f - 6 * u, 36 * u, 12 * u};
        list.AddRectFilled(ImVec2(box.x, H - box.yMax()), ImVec2(box.xMax(), H - box.y),
                           rgba({0.12f, 0.12f, 0.14f, 0.95f}), 2 * u);
        drawText(list, box, "Loading...", 5 * u, {1, 1, 1, 1}, static_cast<int>(TextAlignment::Center));
    }
    const AdvertCard& card = ps->card();
    if (card.shown) {
        list.AddRectFilled(ImVec2(0, 0), ImVec2(W, H), rgba({0.02f, 0.03f, 0.05f, 0.92f}));
        // At 0.92 no more than 8% of the world is counted as seen. That is below UiCover's opaque
        // limit, so no pixels are reported as hidden.
        cover_.add({0, 0, W, H}, 0.92f);
        Rect box{W * 0.15f, H * 0.15f, W * 0.7f, H * 0.7f};
        list.AddRectFilled(ImVec2(box.x, H - box.yMax()), ImVec2(box.xMax(), H - box.y), rgba({0.95f, 0.62f, 0.16f, 1}),
                           3 * u);
        Rect title{box.x, box.y + box.height * 0.45f, box.width, box.height * 0.4f};
        drawText(list, title, "HAULAGE", 12 * u, {0.1f, 0.08f, 0.05f, 1}, static_cast<int>(TextAlignment::Center));
        Rect line{box.x, box.y + box.height * 0.15f, box.width, box.height * 0.3f};
        std::string what = card.rewarded ? "Watch to the end for your reward" : "Drive more, earn more";
        drawText(list, line, what, 5 * u, {0.15f, 0.1f, 0.05f, 1}, static_cast<int>(TextAlignment::Center));
        // Rounded up, so 4.2 seconds show as 5 and 0 appears just when the time has run out.
        // Negative times show as 0 too.
        int left = static_cast<int>(std::ceil(std::max(0.0f, card.secondsLeft)));
        Rect count{box.x, box.y, box.width, box.height * 0.15f};
        drawText(list, count, std::to_string(left), 4 * u, {0.15f, 0.1f, 0.05f, 1},
                 static_cast<int>(TextAlignment::Center));
        Rect close = advertCloseButton(width, height);
        ImVec2 c(close.center().x, H - close.center().y);
        list.AddCircleFilled(c, close.width * 0.5f, rgba({0.95f, 0.95f, 0.95f, 1}));
        // Half the extent of the cross. Its arms reach about 0.31 of the button's width from the
        // centre, well inside the circle's 0.5.
        float k = close.width * 0.22f;
        list.AddLine(ImVec2(c.x - k, c.y - k), ImVec2(c.x + k, c.y + k), rgba({0.1f, 0.1f, 0.1f, 1}), 0.6f * u);
        list.AddLine(ImVec2(c.x - k, c.y + k), ImVec2(c.x + k, c.y - k), rgba({0.1f, 0.1f, 0.1f, 1}), 0.6f * u);
    }
}

}  // namespace hl
