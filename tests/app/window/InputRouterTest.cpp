/*
 * Feeds hand-built SDL events to an input router and checks what comes of them in the world's
 * input, the UI controls, an advert card, an immediate-mode panel and a text scroller. The helpers
 * take points measured from the bottom-left corner, turn them into SDL's coordinates and pass the
 * event to the router at once. Button presses and slider moves are checked straight after the
 * event, while keys and axes are checked after the router's beginFrame. A full frame is beginFrame
 * followed by a world tick, in that order.
 */
#include "app/window/InputRouter.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "app/render/TextScroller.h"
#include "app/render/UiRenderer.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Gui.h"
#include "engine/ui/HoldButton.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "services/PlatformServices.h"

namespace hl {
namespace {

constexpr int kW = 1280, kH = 720;

// Draws one immediate-mode button and counts its presses.
class GuiPanel : public Behaviour {
public:
    int presses = 0;
    void onGui() override {
        if (Gui::button({20, 20, 160, 60}, "Skip")) ++presses;
    }
};

// The driving HUD's controls: two pedals on the right, steering on the
// left, a pause button at the top and a volume slider.
struct InputRouterTest : ::testing::Test {
    void SetUp() override {
        Log::setEcho(false);
        canvas = &world.createObject("Canvas");
        canvas->addComponent<Canvas>();
        throttle = &holdButton("Throttle", {1180, 120});
        brake = &holdButton("Brake", {1060, 120});
        left = &holdButton("Left", {100, 120});
        pause = &control("Pause", {640, 680}, {120, 60}).addComponent<Button>();
        pause->addListener([this] { ++pauses; });
        volume = &control("Volume", {640, 360}, {400, 40}).addComponent<Slider>();
        router = std::make_unique<InputRouter>(world);
        // Both pairs of sizes are equal, so the points in the tests need no scaling between them.
        router->setScreen(kW, kH, kW, kH);
        world.tick(0.016);
    }
    void TearDown() override {
        // The router was built on the world, so it goes first, while the world is still there.
        router.reset();
        Log::setEcho(true);
    }
    // Needs the canvas to exist already, since the new object becomes its child.
    GameObject& control(const char* name, Vec2 centreFromBottomLeft, Vec2 size) {
        GameObject& o = world.createObject(name, canvas);
        auto& r = o.addComponent<RectTransform>();
        // With both anchors on the bottom-left corner, the anchored position counts from that
        // corner and sizeDelta is the control's full size.
        r.anchorMin = r.anchorMax = {0, 0};
        r.anchoredPosition = centreFromBottomLeft;
        r.sizeDelta = size;
        o.addComponent<Image>();
        return o;
    }
    // Pedals are 100 units square: the throttle covers x 1130..1230 and the brake 1010..1110,
    // which leaves a gap of 20 between them.
    HoldButton& holdButton(const char* name, Vec2 at) {
        return control(name, at, {100, 100}).addComponent<HoldButton>();
    }

    // SDL's coordinates: pixels from the top-left corner for the mouse,
    // 0..1 of the window for fingers.
    void mouse(Uint32 type, Vec2 p) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = static_cast<int>(p.x);
            e.motion.y = static_cast<int>(kH - p.y);
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = static_cast<int>(p.x);
            e.button.y = static_cast<int>(kH - p.y);
        }
        router->handle(e);
    }
    // Both events arrive with no frame between them, so whatever a click does must come from the
    // events alone.
    void click(Vec2 p) {
        mouse(SDL_MOUSEBUTTONDOWN, p);
        mouse(SDL_MOUSEBUTTONUP, p);
    }
    // The same id has to be used from down to up, as it ties the events to one finger. The point
    // {1180, 120} is sent as about {0.92, 0.83}.
    void finger(Uint32 type, SDL_FingerID id, Vec2 p) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = p.x / kW;
        e.tfinger.y = (kH - p.y) / kH;
        router->handle(e);
    }
    void key(Uint32 type, SDL_Keycode k) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = k;
        router->handle(e);
    }
    // The router goes first, so that the tick sees the input of the events handled since the last
    // frame.
    void frame() {
        router->beginFrame();
        world.tick(0.016);
    }

    World world;
    GameObject* canvas = nullptr;
    HoldButton *throttle = nullptr, *brake = nullptr, *left = nullptr;
    Button* pause = nullptr;
    Slider* volume = nullptr;
    int pauses = 0;
    std::unique_ptr<InputRouter> router;
};

