// The garage: the purse, buying and browsing trucks, the not-enough-gold
// prompt, the stat bars and the drive routine of the showroom.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "../PlayScene.h"
#include "engine/core/Log.h"
#include "game/garage/TruckConfig.h"

namespace hl::test {
namespace {

// Counts over the whole log and not from a mark, so a caller has to clear the log first to count
// only its own lines.
int logCount(const std::string& part) {
    int n = 0;
    for (const auto& l : Log::lines())
        if (l.text.find(part) != std::string::npos) ++n;
    return n;
}

PlaySceneOptions showroom() {
    PlaySceneOptions o;
    o.kind = PlayManager::SceneNameType::Home;  // its layout opens the truck panel
    return o;
}

struct Garage : ::testing::Test {
    PlayScene s{showroom()};
    // Echo is a global log setting, so TearDown has to switch it back on for the tests that
    // follow.
    void SetUp() override {
        Log::setEcho(false);
        s.frame();
        s.frame();  // the truck panel's first refresh writes the records
    }
    void TearDown() override { Log::setEcho(true); }
    // The manager works on a cached copy of the purse. Writing the record alone would leave Gold
    // at its old value, so GetGold has to follow the write.
    void setGold(int gold) {
        Prefs::setInt("MyMoney", gold);
        s.pm->GetGold();
    }
};

TEST_F(Garage, BuyingTheShownTruck) {
    struct Case {
        const char* what;
        int gold, truck;
        bool bought;
        int goldAfter;
    };
    // The gold left is the purse minus the price when the truck is bought: 25000 - 20000 = 5000
    // for truck 2. A purse equal to the price is enough, one gold less is not, and truck 3 has a
    // price of 0, so buying it succeeds and takes nothing.
    const Case cases[] = {
        {"just enough gold", 5000, 0, true, 0},
        {"more than enough", 25000, 2, true, 5000},
        {"one short", 4999, 0, false, 4999},
        {"no gold for a dear truck", 200, 2, false, 200},
        {"an owned truck costs nothing", 700, 3, true, 700},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The order matters. A purchase leaves 0 both in the store and in TruckPrice, and a stored
        // record wins over the scene's price. So the records go first, then the prices are reset,
        // and the frame lets the refresh write them out again.
        Prefs::deleteAll();
        s.pm->TruckPrice = {5000, 10000, 20000, 0};
        s.frame();
        setGold(c.gold);
        s.pm->CurrentTruck = c.truck;
        // Lets the panel's refresh catch up with the newly chosen truck before the purchase.
        s.frame();
        s.pm->BuyTruck();
        EXPECT_EQ(s.pm->Gold, c.goldAfter);
        EXPECT_EQ(Prefs::getInt("MyMoney"), c.goldAfter);
        // The prompt is checked before another frame runs, so BuyTruck has to raise it directly
        // and not leave it to the panel's refresh.
        EXPECT_EQ(s.shown("beShortOfGoldCoins"), !c.bought);
        s.frame();
        EXPECT_EQ(Prefs::getInt("Truck" + std::to_string(c.truck)) == 0, c.bought);
        EXPECT_EQ(s.shown("BuyInGarage"), !c.bought) << "the next frame's refresh follows the purchase";
        EXPECT_EQ(s.shown("PriceTextButton"), !c.bought);
        EXPECT_EQ(s.pm->DriveButton->interactable, c.bought);
        EXPECT_EQ(s.text("GoldText").text, std::to_string(c.goldAfter));
        s.run(3.1f);  // let any prompt go before the next case
    }
}

TEST_F(Garage, APurchaseRewritesEveryRecordAndOnlyTheBoughtOneChanges) {
    // Exactly the price of truck 1, so the purchase goes through and the record for that truck
    // becomes 0.
    setGold(10000);
    s.pm->CurrentTruck = 1;
    s.frame();
    s.pm->BuyTruck();
    EXPECT_EQ(Prefs::getInt("Truck0"), 5000);
    EXPECT_EQ(Prefs::getInt("Truck1"), 0);
    EXPECT_EQ(Prefs::getInt("Truck2"), 20000);
    EXPECT_EQ(Prefs::getInt("Truck3"), 0);
    // Bought for good: the scene's factory price no longer counts.
    s.pm->TruckPrice[1] = 10000;
    // The refresh reads the stored 0 back over the 10000 just put in memory.
    s.frame();
    EXPECT_EQ(s.pm->TruckPrice[1], 0);
    EXPECT_EQ(s.text("PriceText").text, "$ 0");
}

TEST_F(Garage, ThePromptHidesThreeSecondsAfterTheFirstFailure) {
    s.pm->CurrentTruck = 2;
    s.frame();
    // Truck 2 costs 20000 against a starting purse of 200, so the first failure starts the
    // three-second wait here.
    s.pm->BuyTruck();
    s.run(2.0f);
    s.pm->BuyTruck();  // a second failure while it is still up
    EXPECT_TRUE(s.shown("beShortOfGoldCoins"));
    // Now 2.9 seconds after the first failure and 0.9 after the second. The next step reaches 3.1,
    // where the prompt must be gone; had the second failure restarted the wait, it would stay up
    // until 5.0.
    s.run(0.9f);
    EXPECT_TRUE(s.shown("beShortOfGoldCoins"));
    s.run(0.2f);
    EXPECT_FALSE(s.shown("beShortOfGoldCoins")) << "the first failure's hide";
    EXPECT_EQ(s.pm->Gold, 200);
}

TEST_F(Garage, BrowsingWrapsBothWaysAndStoresEveryStep) {
    struct Case {
        int from;
        bool next;
        int to;
    };
    // There are four trucks, so next from 3 wraps to 0 and previous from 0 wraps to 3. The other
    // two rows are plain steps in each direction.
    const Case cases[] = {{3, true, 0}, {0, true, 1}, {0, false, 3}, {2, false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + (c.next ? " next" : " previous"));
        // This only sets the starting point and stores nothing, so the ThisTruck value checked
        // below has to come from TruckNext or TruckPrev.
        s.pm->CurrentTruck = c.from;
        c.next ? s.pm->TruckNext() : s.pm->TruckPrev();
        EXPECT_EQ(s.pm->CurrentTruck, c.to);
        EXPECT_EQ(Prefs::getInt("ThisTruck"), c.to) << "stored at once, owned or not";
        for (int t = 0; t < 4; ++t) EXPECT_EQ(s.trucks[t]->activeSelf(), t == c.to);
        // The visible truck and the stored index change within the call, but the name and price
        // texts wait for the panel's refresh.
        s.frame();
        EXPECT_EQ(s.text("NameText").text, s.pm->TruckName[c.to]);
        EXPECT_EQ(s.text("PriceText").text, "$ " + std::to_string(s.pm->TruckPrice[c.to]));
    }
}

TEST_F(Garage, AddedGoldStopsAtTheEndsOfTheRange) {
    struct Case {
        int gold, money, after;
    };
    // INT_MAX - 10 + 500 does not fit in an int, so the result has to stop at INT_MAX instead of
    // wrapping to a negative purse. In the last row the stored purse is itself below zero and
    // counts as 0, and taking 500 from that also ends at 0.
    const Case cases[] = {
        {200, 300, 500},
        {200, -300, 0},  // the purse's one rule: never below 0
        {INT_MAX - 10, 500, INT_MAX},
        {200, INT_MAX, INT_MAX},
        {INT_MIN + 10, -500, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.gold) + " + " + std::to_string(c.money));
        setGold(c.gold);
        s.pm->GetMoreGold(c.money);
        EXPECT_EQ(s.pm->Gold, c.after);
        EXPECT_EQ(Prefs::getInt("MyMoney"), c.after);
        // No frame runs after GetMoreGold, so the call must update the text itself.
        EXPECT_EQ(s.text("GoldText").text, std::to_string(c.after));
    }
}

TEST_F(Garage, AStoredPurseBelowZeroReadsAsEmptyAndBuysNothing) {
    // So far below zero that taking a price of 20000 off it would overflow an int. Reading it as 0
    // turns the purchase below into an ordinary shortage.
    setGold(INT_MIN + 5);
    EXPECT_EQ(s.pm->Gold, 0);
    EXPECT_EQ(Prefs::getInt("MyMoney"), 0) << "written back";
    s.pm->CurrentTruck = 2;
    s.frame();
    s.pm->BuyTruck();
    EXPECT_TRUE(s.shown("beShortOfGoldCoins"));
    EXPECT_EQ(s.pm->Gold, 0);
}

TEST_F(Garage, PurseDiagnosticsOnlyWithDebug) {
    // The checks search from the start of the log, so lines from SetUp have to go first.
    Log::clear();
    s.pm->GetGold();
    EXPECT_FALSE(Log::containsSince(0, "Save Gold = "));
    s.pm->debugOn = true;
    s.pm->GetGold();
    EXPECT_TRUE(Log::containsSince(0, "Save Gold = 200"));
    setGold(5000);
    s.pm->CurrentTruck = 0;
    s.frame();
    // Cleared again after the purse and the panel have been refreshed, because logCount scans the
    // whole log and only the lines of the purchase itself should be counted.
    Log::clear();
    s.pm->BuyTruck();
    EXPECT_EQ(logCount("New key is set"), 4) << "one line per truck record";
}

TEST_F(Garage, ClosingThePanelResumesDriving) {
    // SetUp leaves the truck panel open, so this closes a panel that is really showing. The
    // driving layout must return with its map and without the trailer panel.
    s.pm->TruckPanelDone();
    EXPECT_FALSE(s.shown("TruckPanel"));
    EXPECT_TRUE(s.shown("PlayPanel"));
    EXPECT_TRUE(s.shown("MiniMap"));
    EXPECT_TRUE(s.shown("MiniButton"));
    EXPECT_FALSE(s.shown("TrailerPanel"));
}

TEST_F(Garage, MoreGamesOpensOnlyWebLinks) {
    struct Case {
        const char* link;
        bool opened;
    };
    // Both web schemes pass, while other schemes and an empty link must open nothing.
    const Case cases[] = {
        {"https://example.org/games", true}, {"http://example.org/games", true}, {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},      {"market://details?id=x", false},   {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        // The list of opened links grows across the cases because they share one scene, so each
        // case compares with its own starting size. After the first two rows it holds 2 and must
        // stay there.
        const size_t before = s.world.application().openedUrls().size();
        s.pm->MoreGames(c.link);
        const auto& opened = s.world.application().openedUrls();
        EXPECT_EQ(opened.size(), before + (c.opened ? 1 : 0));
        if (c.opened) {
            EXPECT_EQ(opened.back(), c.link);
        }
    }
}

// ------------------------------------------------------------ stat bars

struct StatBars : ::testing::Test {
    PlayScene s{showroom()};
    TruckConfig* bars = nullptr;
    void SetUp() override {
        GameObject& display = s.world.createObject("Stats");
        // Switched off before the component is added, so it cannot start while its bars are still
        // empty. It draws once when it starts, and by then each bar needs its six segments.
        display.setActive(false);
        bars = &display.addComponent<TruckConfig>();
        for (auto* bar : {&bars->speed, &bars->pickup, &bars->handling})
            for (int i = 0; i < 6; ++i) bar->push_back(&s.world.createObject("seg", &display));
        display.setActive(true);
        s.frame();
    }
    // Returns the number of active segments and also fails if there is a gap: a level of 3 means
    // segments 0 to 2 are on, and on, off, on would not pass.
    int lit(const std::vector<Ref<GameObject>>& bar) {
        int n = 0;
        for (size_t i = 0; i < bar.size(); ++i) {
            if (bar[i]->activeSelf()) ++n;
            // Lit segments come first.
            if (i > 0 && bar[i]->activeSelf()) {
                EXPECT_TRUE(bar[i - 1]->activeSelf());
            }
        }
        return n;
    }
};

TEST_F(StatBars, EachTruckLightsItsLevelsAndHidesTheRest) {
    struct Case {
        int truck, speed, pickup, handling;
    };
    // A truck outside the table draws the last levels again.
    const Case cases[] = {{3, 5, 4, 5}, {0, 2, 5, 3}, {1, 3, 4, 3}, {2, 4, 3, 4}, {7, 4, 3, 4}, {-1, 4, 3, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.truck);
        s.pm->CurrentTruck = c.truck;
        s.frame();         // the display follows the shown truck every frame...
        bars->CurTruck();  // ...and draws when asked
        EXPECT_EQ(lit(bars->speed), c.speed);
        EXPECT_EQ(lit(bars->pickup), c.pickup);
        EXPECT_EQ(lit(bars->handling), c.handling);
    }
}

TEST_F(StatBars, TheDisplayDrawsTheShownTruckWhenItStartsAndOnlyWhenAsked) {
    EXPECT_EQ(lit(bars->speed), 5) << "truck 3, the stored choice";
    s.pm->CurrentTruck = 0;
    // The frame moves shownTruck to 0, but without a call to CurTruck the speed bar keeps the 5
    // segments of truck 3; truck 0 would light 2.
    s.frame();
    EXPECT_EQ(lit(bars->speed), 5) << "following the truck does not redraw";
    EXPECT_EQ(bars->shownTruck(), 0);
}

// ------------------------------------------------------------ the drive routine

TEST(DriveRoutine, TheShowroomTruckGoesAndTheChaseCameraTakesTheDrivenTruck) {
    Log::setEcho(false);
    PlayScene s(showroom());
    s.frame();
    GameObject& showroomTruck = s.world.createObject("Showroom");
    // The routine is checked through this tag: the lookup must still find the object at 0.1
    // seconds and no longer find it at 0.14.
    showroomTruck.tag = "homeScr";
    s.trucks[3]->setActive(true);
    // Input starts disabled so that its return at the end can be seen as the routine's own doing.
    Gui::setEnabled(false);
    s.ui->Drive();
    EXPECT_TRUE(s.shown("UILoading"));
    s.run(0.1f);
    EXPECT_NE(s.world.findWithTag("homeScr"), nullptr);
    // At 0.14 seconds the showroom truck, the loading screen and the camera target have all
    // changed over, yet input is still off. It has to be back by 0.34 seconds.
    s.run(0.04f);
    EXPECT_EQ(s.world.findWithTag("homeScr"), nullptr);
    EXPECT_FALSE(s.shown("UILoading"));
    GameObject* followed = s.world.findFirst<ChaseCamera>(true)->playerCar.get();
    EXPECT_EQ(followed, s.trucks[3]) << "the grandparent of the mainTruck object";
    EXPECT_FALSE(Gui::enabled());
    s.run(0.2f);
    EXPECT_TRUE(Gui::enabled()) << "the start buttons come back";
    Log::setEcho(true);
}

}  // namespace
}  // namespace hl::test
