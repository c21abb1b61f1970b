// The manager's start of a scene: restoring the saved spawn city, truck and
// tutorial flag, and what it does with saves it cannot use.
#include <gtest/gtest.h>

#include "../PlayScene.h"
#include "engine/core/Log.h"

namespace hl::test {
namespace {

// With freshStore off, the values a test writes before building the scene survive into it. Each
// test that uses this opens and clears the in-memory store itself, since nothing else then
// separates it from the previous test.
PlaySceneOptions keepStore(PlayManager::SceneNameType kind = PlayManager::SceneNameType::Play) {
    PlaySceneOptions o;
    o.freshStore = false;
    o.kind = kind;
    return o;
}

// City 2, truck 1 and 1234 gold all differ from the defaults of 0, 3 and 200, so a start that
// ignored the save would fail here.
TEST(StartUp, RestoresTheSavedCityTruckAndTutorial) {
    Prefs::openInMemory();
    Prefs::deleteAll();
    Prefs::setInt("SpawnPoint", 2);
    Prefs::setInt("ThisTruck", 1);
    // Without this record truck 1 would count as unowned, and the start would swap it for truck 3.
    Prefs::setInt("Truck1", 0);  // bought
    Prefs::setInt("Tutorial", 0);
    Prefs::setInt("MyMoney", 1234);
    PlayScene s(keepStore());
    s.frame();
    EXPECT_EQ(s.pm->SpawnPoint.get(), s.spawnPoints[2]);
    EXPECT_EQ(s.pm->CurrentTruck, 1);
    EXPECT_TRUE(s.trucks[1]->activeSelf());
    // Half a unit of tolerance allows for what the first frame does to the truck's position.
    EXPECT_NEAR(Vec3::distance(s.trucks[1]->transform().position(), PlayScene::spawnPosition(2)), 0, 0.5f);
    EXPECT_EQ(s.pm->TutorialOn, 0);
    EXPECT_EQ(s.pm->Gold, 1234);
    EXPECT_EQ(s.text("GoldText").text, "1234");
    EXPECT_EQ(s.world.timeScale(), 1);
}

TEST(StartUp, ASavedZeroSpawnPointIsKept) {
    Prefs::openInMemory();
    Prefs::deleteAll();
    Prefs::setInt("SpawnPoint", 0);
    PlayScene s(keepStore());
    // Marked after the scene is built and before its first frame, so only lines logged from the
    // start onwards count.
    const size_t mark = Log::mark();
    s.frame();
    // The fallback would store 0 as well, so the value alone proves little. It is the absence of a
    // log line about the key that shows 0 was accepted as a real index.
    EXPECT_EQ(Prefs::getInt("SpawnPoint", -1), 0);
    EXPECT_FALSE(Log::containsSince(mark, "SpawnPoint"));
}

// An old or edited save naming a city or truck the scene does not have is
// treated as absent: the default is written back and the scene starts.
TEST(StartUp, SavedIndicesOutsideTheirArraysFallBackToTheDefaults) {
    // Each key is tried past the end of its array and below zero. The value written back is that
    // key's own default, 0 for the city and 3 for the truck, and the log line must name both the
    // key and the rejected value.
    struct Case {
        const char* key;
        int stored;
        int written;
        const char* logged;
    } cases[] = {{"SpawnPoint", 7, 0, "\"SpawnPoint\" = 7"},
                 {"SpawnPoint", -1, 0, "\"SpawnPoint\" = -1"},
                 {"ThisTruck", 9, 3, "\"ThisTruck\" = 9"},
                 {"ThisTruck", -2, 3, "\"ThisTruck\" = -2"}};
    for (const auto& c : cases) {
        Prefs::openInMemory();
        Prefs::deleteAll();
        // Only the key under test is stored and the other one stays absent, so the checks for
        // truck 3 and city 0 hold in all four rows.
        Prefs::setInt(c.key, c.stored);
        PlayScene s(keepStore());
        const size_t mark = Log::mark();
        s.frame();
        EXPECT_EQ(Prefs::getInt(c.key), c.written) << c.key << " " << c.stored;
        EXPECT_TRUE(Log::containsSince(mark, c.logged)) << c.key << " " << c.stored;
        EXPECT_TRUE(s.trucks[3]->activeSelf()) << "the scene starts normally";
        EXPECT_EQ(s.pm->SpawnPoint.get(), s.spawnPoints[0]);
        EXPECT_TRUE(s.shown("PlayPanel")) << "the driving layout is up";
    }
}

// Browsing the garage stores the truck shown, owned or not; the play scene
// only ever drives an owned one.
TEST(StartUp, AnUnownedSavedTruckIsNotDriven) {
    // Only a price of exactly 0 means owned: 4999 still sends truck 0 back to truck 3. Truck 1
    // without a record falls back to its factory price and is unowned, while truck 3 needs no
    // record because its factory price is already 0.
    struct Case {
        int truck;
        int priceRecord;  // -1: never written (the scene's factory price counts)
        int driven;
    } cases[] = {{1, -1, 3}, {1, 10000, 3}, {1, 0, 1}, {0, 4999, 3}, {2, 0, 2}, {3, -1, 3}};
    for (const auto& c : cases) {
        Prefs::openInMemory();
        Prefs::deleteAll();
        Prefs::setInt("ThisTruck", c.truck);
        // A -1 leaves the key out of the store altogether instead of writing -1 as a price.
        if (c.priceRecord >= 0) Prefs::setInt("Truck" + std::to_string(c.truck), c.priceRecord);
        PlayScene s(keepStore());
        s.frame();
        EXPECT_EQ(s.pm->CurrentTruck, c.driven) << c.truck << "/" << c.priceRecord;
        EXPECT_EQ(Prefs::getInt("ThisTruck"), c.driven) << c.truck << "/" << c.priceRecord;
        EXPECT_TRUE(s.trucks[static_cast<size_t>(c.driven)]->activeSelf());
    }
}

TEST(StartUp, TheGarageStillShowsAnUnownedTruck) {
    Prefs::openInMemory();
    Prefs::deleteAll();
    // The same save makes the play scene fall back to truck 3 in the test above, so this pins the
    // ownership check to the play scene.
    Prefs::setInt("ThisTruck", 1);
    PlayScene s(keepStore(PlayManager::SceneNameType::Garage));
    s.frame();
    EXPECT_EQ(s.pm->CurrentTruck, 1);
    EXPECT_TRUE(s.trucks[1]->activeSelf());
}

TEST(StartUp, FreeModeStartsWithTrailerVariantOneAndNoBoards) {
    // Mode 2 alone means free mode; 1 and 3 are here to catch a test for non-zero or for "at least
    // 2".
    struct Case {
        int mode;
        bool free;
    } cases[] = {{0, false}, {1, false}, {2, true}, {3, false}};
    for (const auto& c : cases) {
        Prefs::openInMemory();
        Prefs::deleteAll();
        Prefs::setInt("FreeMode", c.mode);
        PlayScene s(keepStore());
        // The list is filled before the first frame because the start is what hides these objects
        // in free mode.
        s.pm->FreeModeObjects.push_back(s.boards[0]);
        s.pm->FreeModeObjects.push_back(s.boards[1]);
        s.frame();
        EXPECT_EQ(s.truckTrailers[3]->activeSelf(), c.free) << c.mode;
        EXPECT_EQ(s.boards[0]->activeSelf(), !c.free) << c.mode;
        if (c.free) {
            EXPECT_EQ(s.pm->TManager->CurrentTrailer, 1);
        }
    }
}

TEST(StartUp, SpawnOnStartHoldsTheTruckForASecondInThePlayScene) {
    PlayScene s;
    s.frame();
    // Moved well away from the city first, so that the return to spawn position 0 is a visible
    // change.
    s.truck().transform().setPosition({50, 0.75f, 50});
    s.pm->RetryTransform();
    EXPECT_TRUE(s.controller().body()->kinematic());
    EXPECT_NEAR(Vec3::distance(s.truck().transform().position(), PlayScene::spawnPosition(0)), 0, 0.01f);
    // The two checks fall at 0.9 and 1.1 seconds, on either side of the one-second hold. While the
    // body is kinematic, physics does not move the truck.
    s.run(0.9f);
    EXPECT_TRUE(s.controller().body()->kinematic());
    s.run(0.2f);
    EXPECT_FALSE(s.controller().body()->kinematic());
}

}  // namespace
}  // namespace hl::test
