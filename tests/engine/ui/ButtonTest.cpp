/*
 * Presses buttons directly, by operation name and through a loaded scene, and checks which
 * bindings run, in what order and what is logged when one can't. A press first asks whether the
 * button is live and usable, then goes through the onClick bindings and the listeners. The
 * recorder keeps each call as text, so one comparison covers operation, argument and order. The
 * look of a button is tested separately from its willingness to be pressed, because the two don't
 * always agree.
 */
#include "engine/ui/Button.h"

#include "engine/data/SceneLoader.h"
#include "engine/ui/CanvasGroup.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace hl {
namespace {
using test::binding;
using test::Recorder;

struct ButtonTest : test::UiFixture {};

TEST_F(ButtonTest, RunsBindingsInOrderWithEachKindOfArgument) {
    Recorder& r = recorder();
    Button& b = object("button").addComponent<Button>();
    // An operation may carry its type in front, as in "UiTestRecorder.Level", and is still
    // recorded under its short name. The last binding passes the int 2 to an operation that
    // records a float, so whole numbers must be widened and not refused.
    b.onClick = {binding(r, "Say", std::string("hello")),
                 binding(r, "Count", 3),
                 binding(r, "UiTestRecorder.Level", 0.5f),
                 binding(r, "Flag", false),
                 binding(r, "Ping"),
                 binding(r, "Level", 2)};
    int listened = 0;
    b.addListener([&] { ++listened; });

    EXPECT_TRUE(b.press());
    EXPECT_EQ(r.calls, (std::vector<std::string>{"Say hello", "Count 3", "Level 0.500000", "Flag false", "Ping",
                                                 "Level 2.000000"}));
    EXPECT_EQ(listened, 1);
}

TEST_F(ButtonTest, RefusedWhenNotLiveOrNotUsable) {
    struct Case {
        const char* what;
        void (*setUp)(GameObject& parent, GameObject& self, Button& b);
        bool looksDisabled;
    };
    // All five states refuse the press, but only the two that concern interactable also look
    // disabled. An inactive object or a disabled component refuses without changing to that look.
    // The group sits on the parent, so its setting has to reach the buttons below it.
    const Case cases[] = {
        {"not interactable", [](GameObject&, GameObject&, Button& b) { b.interactable = false; }, true},
        {"object inactive", [](GameObject&, GameObject& o, Button&) { o.setActive(false); }, false},
        {"parent inactive", [](GameObject& p, GameObject&, Button&) { p.setActive(false); }, false},
        {"component disabled", [](GameObject&, GameObject&, Button& b) { b.setEnabled(false); }, false},
        {"group not interactable",
         [](GameObject& p, GameObject&, Button&) { p.addComponent<CanvasGroup>().interactable = false; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own recorder, panel and button, because the set-up leaves the objects
        // switched off.
        Recorder& r = recorder();
        GameObject& panel = object("panel");
        GameObject& o = object("button", &panel);
        Button& b = o.addComponent<Button>();
        b.onClick = {binding(r, "Ping")};
        c.setUp(panel, o, b);
        EXPECT_FALSE(b.press());
        EXPECT_TRUE(r.calls.empty());
        EXPECT_EQ(b.look() == Button::Look::Disabled, c.looksDisabled);
    }
}

TEST_F(ButtonTest, AFaultyBindingIsLoggedAndTheRestStillRun) {
    Recorder& r = recorder();
    Button& b = object("accept").addComponent<Button>();
    // This recorder exists only to be destroyed after the binding to it is made. The binding must
    // then notice that its target is gone and not call into it.
    Recorder* gone = &recorder();
    // Four bad bindings stand between two good ones: one that throws, one with a dead target, one
    // with text where an int belongs and one with an unknown operation. "Count 2" in the recorder
    // shows that the press got past all four, and each must leave its own message.
    b.onClick = {binding(r, "Count", 1), binding(r, "Fail"),
                 binding(*gone, "Ping"), binding(r, "Count", std::string("x")),
                 binding(r, "NoSuchOp"), binding(r, "Count", 2)};
    world.destroyImmediate(gone->gameObject());

    size_t mark = Log::mark();
    // A press still counts as accepted when some of its bindings fail; the result tells whether
    // the button took the press.
    EXPECT_TRUE(b.press());
    EXPECT_EQ(r.calls, (std::vector<std::string>{"Count 1", "Fail", "Count 2"}));
    EXPECT_TRUE(Log::containsSince(mark, "index 9 outside jobs of 5"));
    EXPECT_TRUE(Log::containsSince(mark, "target of Ping is gone"));
    EXPECT_TRUE(Log::containsSince(mark, "Count takes int"));
    EXPECT_TRUE(Log::containsSince(mark, "no operation NoSuchOp"));
}

TEST_F(ButtonTest, ATargetNamedByItsObjectReachesTheTypeTheOperationNames) {
    // A scene file names the rig object; the reference lands on its first
    // component (a button here), which has no such operation. The press and
    // the lookup by operation must both reach the recorder beside it.
    const char* scene = R"({"objects": [
      {"id": "rig", "name": "Rig", "components": [{"type": "Button"}, {"type": "UiTestRecorder"}]},
      {"id": "bare", "name": "Bare", "components": [{"type": "Button"}]},
      {"name": "Skip", "components": [{"type": "Button", "fields": {"onClick": [
         {"target": "rig", "operation": "UiTestRecorder.Count", "arg": 4},
         {"target": "rig", "operation": "Press"},
         {"target": "bare", "operation": "UiTestRecorder.Ping"}]}}]}]})";
    // The builder has to be in the list before scene 0 can be loaded. The loaded scene is moved
    // into the lambda, which keeps it for as long as the list holds the builder.
    world.sceneList().addBuilder("scene", [c = SceneLoader::loadText(scene, "scene.json")](World& w) { c(w); });
    world.loadSceneNow(0);
    Button& skip = *world.findByName("Skip")->getComponent<Button>();
    Recorder& r = *world.findByName("Rig")->getComponent<Recorder>();
    int rigPressed = 0;
    // Counts presses of the button on the rig. "Press" carries no type name, so it must run on
    // that first component and not go looking for another one.
    world.findByName("Rig")->getComponent<Button>()->addListener([&] { ++rigPressed; });