TEST_F(InputRouterTest, TwoFingersHoldAPedalAndASteeringButtonTogether) {
    finger(SDL_FINGERDOWN, 501, {1180, 120});
    finger(SDL_FINGERDOWN, 502, {100, 120});
    frame();
    EXPECT_TRUE(throttle->pressed());
    EXPECT_TRUE(left->pressed());
    EXPECT_FALSE(brake->pressed());
    ASSERT_EQ(world.input().touches().size(), 2u) << "both fingers are touches for the gestures too";

    finger(SDL_FINGERUP, 502, {100, 120});
    frame();
    EXPECT_TRUE(throttle->pressed()) << "lifting the steering finger leaves the pedal down";
    EXPECT_FALSE(left->pressed());
    // This point is outside the throttle, whose top is at 170. The release has to reach the
    // control the finger went down on, not whatever lies under it now.
    finger(SDL_FINGERMOTION, 501, {1100, 300});
    finger(SDL_FINGERUP, 501, {1100, 300});
    frame();
    EXPECT_FALSE(throttle->pressed()) << "the pedal's finger lifts wherever it went";
}

TEST_F(InputRouterTest, AButtonIsPressedWhenThePointerLiftsOverIt) {
    mouse(SDL_MOUSEBUTTONDOWN, {640, 680});
    EXPECT_TRUE(pause->held()) << "held: the pressed look";
    EXPECT_EQ(pauses, 0);
    mouse(SDL_MOUSEBUTTONUP, {640, 680});
    EXPECT_EQ(pauses, 1);
    EXPECT_FALSE(pause->held());

    mouse(SDL_MOUSEBUTTONDOWN, {640, 680});
    // The button covers y 650..710, so 500 is well below it.
    mouse(SDL_MOUSEMOTION, {640, 500});
    EXPECT_FALSE(pause->held()) << "slid off: no pressed look";
    mouse(SDL_MOUSEBUTTONUP, {640, 500});
    EXPECT_EQ(pauses, 1) << "sliding off cancels the press";

    pause->interactable = false;
    click({640, 680});
    EXPECT_EQ(pauses, 1) << "a disabled button does nothing";
}

TEST_F(InputRouterTest, ASliderFollowsThePointer) {
    // The slider spans x 440..840.
    mouse(SDL_MOUSEBUTTONDOWN, {540, 360});
    // A quarter of the width: (540 - 440) / 400.
    EXPECT_NEAR(volume->normalizedValue(), 0.25f, 0.01f);
    mouse(SDL_MOUSEMOTION, {1200, 360});
    EXPECT_NEAR(volume->normalizedValue(), 1.0f, 1e-6f) << "held past the end, it stays at the end";
    // No motion event leads here, so the release must move the slider by its own position: (740 -
    // 440) / 400 is 0.75.
    mouse(SDL_MOUSEBUTTONUP, {740, 360});
    EXPECT_NEAR(volume->normalizedValue(), 0.75f, 0.01f);
}

