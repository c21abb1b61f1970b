/*
 * Steps one tween through its plays and checks after each batch of frames where the target stands,
 * whether the tween still plays and which completion calls it made. The fixture owns the tween,
 * its rect, the recorder and a completion counter, and the tests reconfigure that tween or build
 * more beside it. The expected numbers take a frame as 0.1 s, so a one-second play moves 10 units
 * of 100 per frame. Time scale stays 0 once the fixture is up, so progress here has to come from
 * real time. The last test checks the easing curves alone, without a world.
 */
#include "engine/tween/TweenAnimation.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace hl {
namespace {
using test::binding;
using test::Recorder;

// A page element sliding from x = 0 to x = 100 in 1 s, with the game paused:
// menus must move on real time.
struct TweenTest : test::UiFixture {
    TweenAnimation* tween = nullptr;
    RectTransform* rt = nullptr;
    Recorder* rec = nullptr;
    int completions = 0;

    // The base set-up has to come first, because the recorder and the object are made in its
    // world. Completion is watched through two channels: the binding writes "Ping" to the
    // recorder, and the listener raises the counter. Time is stopped only after the first tick, so
    // the components start in a running world.
    void SetUp() override {
        test::UiFixture::SetUp();
        rec = &recorder();
        GameObject& o = object("HomePage button");
        rt = &o.addComponent<RectTransform>();
        tween = &o.addComponent<TweenAnimation>();
        tween->from = {0, 0, 0};
        tween->to = {100, 0, 0};
        tween->duration = 1;
        tween->hasCompletionAction = true;
        tween->onComplete = {binding(*rec, "Ping")};
        tween->addCompletionListener([this] { ++completions; });
        world.tick(0.1);  // started
        world.setTimeScale(0);
    }
    float x() const { return rt->anchoredPosition.x; }
};

TEST_F(TweenTest, RestartPlaysForwardsOnRealTime) {
    // 55 is neither end of the path, so reading 0 straight after the restart shows that the call
    // itself writes the start position, before a frame has passed.
    rt->anchoredPosition = {55, 0};
    tween->restart();
    EXPECT_FLOAT_EQ(x(), 0) << "restart jumps to the start at once";
    frames(5);
    EXPECT_NEAR(x(), 50, 1e-3);
    EXPECT_TRUE(tween->isPlaying());
    frames(5);
    // Mid-way values allow a small error because frame times add up in floating point, but the
    // finished play must land on its end value, hence the tighter comparison.
    EXPECT_FLOAT_EQ(x(), 100);
    EXPECT_FALSE(tween->isPlaying());
    EXPECT_EQ(completions, 1);
    frames(10);
    EXPECT_EQ(completions, 1) << "the completion runs once per finished play";
    EXPECT_EQ(rec->calls, (std::vector<std::string>{"Ping"}));
}

TEST_F(TweenTest, BackwardsRunsFromTheCurrentPointToTheStart) {
    tween->playForward();
    frames(4);
    EXPECT_NEAR(x(), 40, 1e-3);
    // Turning round at 40 keeps the same speed of 10 units per frame, so the way back takes four
    // frames and not the full second.
    tween->playBackward();
    EXPECT_EQ(tween->direction(), -1);
    frames(2);
    EXPECT_NEAR(x(), 20, 1e-3);
    frames(2);
    EXPECT_NEAR(x(), 0, 1e-3);
    EXPECT_FALSE(tween->isPlaying());
    EXPECT_EQ(completions, 0) << "by default only reaching the end completes";

    // With Both, each end counts: ten frames up to 100 give the first completion and ten frames
    // back to 0 the second. The tween stands at 0 here, so both plays cover the full path.
    tween->completeOn = TweenCompleteOn::Both;
    tween->playForward();
    frames(10);
    tween->playBackward();
    frames(10);
    EXPECT_EQ(completions, 2);
}

TEST_F(TweenTest, PlaysThatHaveNothingNewToDo) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing; they get the
        // tween as their argument.
        void (*act)(TweenAnimation& t);
        int completions;
        float x;
    };
    const Case cases[] = {
        {"backwards from the start", [](TweenAnimation& t) { t.playBackward(); }, 0, 0},
        {"forwards when at the end",
         [](TweenAnimation& t) {
             // Sampling places the element at 100 without playing, so the forward play that
             // follows has no distance left and must not report a completion.
             t.sample(1);
             t.playForward();
         },
         0, 100},
        {"forwards again while on the way",
         [](TweenAnimation& t) {
             // The second call comes while the first is still in its delay. It must neither start
             // another play nor add a second completion.
             t.playForward();
             t.playForward();
         },
         1, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One tween serves all the cases, so position and counter go back to zero before each.
        // Delay plus play takes 3 + 10 frames, so the 15 frames below are enough for a full play
        // to finish.
        tween->sample(0);
        tween->delay = 0.3f;
        completions = 0;
        c.act(*tween);
        frames(15);
        EXPECT_EQ(completions, c.completions);
        EXPECT_FLOAT_EQ(x(), c.x);
    }
}

