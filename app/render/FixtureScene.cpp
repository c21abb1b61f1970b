/*
 * Fills the World it is given with objects whose places, sizes and colours are constants or
 * arithmetic on loop indices, so the same call lays out the same scene each time. The yard and the
 * city make every mesh through shape() and finish with sunAndCamera(); the menu places its pieces
 * with rect() and adds no light or camera, so it can lie over either of them. Nothing is cleared
 * first: yard and city in one world would leave it with two suns and two main cameras.
 */
#include "app/render/FixtureScene.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace hl {
namespace {

// Returns the renderer so that a caller can go on to set what the parameters leave out, such as
// emission, or reach the object behind it. Positions are centres: a box 4 high stands on the
// ground at y = 2.
MeshRenderer& shape(World& w, const std::string& name, PrimitiveShape s, Vec3 pos, Vec3 scale, Color c,
                    bool isStatic = true) {
    GameObject& o = w.createObject(name);
    o.transform().setPosition(pos);
    o.transform().setLocalScale(scale);
    auto& r = o.addComponent<MeshRenderer>();
    r.shape = s;
    r.color = c;
    r.isStatic = isStatic;
    return r;
}

void sunAndCamera(World& w, Vec3 eye, Vec3 target, float fov) {
    GameObject& sun = w.createObject("Sun");
    sun.transform().setRotation(Quat::euler(50, 30, 0));
    auto& l = sun.addComponent<Light>();
    l.type = LightType::Directional;
    l.color = {1, 0.96f, 0.88f, 1};
    l.intensity = 0.85f;
    GameObject& cam = w.createObject("Main Camera");
    cam.tag = "MainCamera";
    cam.transform().setPosition(eye);
    // Needs the position set just before it, since only the target is passed and the direction
    // depends on both.
    cam.transform().lookAt(target);
    cam.addComponent<Camera>().fieldOfView = fov;
}

RectTransform& rect(GameObject& o, Vec2 anchorMin, Vec2 anchorMax, Vec2 pos, Vec2 size) {
    auto& r = o.addComponent<RectTransform>();
    r.anchorMin = anchorMin;
    r.anchorMax = anchorMax;
    r.anchoredPosition = pos;
    r.sizeDelta = size;
    return r;
}

}  // namespace

void FixtureScene::yard(World& w) {
    shape(w, "Ground", PrimitiveShape::Plane, {0, 0, 0}, {80, 1, 80}, {0.42f, 0.55f, 0.36f, 1});
    // Raised a centimetre, because at the ground's own height the two planes would fight for the
    // same depth.
    shape(w, "Road", PrimitiveShape::Plane, {0, 0.01f, 0}, {8, 1, 80}, {0.25f, 0.25f, 0.27f, 1});
    shape(w, "Depot", PrimitiveShape::Box, {-8, 2, 6}, {6, 4, 8}, {0.80f, 0.45f, 0.30f, 1});
    shape(w, "Tank", PrimitiveShape::Cylinder, {8, 1.5f, 8}, {3, 3, 3}, {0.70f, 0.72f, 0.78f, 1});
    shape(w, "Dome", PrimitiveShape::Sphere, {7, 1, -1}, {2, 2, 2}, {0.30f, 0.50f, 0.85f, 1}, false);
    shape(w, "Ramp", PrimitiveShape::Wedge, {-3, 0.5f, -2}, {3, 1, 4}, {0.85f, 0.80f, 0.35f, 1}, false);
    auto& crate = shape(w, "Crate", PrimitiveShape::Box, {2, 0.5f, 2}, {1, 1, 1}, {0.60f, 0.40f, 0.20f, 1}, false);
    crate.transform().setRotation(Quat::euler(0, 30, 0));
    auto& lamp = shape(w, "Lamp", PrimitiveShape::Sphere, {0, 3, 6}, {0.6f, 0.6f, 0.6f}, {1, 1, 1, 1});
    lamp.emissive = true;
    lamp.emissionColor = {1, 0.85f, 0.3f, 1};
    // The emission colours only the sphere itself; this light on the same object is what reaches
    // its surroundings. The depot's nearest wall, at x = -5, is 5 away and so within the range of
    // 9.
    auto& glow = lamp.gameObject().addComponent<Light>();
    glow.type = LightType::Point;
    glow.color = {1, 0.8f, 0.4f, 1};
    glow.intensity = 1.5f;
    glow.range = 9;
    auto& marker = shape(w, "Marker", PrimitiveShape::Cylinder, {-2, 0.05f, 8}, {3, 0.1f, 3}, {1, 1, 1, 1}, false);
    marker.emissive = true;
    marker.emissionColor = {0.2f, 0.9f, 0.3f, 1};
    sunAndCamera(w, {0, 6, -14}, {0, 1, 4}, 55);
}