TEST_F(InputRouterTest, KeysGiveNamedKeysAndDrivingAxes) {
    struct Case {
        SDL_Keycode key;
        const char* name;
        // Null for keys that drive nothing; the axis checks are then skipped.
        const char* axis;
        float value;
    };
    const Case cases[] = {
        {SDLK_w, "w", "throttle", 1},      {SDLK_UP, "up", "throttle", 1},     {SDLK_s, "s", "brake", 1},
        {SDLK_DOWN, "down", "brake", 1},   {SDLK_a, "a", "steer", -1},         {SDLK_LEFT, "left", "steer", -1},
        {SDLK_d, "d", "steer", 1},         {SDLK_RIGHT, "right", "steer", 1},  {SDLK_SPACE, "space", "handbrake", 1},
        {SDLK_ESCAPE, "back", nullptr, 0}, {SDLK_AC_BACK, "back", nullptr, 0}, {SDLK_q, "q", nullptr, 0},
        {SDLK_c, "c", nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        key(SDL_KEYDOWN, c.key);
        // The two halves of frame() are called apart here, so that the input is read after the
        // router has set it and before the tick runs.
        router->beginFrame();
        EXPECT_TRUE(world.input().keyDown(c.name));
        if (c.axis) {
            EXPECT_EQ(world.input().axis(c.axis), c.value);
        }
        world.tick(0.016);
        // Released before the next case, because several keys share an axis and one left down
        // would spoil the next reading.
        key(SDL_KEYUP, c.key);
        router->beginFrame();
        EXPECT_FALSE(world.input().key(c.name));
        if (c.axis) {
            EXPECT_EQ(world.input().axis(c.axis), 0);
        }
        world.tick(0.016);
    }
}

TEST_F(InputRouterTest, LettingGoOfEverythingReleasesKeysFingersAndControls) {
    key(SDL_KEYDOWN, SDLK_w);
    finger(SDL_FINGERDOWN, 7, {1060, 120});
    // A key, a finger and the mouse are now all down, each on something different, so one call has
    // to clear three kinds of state.
    mouse(SDL_MOUSEBUTTONDOWN, {640, 680});
    frame();
    ASSERT_TRUE(brake->pressed());
    router->releaseEverything();
    frame();
    EXPECT_FALSE(world.input().key("w"));
    EXPECT_EQ(world.input().axis("throttle"), 0);
    EXPECT_FALSE(brake->pressed());
    EXPECT_FALSE(pause->held());
    EXPECT_EQ(router->pointersDown(), 0u);
    // The button was let go of above, so this release has no press to complete.
    mouse(SDL_MOUSEBUTTONUP, {640, 680});
    EXPECT_EQ(pauses, 0) << "a release after the focus came back presses nothing";
}

TEST_F(InputRouterTest, AnAdvertCardTakesEveryPointerAndClosesOnItsButton) {
    auto& ps = world.system<PlatformServices>();
    ps.setInterstitialPacing(0, 0);
    ps.showInterstitial();
    // If no card came up, the checks below would say nothing about it, so the test stops here.
    ASSERT_TRUE(ps.card().shown);
    click({640, 680});
    finger(SDL_FINGERDOWN, 9, {1180, 120});
    frame();
    EXPECT_EQ(pauses, 0) << "the card is over the buttons";
    EXPECT_FALSE(throttle->pressed());
    EXPECT_TRUE(ps.card().shown);
    // Lifted before the card is closed, so that no finger is still down when the buttons are
    // uncovered.
    finger(SDL_FINGERUP, 9, {1180, 120});
    // Asking the renderer for the rectangle keeps the click on the button if its layout changes.
    Rect close = UiRenderer::advertCloseButton(kW, kH);
    click(close.center());
    EXPECT_FALSE(ps.card().shown);
}

TEST_F(InputRouterTest, AnImmediateModeButtonIsPressedInTheNextPass) {
    auto& panel = world.createObject("Panel").addComponent<GuiPanel>();
    frame();
    // The middle of the panel's button, which spans x 20..180 and y 20..80.
    mouse(SDL_MOUSEBUTTONDOWN, {100, 50});
    frame();
    EXPECT_EQ(panel.presses, 0) << "not while held";
    mouse(SDL_MOUSEBUTTONUP, {100, 50});
    frame();
    EXPECT_EQ(panel.presses, 1);
    // Press and release both come before the next pass, so the panel must still tell where each of
    // them happened.
    mouse(SDL_MOUSEBUTTONDOWN, {100, 50});
    mouse(SDL_MOUSEBUTTONUP, {400, 400});
    frame();
    EXPECT_EQ(panel.presses, 1) << "released elsewhere";
}

TEST_F(InputRouterTest, TheWheelAndADragScrollALongTextAndNothingElse) {
    TextScroller scroller;
    router->setTextScroller(&scroller);
    // Covers x 100..350 and y 400..600; the points below are chosen inside or outside these
    // ranges.
    const Rect text{100, 400, 250, 200};
    auto drawn = [&] {  // what the renderer does each frame
        scroller.beginFrame(world.sceneSerial());
        scroller.place(42, text, 500);
    };
    auto wheel = [&](int notches) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = notches;
        router->handle(e);
    };
    drawn();
    // The wheel event built above carries no position, so the router has to go by the last motion
    // to know what is under the pointer.
    mouse(SDL_MOUSEMOTION, {200, 500});
    wheel(-2);  // towards the player: further down the text
    EXPECT_FLOAT_EQ(scroller.offset(42), 2 * TextScroller::kWheelStep);
    wheel(1);
    EXPECT_FLOAT_EQ(scroller.offset(42), TextScroller::kWheelStep);
    mouse(SDL_MOUSEMOTION, {640, 680});
    wheel(-3);
    EXPECT_FLOAT_EQ(scroller.offset(42), TextScroller::kWheelStep) << "the wheel away from the text does nothing";

    // A finger pushing the lines up brings the later ones in, and keeps
    // scrolling when it slides off the text.
    finger(SDL_FINGERDOWN, 7, {200, 450});
    finger(SDL_FINGERMOTION, 7, {200, 550});
    // Moving up from 450 to 550 adds 100 to the offset, one unit for each unit of travel.
    EXPECT_FLOAT_EQ(scroller.offset(42), TextScroller::kWheelStep + 100);
    // 700 is above the text's top edge at 600, yet the further 150 still count and make 250 in
    // all.
    finger(SDL_FINGERMOTION, 7, {200, 700});
    EXPECT_FLOAT_EQ(scroller.offset(42), TextScroller::kWheelStep + 250);
    finger(SDL_FINGERUP, 7, {200, 700});
    finger(SDL_FINGERMOTION, 7, {200, 300});
    EXPECT_FLOAT_EQ(scroller.offset(42), TextScroller::kWheelStep + 250) << "a lifted finger drags nothing";

    // A drag that starts on a button is the button's.
    mouse(SDL_MOUSEBUTTONDOWN, {640, 680});
    // The pointer now travels 100 down across the text, which would change the offset if the drag
    // were not already the button's.
    mouse(SDL_MOUSEMOTION, {200, 500});
    mouse(SDL_MOUSEMOTION, {200, 400});
    mouse(SDL_MOUSEBUTTONUP, {200, 400});
    EXPECT_FLOAT_EQ(scroller.offset(42), TextScroller::kWheelStep + 250);
    EXPECT_EQ(pauses, 0);
}

TEST_F(InputRouterTest, AKeyboardLeftAloneLeavesTheDrivingAxesToOthers) {
    // The autopilot and scripts drive through the same axes.
    world.input().setAxis("throttle", 0.8f);
    world.input().setAxis("steer", -0.5f);
    // With no key touched, a frame must not write zeros over the axes set from elsewhere.
    frame();
    EXPECT_FLOAT_EQ(world.input().axis("throttle"), 0.8f);
    EXPECT_FLOAT_EQ(world.input().axis("steer"), -0.5f);
    key(SDL_KEYDOWN, SDLK_UP);
    frame();
    EXPECT_FLOAT_EQ(world.input().axis("throttle"), 1.0f);
    key(SDL_KEYUP, SDLK_UP);
    frame();
    // The axis goes to 0 and not back to the 0.8 that was set before the key was pressed.
    EXPECT_FLOAT_EQ(world.input().axis("throttle"), 0.0f) << "letting go of the key lets go of the pedal";
}

}  // namespace
}  // namespace hl