TEST_F(TweenTest, DelayWaitsBeforeEachNewPlay) {
    // The delay is three frames long. After the restart, three frames wait and five move, giving
    // 50; continuing adds 10 at once, giving 60. The turn then holds 60 for three frames, and the
    // fourth brings it to 50.
    tween->delay = 0.3f;
    tween->restart();
    frames(3);
    EXPECT_FLOAT_EQ(x(), 0);
    frames(5);
    EXPECT_NEAR(x(), 50, 1e-3);
    tween->playForward();  // continues: no new delay
    frames(1);
    EXPECT_NEAR(x(), 60, 1e-3);
    tween->playBackward();  // turns round: waits again
    frames(3);
    EXPECT_NEAR(x(), 60, 1e-3);
    frames(1);
    EXPECT_NEAR(x(), 50, 1e-3);
}

TEST_F(TweenTest, CompletionNeedsTheFlag) {
    // The flag gates both channels: with it off, the play still reaches 100, but neither the
    // listener nor the bindings run.
    tween->hasCompletionAction = false;
    tween->restart();
    frames(12);
    EXPECT_FLOAT_EQ(x(), 100);
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(rec->calls.empty());
}

TEST_F(TweenTest, ZeroDurationJumpsAndCompletesOnce) {
    // With no duration there is no fraction of time to work out, so a single frame has to reach
    // the end. The three further frames check that a finished tween doesn't complete again on each
    // frame.
    tween->duration = 0;
    tween->restart();
    frames(1);
    EXPECT_FLOAT_EQ(x(), 100);
    frames(3);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, AFaultInTheCompletionIsLoggedAndTheRestRuns) {
    // The failing binding stands first, so "Count 5" in the recorder shows that the loop went on
    // after the fault. The listener has to be reached as well.
    tween->onComplete = {binding(*rec, "Fail"), binding(*rec, "Count", 5)};
    // Taken before the play, so that the search below sees only messages logged from here on.
    size_t mark = Log::mark();
    tween->restart();
    frames(10);
    EXPECT_EQ(rec->calls, (std::vector<std::string>{"Fail", "Count 5"}));
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(Log::containsSince(mark, "index 9 outside jobs of 5"));
}

// Whoever asks, and whenever in the frame, the play lasts its full duration.
class Asker : public Behaviour {
public:
    TweenAnimation* target = nullptr;
    bool ask = false;
    // Restarts the target from inside a frame. The flag is cleared at once, so one request gives
    // one restart and later frames leave the play alone.
    void onFrame() override {
        if (ask && target) target->restart();
        ask = false;
    }
};

TEST_F(TweenTest, FullDurationWhicheverBehaviourAsks) {
    for (bool askerFirst : {true, false}) {
        SCOPED_TRACE(askerFirst ? "asked before the tween's frame" : "asked after the tween's frame");
        Asker* early = nullptr;
        // Creation order decides who gets the frame first: this asker is made before the tween's
        // object, the other one after it.
        if (askerFirst) early = &object("early").addComponent<Asker>();
        GameObject& o = object("fade");
        RectTransform& r = o.addComponent<RectTransform>();
        TweenAnimation& t = o.addComponent<TweenAnimation>();
        t.to = {100, 0, 0};
        t.duration = 1;
        Asker& asker = early ? *early : object("late").addComponent<Asker>();
        asker.target = &t;
        frames(1);  // everything started
        asker.ask = true;
        // The frame of the request must not count as play time in either order. Nine more frames
        // then give 90 with the tween still playing, and the next one ends it. If the request
        // frame counted, the play asked for before the tween's own frame would end one frame
        // early.
        frames(1);  // the frame in which it is asked
        frames(9);
        EXPECT_TRUE(t.isPlaying());
        EXPECT_NEAR(r.anchoredPosition.x, 90, 1e-3);
        frames(1);
        EXPECT_FALSE(t.isPlaying());
    }
}

