/*
 * Queues presses by label or by point and checks which drawn button takes them in the next GUI
 * pass. Buttons exist only while a pass draws them: the shop's onGui asks for each one and acts
 * when the call returns true, and the GUI system keeps a list of what the last pass drew. That
 * system and its on/off switch belong to one world, while the static Gui calls go to whichever
 * world is current. Tests that build a second world must therefore make the first one current
 * again before they end.
 */
#include "engine/ui/Gui.h"

#include "tests/engine/ui/UiTestSupport.h"

namespace hl {
namespace {

// Draws two overlapping buttons each GUI pass and counts their presses.
class Shop : public Behaviour {
public:
    int buys = 0, backs = 0;
    void onGui() override {
        // The two rectangles share x from 150 to 300. "Back" is drawn later and so lies on top
        // there.
        if (Gui::button({100, 100, 200, 80}, "Buy")) ++buys;
        if (Gui::button({150, 100, 200, 80}, "Back")) ++backs;
    }
};

struct GuiTest : test::UiFixture {
    Shop* shop = nullptr;
    GuiSystem* gui = nullptr;
    void SetUp() override {
        test::UiFixture::SetUp();
        shop = &object("shop").addComponent<Shop>();
        gui = &world.system<GuiSystem>();
        world.tick(0.1);  // one pass drawn
    }
    void TearDown() override { test::UiFixture::TearDown(); }
};

TEST_F(GuiTest, APressIsTakenOnceByTheNextPass) {
    ASSERT_EQ(gui->buttons().size(), 2u);
    gui->queuePress("Buy");
    EXPECT_EQ(shop->buys, 0) << "nothing happens before the next pass";
    world.tick(0.1);
    EXPECT_EQ(shop->buys, 1);
    // The list describes the latest pass, so it has to be read before the next tick replaces it.
    EXPECT_TRUE(gui->buttons()[0].pressed);
    world.tick(0.1);
    world.tick(0.1);
    EXPECT_EQ(shop->buys, 1);
    EXPECT_EQ(shop->backs, 0);
    gui->queuePress("Buy");
    gui->queuePress("Buy");
    world.tick(0.1);
    EXPECT_EQ(shop->buys, 2) << "one frame, one press";
}

TEST_F(GuiTest, GreyedButtonsUseUpPressesWithoutActing) {
    // The switch stays off across frames until it is set again, so the pass below is drawn greyed.
    // The press is spent in that pass, and switching back on must not bring it back.
    Gui::setEnabled(false);
    gui->queuePress("Buy");
    world.tick(0.1);
    EXPECT_EQ(shop->buys, 0);
    ASSERT_EQ(gui->buttons().size(), 2u);
    EXPECT_FALSE(gui->buttons()[0].enabled) << "drawn greyed";
    Gui::setEnabled(true);
    world.tick(0.1);
    EXPECT_EQ(shop->buys, 0) << "the press on the greyed button does not fire later";
    EXPECT_TRUE(gui->buttons()[0].enabled);
}

TEST_F(GuiTest, APointPressesTheTopMostButtonOnTheScreen) {
    struct Case {
        Vec2 point;
        int buys, backs;
    };
    // "Buy" spans x 100 to 300 and "Back" 150 to 350. At 120 only "Buy" is hit; 200 lies in both
    // and goes to the one on top; 320 is only in "Back"; the point (50, 50) misses both.
    const Case cases[] = {{{120, 120}, 1, 0}, {{200, 120}, 0, 1}, {{320, 120}, 0, 1}, {{50, 50}, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.point.x));
        shop->buys = shop->backs = 0;
        gui->queuePressAt(c.point);
        world.tick(0.1);
        EXPECT_EQ(shop->buys, c.buys);
        EXPECT_EQ(shop->backs, c.backs);
    }
}

TEST_F(GuiTest, APressThatFindsNoButtonIsReported) {
    size_t mark = Log::mark();
    gui->queuePress("Sell");
    gui->queuePressAt({900, 600});
    world.tick(0.1);
    // One press by label and one by point both count as unmatched. The list covers a single pass,
    // so the next tick empties it.
    EXPECT_EQ(gui->unmatchedPresses().size(), 2u);
    EXPECT_TRUE(Log::containsSince(mark, "GUI press \"Sell\" reached no button"));
    world.tick(0.1);
    EXPECT_TRUE(gui->unmatchedPresses().empty());
}

TEST_F(GuiTest, NothingDrawnOutsideAWorld) {
    // Creating a world makes it the current one, and destroying it leaves none. The pointer is
    // kept to restore the fixture's world afterwards.
    World* saved = World::current();
    {
        World other;
        other.createObject("shop").addComponent<Shop>();
        other.system<GuiSystem>().queuePress("Buy");
        other.tick(0.1);
        EXPECT_EQ(other.system<GuiSystem>().buttons().size(), 2u);
        EXPECT_TRUE(gui->buttons().size() == 2u) << "each world keeps its own buttons";
    }
    EXPECT_EQ(World::current(), nullptr);
    // With no current world, the call must answer false instead of reaching for a GUI system.
    EXPECT_FALSE(Gui::button({0, 0, 10, 10}, "Buy"));
    saved->makeCurrent();
}

// A world left with its buttons off (a test that ends mid-tally, a run that
// quits behind the pause page) must not grey the next world's buttons.
TEST_F(GuiTest, TheButtonsSwitchBelongsToItsWorld) {
    World* saved = World::current();
    {
        World other;
        // Acts on the world just created, because that one is current now.
        Gui::setEnabled(false);
        EXPECT_FALSE(Gui::enabled());
        EXPECT_TRUE(gui->enabled()) << "the other world's buttons stay as they were";
    }
    {
        // Created after the switched-off world is gone. Had the switch been shared, this press
        // would be used up by a greyed button.
        World next;
        next.createObject("shop").addComponent<Shop>();
        next.system<GuiSystem>().queuePress("Buy");
        next.tick(0.1);
        EXPECT_TRUE(Gui::enabled());
        ASSERT_EQ(next.system<GuiSystem>().buttons().size(), 2u);
        EXPECT_TRUE(next.system<GuiSystem>().buttons()[0].pressed);
    }
    saved->makeCurrent();
}

}  // namespace
}  // namespace hl
