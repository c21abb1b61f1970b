#include <cmath>

#include "app/render/FixtureScene.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/app/render/WindowTestSupport.h"

namespace hl {
namespace {

using FrameRendererTest = test::WindowFixture;

// A canvas of its own with one image stretched over the whole screen.
Image& fullScreenShade(World& w, const char* canvasName) {
    GameObject& canvas = w.createObject(canvasName);
    canvas.addComponent<Canvas>();
    GameObject& shade = w.createObject("Shade", &canvas);
    auto& rt = shade.addComponent<RectTransform>();
    rt.anchorMin = {0, 0};
    rt.anchorMax = {1, 1};
    rt.sizeDelta = {0, 0};
    return shade.addComponent<Image>();
}

// Every fixture layout at the sizes players have: a 16:9 desktop and a
// 19.5:9 phone held sideways.
TEST_F(FrameRendererTest, PicturesMatchTheirReferences) {
    struct Case {
        const char* name;
        int width, height;
        void (*build)(World&);
    };
    const Case cases[] = {
        {"yard", 640, 360, [](World& w) { FixtureScene::yard(w); }},
        {"yard-menu", 640, 360,
         [](World& w) {
             FixtureScene::yard(w);
             FixtureScene::menu(w);
         }},
        {"yard-menu-phone", 780, 360,
         [](World& w) {
             FixtureScene::yard(w);
             FixtureScene::menu(w);
         }},
        {"city", 640, 360, [](World& w) { FixtureScene::city(w, 1000); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.width, c.height);
        World w;
        c.build(w);
        w.tick(1.0 / 60);
        expectLooksLike(c.name, shoot(w));
    }
}

TEST_F(FrameRendererTest, StaticGeometryIsMergedAndRebuiltOnlyWhenItChanges) {
    World w;
    FixtureScene::city(w, 1000);
    GameObject& truck = w.createObject("Truck");
    truck.transform().setPosition({384, 40, 384});  // over the middle of the city, in view
    truck.addComponent<MeshRenderer>();
    w.tick(1.0 / 60);
    shoot(w);
    const auto& stats = frame->scene().stats();
    EXPECT_EQ(stats.staticBuilds, 1u);
    EXPECT_LE(stats.drawCalls, 24) << "a thousand buildings in a handful of draws";
    EXPECT_EQ(stats.dynamicRenderers, 1);

    for (int i = 0; i < 3; ++i) {
        truck.transform().translate({0, 0, 1});
        w.tick(1.0 / 60);
        shoot(w);
    }
    EXPECT_EQ(frame->scene().stats().staticBuilds, 1u) << "moving a dynamic renderer keeps the batches";

    w.findByName("Block")->transform().translate({0, 5, 0});
    w.tick(1.0 / 60);
    shoot(w);
    EXPECT_EQ(frame->scene().stats().staticBuilds, 2u) << "a moved building is seen where it went";
}

// A glowing renderer shows its emission colour exactly, whatever the light;
// a lit one in the same place is shaded.
TEST_F(FrameRendererTest, EmissiveShapesIgnoreTheLight) {
    World w;
    GameObject& cam = w.createObject("Main Camera");
    cam.tag = "MainCamera";
    auto& camera = cam.addComponent<Camera>();
    camera.clearFlags = CameraClearFlags::SolidColor;
    camera.backgroundColor = Color::black();
    GameObject& box = w.createObject("Lamp");
    box.transform().setPosition({0, 0, 3});
    auto& r = box.addComponent<MeshRenderer>();
    r.color = {0.2f, 0.2f, 0.8f, 1};
    r.emissive = true;
    r.emissionColor = {1, 0.5f, 0, 1};
    w.tick(1.0 / 60);
    auto glow = test::pixel(shoot(w), kWidth / 2, kHeight / 2);
    EXPECT_EQ(glow, (std::array<int, 3>{255, 128, 0}));

    r.emissive = false;
    w.tick(1.0 / 60);
    auto lit = test::pixel(shoot(w), kWidth / 2, kHeight / 2);
    EXPECT_NE(lit, glow);
    EXPECT_GT(lit[2], lit[0]) << "the lit box shows its own blue colour";
}

// A frame the same as the last is copied from the picture kept of it, and
// the copy is the picture itself; any change, in the 3D world or in the UI,
// is drawn afresh at once.
TEST_F(FrameRendererTest, StillFramesAreCopiedAndChangesDrawnAfresh) {
    World w;
    FixtureScene::yard(w);
    Button& b = FixtureScene::menu(w);
    w.tick(1.0 / 60);
    const Screenshot::Image first = shoot(w);
    EXPECT_FALSE(frame->lastReuse().scene);
    shoot(w);  // the same again: kept now
    EXPECT_FALSE(frame->lastReuse().whole);
    const Screenshot::Image copied = shoot(w);
    EXPECT_TRUE(frame->lastReuse().whole);
    EXPECT_EQ(copied.rgba, first.rgba) << "the kept picture is the frame itself";

    // A UI that changes every frame over a still world: drawn afresh at
    // once, then over the 3D pass's kept picture.
    Rect r = b.gameObject().getComponent<RectTransform>()->rectOn(kWidth, kHeight);
    const int x = static_cast<int>(r.x + 6), y = static_cast<int>(kHeight - r.center().y);
    b.setHeld(true);
    const Screenshot::Image pressed = shoot(w);
    EXPECT_FALSE(frame->lastReuse().whole);
    EXPECT_NE(test::pixel(pressed, x, y), test::pixel(first, x, y));
    for (int i = 0; i < 4; ++i) {
        b.setHeld(i % 2 == 1);
        const Screenshot::Image img = shoot(w);
        EXPECT_TRUE(frame->lastReuse().scene);
        EXPECT_FALSE(frame->lastReuse().whole);
        EXPECT_EQ(img.rgba, i % 2 == 1 ? pressed.rgba : first.rgba) << "frame " << i;
    }
    b.setHeld(false);
    EXPECT_EQ(shoot(w).rgba, first.rgba) << "back as it was";

    // A moving renderer: drawn afresh, and the picture shows it moved.
    GameObject& box = w.createObject("Box");
    box.transform().setPosition({0, 1, 0});
    box.addComponent<MeshRenderer>().color = {1, 0, 0, 1};
    w.tick(1.0 / 60);
    const Screenshot::Image withBox = shoot(w);
    EXPECT_FALSE(frame->lastReuse().scene);
    shoot(w);
    shoot(w);
    EXPECT_TRUE(frame->lastReuse().whole);
    box.transform().translate({0, 0.5f, 0});
    w.tick(1.0 / 60);
    const Screenshot::Image moved = shoot(w);
    EXPECT_FALSE(frame->lastReuse().scene);
    EXPECT_NE(moved.rgba, withBox.rgba);
    // Drawn afresh (the still UI laid over it in one go), the moved box
    // looks as a fresh renderer draws it, to the last rounding.
    auto fresh = std::make_unique<FrameRenderer>(FontAtlas::defaultFile());
    fresh->draw(w, window->width(), window->height());
    const Screenshot::Difference d = Screenshot::compare(Screenshot::capture(window->width(), window->height()), moved,
                                                         2);
    EXPECT_EQ(d.differingPixels, 0) << "largest channel difference " << d.maxChannelDelta;
    window->swap();
}

// With skipping on, a frame the same as the one drawn last is not drawn at
// all, copies included; any change in the world or the UI is drawn, and so
// is the next frame after the picture on the screen was given up.
TEST_F(FrameRendererTest, AnUnchangedFrameIsLeftOnTheScreen) {
    World w;
    FixtureScene::yard(w);
    Button& b = FixtureScene::menu(w);
    frame->setSkipUnchanged(true);
    w.tick(1.0 / 60);
    const Screenshot::Image first = shoot(w);
    EXPECT_FALSE(frame->lastReuse().unchanged);
    for (int i = 0; i < 3; ++i) {
        w.tick(1.0 / 60);
        EXPECT_EQ(shoot(w).rgba, first.rgba) << "frame " << i;
        EXPECT_TRUE(frame->lastReuse().unchanged) << "frame " << i;
    }
    b.setHeld(true);
    const Screenshot::Image pressed = shoot(w);
    EXPECT_FALSE(frame->lastReuse().unchanged) << "a button pressed shows pressed";
    EXPECT_NE(pressed.rgba, first.rgba);
    shoot(w);
    EXPECT_TRUE(frame->lastReuse().unchanged);
    frame->forgetPresented();
    EXPECT_EQ(shoot(w).rgba, pressed.rgba);
    EXPECT_FALSE(frame->lastReuse().unchanged);

    GameObject& box = w.createObject("Box");
    box.transform().setPosition({0, 1, 0});
    box.addComponent<MeshRenderer>().color = {1, 0, 0, 1};
    w.tick(1.0 / 60);
    const Screenshot::Image withBox = shoot(w);
    EXPECT_FALSE(frame->lastReuse().unchanged) << "a new renderer is drawn";
    EXPECT_NE(withBox.rgba, pressed.rgba);
    box.transform().translate({0, 0.5f, 0});
    w.tick(1.0 / 60);
    EXPECT_NE(shoot(w).rgba, withBox.rgba);
    EXPECT_FALSE(frame->lastReuse().unchanged) << "a moved renderer is drawn";
}

// The world is not shaded under opaque panels, and the frame looks the same
// as one that shades it all: rounded corners and soft edges show the world
// behind them, not a hole.
TEST_F(FrameRendererTest, TheWorldUnderOpaquePanelsIsLeftOutUnseen) {
    World w;
    FixtureScene::yard(w);
    FixtureScene::menu(w);
    GameObject& canvas = w.createObject("Panel canvas");
    canvas.addComponent<Canvas>();
    GameObject& panel = w.createObject("Panel", &canvas);
    auto& rt = panel.addComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = {0.5f, 0.5f};
    rt.sizeDelta = {300, 200};
    panel.addComponent<Image>().color = {0.1f, 0.12f, 0.15f, 1};
    GameObject& box = w.createObject("Box");
    box.addComponent<MeshRenderer>().color = {1, 0, 0, 1};
    for (float x : {0.0f, 0.6f}) {
        box.transform().setPosition({x, 1, 0});
        w.tick(1.0 / 60);
        frame->setMaskUnderPanels(false);
        frame->forgetPresented();
        const Screenshot::Image whole = shoot(w);
        frame->setMaskUnderPanels(true);
        frame->forgetPresented();
        const Screenshot::Image masked = shoot(w);
        EXPECT_EQ(masked.rgba, whole.rgba) << "box at " << x;
    }
}

// A still UI that covers the screen over a moving world (a menu on a faint
// shade over the turning showroom truck) is drawn once into the kept
// picture and laid over each new 3D pass in one blend; the frame looks as
// if drawn layer by layer.
TEST_F(FrameRendererTest, AStillUiOverAMovingWorldIsLaidOnInOneGo) {
    World w;
    FixtureScene::yard(w);
    fullScreenShade(w, "Shade canvas").color = {0, 0, 0, 0.3f};
    FixtureScene::menu(w);
    GameObject& box = w.createObject("Box");
    box.addComponent<MeshRenderer>().color = {1, 0, 0, 1};
    Screenshot::Image img;
    for (int i = 0; i < 6; ++i) {
        box.transform().setPosition({0.3f * static_cast<float>(i), 1, 0});
        w.tick(1.0 / 60);
        img = shoot(w);
        EXPECT_FALSE(frame->lastReuse().scene);
        EXPECT_EQ(frame->lastReuse().ui, i >= 2) << "frame " << i;
    }
    // The last frame against a fresh renderer's, drawn layer by layer.
    auto fresh = std::make_unique<FrameRenderer>(FontAtlas::defaultFile());
    fresh->draw(w, window->width(), window->height());
    const Screenshot::Difference d = Screenshot::compare(img, Screenshot::capture(window->width(), window->height()),
                                                         2);
    window->swap();
    EXPECT_EQ(d.differingPixels, 0) << "largest channel difference " << d.maxChannelDelta;
    EXPECT_LE(d.maxChannelDelta, 2);
}

// A still UI of a few small buttons over a moving world is drawn as it is
// each frame: laying a kept picture of it would blend every pixel of the
// screen for the sake of a few.
TEST_F(FrameRendererTest, ASmallStillUiIsDrawnAsItIs) {
    World w;
    FixtureScene::yard(w);
    GameObject& canvas = w.createObject("Canvas");
    canvas.addComponent<Canvas>();
    GameObject& button = w.createObject("Button", &canvas);
    auto& rt = button.addComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = {0, 0};
    rt.anchoredPosition = {80, 40};
    rt.sizeDelta = {120, 50};
    button.addComponent<Image>().color = {0.2f, 0.4f, 0.8f, 1};
    GameObject& box = w.createObject("Box");
    box.addComponent<MeshRenderer>().color = {1, 0, 0, 1};
    for (int i = 0; i < 5; ++i) {
        box.transform().setPosition({0.3f * static_cast<float>(i), 1, 0});
        w.tick(1.0 / 60);
        shoot(w);
        EXPECT_FALSE(frame->lastReuse().ui) << "frame " << i;
        EXPECT_FALSE(frame->lastReuse().frozen) << "frame " << i;
    }
}

// Behind a shade that lets little of it through (the city map, the job
// board's card) the moving world is held still: the first picture under it
// stays until it goes, and then the world is drawn as it is now. Behind an
// opaque one it is not drawn at all, and a shade coming back from there
// starts from a fresh picture, not the one from before the dark.
TEST_F(FrameRendererTest, TheWorldHoldsStillBehindAShadeAndIsLeftOutBehindAnOpaqueOne) {
    World w;
    FixtureScene::yard(w);
    Image& look = fullScreenShade(w, "Canvas");
    look.color = {0, 0, 0, 0.85f};
    GameObject& box = w.createObject("Box");
    box.addComponent<MeshRenderer>().color = {1, 0, 0, 1};
    auto moveTo = [&](float x) {
        box.transform().setPosition({x, 1, 0});
        w.tick(1.0 / 60);
    };
    // What a renderer that keeps nothing draws of the world as it is now.
    auto drawnAfresh = [&] {
        auto fresh = std::make_unique<FrameRenderer>(FontAtlas::defaultFile());
        fresh->draw(w, window->width(), window->height());
        Screenshot::Image img = Screenshot::capture(window->width(), window->height());
        window->swap();
        return img;
    };
    moveTo(0);
    const Screenshot::Image held = shoot(w);
    EXPECT_TRUE(frame->lastReuse().frozen);
    for (int i = 1; i <= 3; ++i) {
        moveTo(0.5f * static_cast<float>(i));
        EXPECT_EQ(shoot(w).rgba, held.rgba) << "frame " << i;
        EXPECT_TRUE(frame->lastReuse().scene) << "frame " << i;
    }

    look.color.a = 1;
    moveTo(2.5f);
    shoot(w);
    EXPECT_TRUE(frame->lastReuse().hidden);
    EXPECT_FALSE(frame->lastReuse().frozen);

    look.color.a = 0.85f;
    moveTo(3);
    const Screenshot::Image after = shoot(w);
    EXPECT_TRUE(frame->lastReuse().frozen);
    EXPECT_NE(after.rgba, held.rgba) << "the world as it was before the dark";
    Screenshot::Difference d = Screenshot::compare(after, drawnAfresh(), 2);
    EXPECT_EQ(d.differingPixels, 0) << "largest channel difference " << d.maxChannelDelta;

    look.gameObject().setActive(false);
    moveTo(-1);
    const Screenshot::Image open = shoot(w);
    EXPECT_FALSE(frame->lastReuse().frozen);
    EXPECT_FALSE(frame->lastReuse().scene);
    d = Screenshot::compare(open, drawnAfresh(), 2);
    EXPECT_EQ(d.differingPixels, 0) << "largest channel difference " << d.maxChannelDelta;
}

// The colour at a button's centre in its three looks.
TEST_F(FrameRendererTest, ButtonsShowPressedAndDisabledLooks) {
    World w;
    Button& b = FixtureScene::menu(w);
    w.tick(1.0 / 60);
    Rect r = b.gameObject().getComponent<RectTransform>()->rectOn(kWidth, kHeight);
    // Left of the label, inside the button's face.
    const int x = static_cast<int>(r.x + 6), y = static_cast<int>(kHeight - r.center().y);
    auto normal = test::pixel(shoot(w), x, y);
    b.setHeld(true);
    auto pressed = test::pixel(shoot(w), x, y);
    b.setHeld(false);
    b.interactable = false;
    auto disabled = test::pixel(shoot(w), x, y);

    EXPECT_LT(pressed[0] + pressed[1] + pressed[2], normal[0] + normal[1] + normal[2]) << "pressed is darker";
    auto spread = [](std::array<int, 3> c) { return std::max({c[0], c[1], c[2]}) - std::min({c[0], c[1], c[2]}); };
    EXPECT_LT(spread(disabled), spread(normal) / 3) << "disabled is grey";
}

TEST(CamerasToDraw, SkipsWhatALaterClearingCameraPaintsOver) {
    World w;
    auto camera = [&](const char* name, float depth, CameraClearFlags clear, const char* tag = "Untagged") {
        GameObject& o = w.createObject(name);
        o.tag = tag;
        auto& c = o.addComponent<Camera>();
        c.depth = depth;
        c.clearFlags = clear;
        return &c;
    };
    Camera* back = camera("back", -1, CameraClearFlags::Skybox);
    Camera* main = camera("main", 0, CameraClearFlags::Skybox);
    Camera* overlay = camera("overlay", 2, CameraClearFlags::DepthOnly);
    camera("map", 5, CameraClearFlags::SolidColor, "miniMapCamera");
    auto& reg = w.system<RenderRegistry>();
    EXPECT_EQ(SceneRenderer::camerasToDraw(reg), (std::vector<Camera*>{main, overlay}))
        << "the minimap's camera is drawn from its model, not over the screen";
    main->setEnabled(false);
    EXPECT_EQ(SceneRenderer::camerasToDraw(reg), (std::vector<Camera*>{back, overlay}));
}

}  // namespace
}  // namespace hl