    EXPECT_TRUE(skip.calls("UiTestRecorder.Count"));
    EXPECT_TRUE(skip.calls("Count", nullptr));
    EXPECT_FALSE(skip.calls("UiTestRecorder.Ping")) << "the bare object has no recorder to ping";
    size_t mark = Log::mark();
    EXPECT_TRUE(skip.press());
    EXPECT_EQ(r.calls, (std::vector<std::string>{"Count 4"}));
    EXPECT_EQ(rigPressed, 1) << "an operation without its type stays on the referenced component";
    EXPECT_TRUE(Log::containsSince(mark, "Bare has nothing to run UiTestRecorder.Ping"));
    // Finding the recorder must not leave a complaint about the button that was passed over on the
    // way.
    EXPECT_FALSE(Log::containsSince(mark, "no operation Count"));
}

TEST_F(ButtonTest, LookFollowsHoldAndUsability) {
    Button& b = object("buy").addComponent<Button>();
    b.pressedSprite = "buy_down";
    const Sprite normal = "buy_up";
    EXPECT_EQ(b.spriteFor(normal), "buy_up");
    b.setHeld(true);
    EXPECT_EQ(b.look(), Button::Look::Pressed);
    EXPECT_EQ(b.spriteFor(normal), "buy_down");
    // The hold has not been released at this point, so this shows that being unusable outranks
    // being held when the look is chosen.
    b.interactable = false;
    EXPECT_EQ(b.look(), Button::Look::Disabled);
    EXPECT_EQ(b.spriteFor(normal), "buy_up") << "no disabled picture: the normal one";
    b.interactable = true;
    // Hiding and showing again stands for a page that closes under a finger: no release arrives,
    // so hiding has to end the hold.
    b.gameObject().setActive(false);
    b.gameObject().setActive(true);
    EXPECT_FALSE(b.held()) << "a hidden button lets go of its pressed look";
}

TEST_F(ButtonTest, PressReachableByName) {
    Recorder& r = recorder();
    Button& b = object("button").addComponent<Button>();
    b.onClick = {binding(r, "Ping")};
    // The registered name is what lets a binding press another button, as the rig's scene does.
    Registry::call(b, "Press");
    EXPECT_EQ(r.calls.size(), 1u);
}

}  // namespace
}  // namespace hl
