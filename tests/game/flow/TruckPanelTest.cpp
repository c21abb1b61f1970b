// The manager's side of the garage the flow relies on: the truck panel's
// refresh, the choice of truck, and handing the truck to the player.
#include <gtest/gtest.h>

#include "../PlayScene.h"

namespace hl::test {
namespace {

PlaySceneOptions home() {
    PlaySceneOptions o;
    o.kind = PlayManager::SceneNameType::Home;
    return o;
}

TEST(TruckPanel, FirstOpeningWritesTheFactoryPricesAndShowsTheTruck) {
    PlayScene s(home());
    s.frame();  // the home layout opens the truck panel
    ASSERT_TRUE(s.shown("TruckPanel"));
    // The first frame opens the panel; this one lets its refresh write the price records and fill
    // in the texts.
    s.frame();
    // The default of -1 keeps a missing record from passing as truck 3's price, which really is 0.
    for (int t = 0; t < 4; ++t) EXPECT_EQ(Prefs::getInt("Truck" + std::to_string(t), -1), s.pm->TruckPrice[t]);
    EXPECT_EQ(s.text("NameText").text, "Starter");
    EXPECT_EQ(s.text("PriceText").text, "$ 0");
    EXPECT_EQ(s.text("GoldText").text, "200");
    EXPECT_FALSE(s.shown("BuyInGarage"));
    EXPECT_TRUE(s.pm->DriveButton->interactable);
    // Assigning the index draws nothing by itself. The price text and the buttons follow on the
    // next frame's refresh.
    s.pm->CurrentTruck = 1;
    s.frame();
    EXPECT_EQ(s.text("PriceText").text, "$ 10000");
    EXPECT_TRUE(s.shown("BuyInGarage"));
    EXPECT_TRUE(s.shown("PriceTextButton"));
    EXPECT_FALSE(s.pm->DriveButton->interactable);
}

TEST(TruckPanel, AStoredPriceWinsOverTheScenes) {
    Prefs::openInMemory();
    Prefs::deleteAll();
    // A 0 marks truck 2 as bought. The refresh must load it over the scene's price, or an owned
    // truck would go back on sale at every start.
    Prefs::setInt("Truck2", 0);
    PlaySceneOptions o = home();
    o.freshStore = false;
    PlayScene s(o);
    s.frame();
    s.pm->CurrentTruck = 2;
    s.frame();
    EXPECT_EQ(s.pm->TruckPrice[2], 0);
    EXPECT_TRUE(s.pm->DriveButton->interactable);
}

TEST(TruckPanel, SecondPressReturnsToTheDrivingLayout) {
    PlayScene s(home());
    s.frame();
    // The home layout has already opened the panel, so this one call is the closing press.
    s.pm->TruckPanelC();
    EXPECT_FALSE(s.shown("TruckPanel"));
    EXPECT_TRUE(s.shown("PlayPanel"));
}

TEST(TruckPanel, ChoosingATruckShowsOnlyItAndStoresIt) {
    PlayScene s;
    s.frame();
    // The scene starts with truck 3, so picking 0 forces a real change of the visible truck, the
    // stored index and the manager's references.
    s.pm->CurrentTruck = 0;
    s.pm->CurrentSelectTruck();
    EXPECT_EQ(Prefs::getInt("ThisTruck"), 0);
    for (int t = 0; t < 4; ++t) EXPECT_EQ(s.trucks[t]->activeSelf(), t == 0);
    EXPECT_EQ(s.pm->playerIns.get(), s.trucks[0]) << "the play scene's references follow the truck";
    EXPECT_EQ(s.pm->TManager.get(), s.trucks[0]->getComponent<TrailerManager>());
}

TEST(HandOver, PlayGameGivesTheTruckToThePlayerAndASecondCallTakesItBack) {
    PlayScene s;
    s.frame();
    VehicleSwitcher& sw = *s.world.findFirst<VehicleSwitcher>(true);
    ASSERT_FALSE(sw.vehicles.empty());
    EXPECT_EQ(sw.vehicles.front().get(), &s.controller());
    // PlayGame acts as a toggle: the first call ends the selecting state and gives control to the
    // player, and the second restores the selecting state and removes control.
    s.pm->PlayGame();
    EXPECT_FALSE(sw.selecting);
    EXPECT_TRUE(s.controller().canControl);
    EXPECT_TRUE(s.controller().engineRunning);
    s.pm->PlayGame();
    EXPECT_TRUE(sw.selecting);
    EXPECT_FALSE(s.controller().canControl);
}

TEST(SpawnOnStart, OutsideThePlaySceneItOnlyMovesTheTruck) {
    PlaySceneOptions o = home();
    PlayScene s(o);
    s.frame();
    s.pm->playerIns = s.trucks[3];
    s.pm->PanelSettings(24);
    // A scale of 0.5 is neither paused nor normal speed, so SpawnOnStart cannot write either value
    // unnoticed. The open map panel serves the same purpose for the layout.
    s.world.setTimeScale(0.5f);
    s.trucks[3]->transform().setPosition({5, 5, 5});
    s.pm->SpawnOnStart();
    // No frame runs between the move and this check, so the position can be compared exactly.
    EXPECT_EQ(s.trucks[3]->transform().position(), PlayScene::spawnPosition(0));
    EXPECT_TRUE(s.shown("CityMapPanel"));
    EXPECT_FLOAT_EQ(s.world.timeScale(), 0.5f);
}

}  // namespace
}  // namespace hl::test