// Sets no press handler; the caller attaches one through the returned button. That reference is
// taken before the label and slider are made, so it relies on components staying put while objects
// are added.
Button& FixtureScene::menu(World& w) {
    GameObject& canvas = w.createObject("Canvas");
    canvas.addComponent<Canvas>();
    GameObject& panel = w.createObject("Panel", &canvas);
    rect(panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {520, 420});
    panel.addComponent<Image>().color = {0.10f, 0.12f, 0.16f, 0.85f};

    GameObject& title = w.createObject("Title", &panel);
    rect(title, {0, 1}, {1, 1}, {0, -60}, {-40, 80});
    auto& t = title.addComponent<Text>();
    // The Chinese characters lie outside the set FontAtlas starts with, so they are baked only
    // once a text has asked for them.
    t.text = "货运卡车 Haulage";
    t.fontSize = 44;
    t.color = {1, 1, 1, 1};

    GameObject& note = w.createObject("Note", &panel);
    rect(note, {0, 0.5f}, {1, 0.5f}, {0, 40}, {-60, 90});
    auto& n = note.addComponent<Text>();
    n.text = "把货物安全送到目的地。Deliver the load before the clock runs out.";
    n.fontSize = 24;
    n.color = {0.85f, 0.88f, 0.92f, 1};

    GameObject& start = w.createObject("StartButton", &panel);
    rect(start, {0.5f, 0}, {0.5f, 0}, {0, 120}, {260, 80});
    auto& img = start.addComponent<Image>();
    img.color = {0.95f, 0.65f, 0.15f, 1};
    auto& button = start.addComponent<Button>();
    GameObject& label = w.createObject("Label", &start);
    auto& lt = label.addComponent<Text>();
    lt.text = "开始 Start";
    lt.fontSize = 34;
    lt.color = {0.1f, 0.08f, 0.05f, 1};

    GameObject& vol = w.createObject("Volume", &panel);
    rect(vol, {0.5f, 0}, {0.5f, 0}, {0, 40}, {360, 26});
    auto& s = vol.addComponent<Slider>();
    s.setValue(0.6f);
    return button;
}

void FixtureScene::city(World& w, int boxes) {
    // The smallest square grid that holds all the boxes: 10 boxes have a root of about 3.16,
    // giving 4 by 4 cells. The floor of 1 keeps a ground and streets even for zero boxes.
    const int side = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<float>(boxes)))));
    const float pitch = 24;  // a 16 m block and an 8 m street
    const float extent = side * pitch;
    // Reaches 100 m past the grid on every side, which also puts ground beneath the camera at -30,
    // -30.
    shape(w, "Ground", PrimitiveShape::Plane, {extent / 2, 0, extent / 2}, {extent + 200, 1, extent + 200},
          {0.40f, 0.50f, 0.36f, 1});
    int made = 0;
    // Both conditions test the count, so the last cells stay empty when the boxes do not fill the
    // square.
    for (int i = 0; i < side && made < boxes; ++i)
        for (int j = 0; j < side && made < boxes; ++j, ++made) {
            // Heights run from 6 to 26 m in steps of 5, without random numbers: i = 1, j = 2 gives
            // 33 % 5 = 3, so 21 m.
            float h = 6 + static_cast<float>((i * 7 + j * 13) % 5) * 5;
            Color c{0.55f + 0.08f * static_cast<float>((i + j) % 4), 0.55f, 0.6f - 0.05f * static_cast<float>(j % 3),
                    1};
            shape(w, "Block", PrimitiveShape::Box, {i * pitch + 8, h / 2, j * pitch + 8}, {16, h, 16}, c);
        }
    // Roads between the blocks.
    for (int i = 0; i <= side; ++i) {
        // One more street than there are rows, so the outer blocks have a road on both sides.
        // Block i spans 24i to 24i + 16, and the street centred on 24i - 4 fills the 8 m before
        // it.
        shape(w, "Street", PrimitiveShape::Plane, {i * pitch - 4, 0.02f, extent / 2}, {8, 1, extent},
              {0.24f, 0.24f, 0.26f, 1});
        shape(w, "Avenue", PrimitiveShape::Plane, {extent / 2, 0.02f, i * pitch - 4}, {extent, 1, 8},
              {0.24f, 0.24f, 0.26f, 1});
    }
    sunAndCamera(w, {-30, 45, -30}, {extent * 0.5f, 0, extent * 0.5f}, 60);
}

}  // namespace hl