TEST_F(TweenTest, EachPropertyMovesItsTarget) {
    GameObject& world3d = object("arrow");
    auto& s = world3d.addComponent<TweenAnimation>();
    s.property = TweenProperty::Scale;
    s.from = {1, 1, 1};
    s.to = {2, 2, 2};
    s.duration = 1;
    // Neither property nor start is set here, so the defaults must move the position from zero.
    // The object has no RectTransform, so the movement shows in the local position: half of 10 is
    // 5.
    auto& p = object("marker").addComponent<TweenAnimation>();
    p.to = {0, 10, 0};
    p.duration = 1;

    GameObject& grouped = object("FadePanel");
    CanvasGroup& group = grouped.addComponent<CanvasGroup>();
    // The image shares its object with the group and must keep its alpha of 1; fading both would
    // apply the fade twice to what is drawn.
    Image& underGroup = grouped.addComponent<Image>();
    auto& g = grouped.addComponent<TweenAnimation>();
    g.property = TweenProperty::Alpha;
    g.fromAlpha = 1;
    g.toAlpha = 0;
    g.duration = 1;

    GameObject& plain = object("label");
    Image& img = plain.addComponent<Image>();
    Text& txt = plain.addComponent<Text>();
    auto& a = plain.addComponent<TweenAnimation>();
    // The alpha ends stay at their defaults, so the 0.5 expected below depends on those defaults
    // as well as on the sampling. Image and text sit on one object and both must fade.
    a.property = TweenProperty::Alpha;
    a.duration = 1;

    // Sampling writes the value at once, without a play or a frame, so the targets can be read
    // straight after it.
    for (TweenAnimation* t : {&s, &p, &g, &a}) t->sample(0.5f);
    EXPECT_FLOAT_EQ(world3d.transform().localScale().x, 1.5f);
    EXPECT_FLOAT_EQ(p.gameObject().transform().localPosition().y, 5);
    EXPECT_FLOAT_EQ(group.alpha, 0.5f);
    EXPECT_FLOAT_EQ(underGroup.color.a, 1) << "with a group, the group fades";
    EXPECT_FLOAT_EQ(img.color.a, 0.5f);
    EXPECT_FLOAT_EQ(txt.color.a, 0.5f);

    size_t mark = Log::mark();
    auto& lonely = object("empty").addComponent<TweenAnimation>();
    lonely.property = TweenProperty::Alpha;
    // With nothing to fade, a sample must log the problem and return instead of failing. The check
    // asks only that the message appears, not how often.
    lonely.sample(0.5f);
    lonely.sample(0.7f);
    EXPECT_TRUE(Log::containsSince(mark, "no CanvasGroup, Image or Text"));
}

TEST_F(TweenTest, OperationsAndSettingsByName) {
    Registry::call(*tween, "Restart");
    frames(5);
    Registry::call(*tween, "PlayBackward");
    frames(5);
    EXPECT_NEAR(x(), 0, 1e-3);
    Registry::call(*tween, "PlayForward");
    EXPECT_TRUE(tween->isPlaying());

    test::NoRefs refs;
    // Enum fields are set by the text of their value. A word that names no value throws
    // FieldError, as the last two lines check, so a misspelt setting can't pass unnoticed.
    Registry::setField(*tween, "ease", "OutBack", refs);
    EXPECT_EQ(tween->ease, Ease::OutBack);
    Registry::setField(*tween, "property", "Alpha", refs);
    EXPECT_EQ(tween->property, TweenProperty::Alpha);
    EXPECT_THROW(Registry::setField(*tween, "ease", "Wobbly", refs), FieldError);
    EXPECT_THROW(Registry::setField(*tween, "property", "Colour", refs), FieldError);
}

TEST(EasingTest, CurvesStartAtZeroEndAtOne) {
    // The loop relies on the enum counting up from 0 without gaps and ending at OutBounce. A curve
    // added after that one would not be covered until this bound moves.
    for (int i = 0; i <= static_cast<int>(Ease::OutBounce); ++i) {
        Ease e = static_cast<Ease>(i);
        SCOPED_TRACE(Easing::name(e));
        // Exact equality is intended at both ends: a tween that finishes on a curve value slightly
        // off 1 would miss its end position.
        EXPECT_EQ(Easing::apply(e, 0), 0);
        EXPECT_EQ(Easing::apply(e, 1), 1);
        EXPECT_EQ(Easing::apply(e, -3), 0) << "time outside 0..1 is held to it";
        EXPECT_EQ(Easing::apply(e, 4), 1);
        EXPECT_EQ(Easing::parse(Easing::name(e)), e);
    }
    struct Case {
        Ease e;
        float t, expected;
    };
    // Mid-curve values worked by hand: in-quad at 0.5 is 0.5 squared, 0.25; out-quad mirrors it, 1
    // - 0.25 = 0.75; in-out-quad at 0.25 is 2 * 0.0625 = 0.125. Out-bounce first touches 1 at 1 /
    // 2.75, where its opening parabola ends.
    const Case cases[] = {{Ease::Linear, 0.25f, 0.25f},   {Ease::InQuad, 0.5f, 0.25f},
                          {Ease::OutQuad, 0.5f, 0.75f},   {Ease::InOutQuad, 0.25f, 0.125f},
                          {Ease::InOutCubic, 0.5f, 0.5f}, {Ease::InOutSine, 0.5f, 0.5f},
                          {Ease::InOutBack, 0.5f, 0.5f},  {Ease::OutBounce, 1 / 2.75f, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Easing::name(c.e));
        EXPECT_NEAR(Easing::apply(c.e, c.t), c.expected, 1e-4);
    }
    float peak = 0;
    // Only time is held to 0..1, not the result, so a tween on this curve goes past its end value
    // for a while.
    for (float t = 0; t <= 1; t += 0.01f) peak = std::max(peak, Easing::apply(Ease::OutBack, t));
    EXPECT_GT(peak, 1.05f) << "out-back overshoots before it settles";
}

}  // namespace
}  // namespace hl
