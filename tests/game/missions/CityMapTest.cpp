// The city map, the play scene's job rows and the mission buttons.
#include <gtest/gtest.h>

#include "../PlayScene.h"
#include "game/missions/MapSelection.h"
#include "game/missions/MissionButtonScript.h"

namespace hl::test {
namespace {

struct MapScene {
    PlayScene s;
    MapSelection* map = nullptr;
    // Pass fresh as false when the test has written preferences beforehand and the scene has to
    // start from them.
    explicit MapScene(PlayManager::SceneNameType kind, bool fresh = true)
        : s([&] {
              PlaySceneOptions o;
              o.kind = kind;
              o.freshStore = fresh;
              return o;
          }()) {
        GameObject& g = s.world.createObject("CityMap");
        map = &g.addComponent<MapSelection>();
        map->Selected = "on";
        map->UnSelected = "off";
        // The points are added in index order, so MapPoint[p] is the one that SelectPoint(p)
        // means.
        for (int p = 0; p < 4; ++p) map->MapPoint.push_back(&s.world.createObject("Point", &g).addComponent<Image>());
    }
    // Gives "on", "off", or an empty string for a point whose sprite was not set. The index is not
    // checked, so p must be 0 to 3.
    std::string look(int p) { return map->MapPoint[static_cast<size_t>(p)]->sprite; }
};

TEST(CityMap, FirstStartHighlightsPointTwoAndSpawnsInCityZero) {
    MapScene m(PlayManager::SceneNameType::Garage);
    m.s.frame();
    EXPECT_EQ(Prefs::getInt("MapSelected"), 2);
    EXPECT_EQ(m.look(2), "on");
    EXPECT_EQ(Prefs::getInt("SpawnPoint"), 0);
}

// Point and city numbers differ: point 0 is city 1, point 1 is city 3, point 2 is city 0 and point
// 3 is city 2. A number outside 0 to 3 gives -1.
TEST(CityMap, PointsMapToCities) {
    const int city[] = {1, 3, 0, 2};
    for (int p = 0; p < 4; ++p) EXPECT_EQ(MapSelection::cityOfPoint(p), city[p]);
    EXPECT_EQ(MapSelection::cityOfPoint(4), -1);
    EXPECT_EQ(MapSelection::cityOfPoint(-1), -1);
}

// The tapped city is the spawn city at once, whichever start reads it first.
TEST(CityMap, TappingAPointMakesItsCityTheSpawnCityAtOnce) {
    MapScene m(PlayManager::SceneNameType::Garage);
    m.s.frame();
    // No frame follows before the checks, so the tap itself must store the city and move the
    // manager's spawn point. Point 1 gives city 3.
    m.map->SelectPoint(1);
    EXPECT_EQ(Prefs::getInt("MapSelected"), 1);
    EXPECT_EQ(Prefs::getInt("SpawnPoint"), 3);
    EXPECT_EQ(m.s.pm->SpawnPoint.get(), m.s.spawnPoints[3]);
    for (int p = 0; p < 4; ++p) EXPECT_EQ(m.look(p), p == 1 ? "on" : "off");
}

// In the play scene the points are job rows: a job index is no city point.
TEST(CityMap, JobRowsSelectTheJobAndLeaveTheMapSelectionAlone) {
    Prefs::openInMemory();
    Prefs::deleteAll();
    Prefs::setInt("MapSelected", 3);  // city 2
    MapScene m(PlayManager::SceneNameType::Play, false);
    m.s.frame();
    m.s.enterBoard(2);
    // Row 4 is a valid job but lies past the last map point, 3. Read as a point it would give city
    // -1; instead the saved point 3 and its city 2 must survive.
    m.map->SelectPoint(4);
    EXPECT_EQ(Prefs::getInt("MapSelected"), 3);
    EXPECT_EQ(m.s.gm->_currMissionIndex, 4);
    EXPECT_EQ(Prefs::getInt("SpawnPoint"), 2);
}

// A saved selection that is no point of the map is not the game's: it reads
// as absent, so the map starts as on a fresh install (point 2, city 0).
TEST(CityMap, ASavedSelectionThatIsNoPointReadsAsAbsent) {
    Prefs::openInMemory();
    Prefs::deleteAll();
    Prefs::setInt("MapSelected", 9);
    // A spawn city other than 0, so the 0 expected below has to be written by the map's start.
    Prefs::setInt("SpawnPoint", 1);
    MapScene m(PlayManager::SceneNameType::Garage, false);
    m.s.frame();
    // The start paints only the highlighted point and leaves the others empty, whereas a tap also
    // paints the rest "off".
    for (int p = 0; p < 4; ++p) EXPECT_EQ(m.look(p), p == 2 ? "on" : "") << p;
    EXPECT_EQ(Prefs::getInt("MapSelected"), 2);
    EXPECT_EQ(Prefs::getInt("SpawnPoint"), 0);
}

// Only the presence of the key counts: a stored 0 unlocks the button just as 5 does.
TEST(MissionButton, UnlocksByTheBareKeysPresenceAfterHalfASecond) {
    struct Case {
        float key;
        bool stored;
        int value;
    } cases[] = {{7, true, 0}, {7, true, 5}, {7, false, 0}, {12, true, 1}};
    for (const auto& c : cases) {
        PlayScene s;
        s.frame();
        GameObject& g = s.world.createObject("MissionButton");
        // The button stays inactive until its fields and the stored key are in place; the waits
        // below count from its activation.
        g.setActive(false);
        // Four children are needed because the fourth, child(3), is the one expected to be active
        // only while the button is locked.
        for (int i = 0; i < 4; ++i) s.world.createObject("Child", &g);
        g.addComponent<Button>();
        auto& mb = g.addComponent<MissionButtonScript>();
        mb.missionkey = c.key;
        mb._currentCity = 1;
        mb._missionIndex = 2;
        mb._shipmentTitles = &s.world.createObject("Title").addComponent<Text>();
        mb._costs = &s.world.createObject("Cost").addComponent<Text>();
        mb.LockImage = &s.world.createObject("Lock").addComponent<Image>();
        mb.Lock = "lock";
        mb.UnLock = "open";
        if (c.stored) Prefs::setInt(GameText::general(c.key), c.value);
        g.setActive(true);
        s.run(0.4f);
        EXPECT_EQ(mb._costs->text, "") << "the check waits half a second";
        s.run(0.2f);
        EXPECT_EQ(mb.clickableTrue, c.stored);
        EXPECT_EQ(g.getComponent<Button>()->interactable, c.stored);
        EXPECT_EQ(g.transform().child(3)->gameObject().activeSelf(), !c.stored);
        EXPECT_EQ(mb.LockImage->sprite, c.stored ? "open" : "lock");
        EXPECT_EQ(mb._shipmentTitles->text, "Shipment 1.2");
        EXPECT_EQ(mb._costs->text, "2200");
        // The current city moves from 1 to 2 before the click. Even a locked button takes over the
        // new city and its cost, 2200 becoming 3200, but only an unlocked one makes its mission 2
        // current.
        s.gm->_currentCityNo = 2;
        s.gm->_currMissionIndex = 0;
        mb.MissionClick();
        EXPECT_EQ(mb._currentCity, 2);
        EXPECT_EQ(s.gm->_currMissionIndex, c.stored ? 2 : 0);
        EXPECT_EQ(mb._costs->text, "3200");
    }
}

}  // namespace
}  // namespace hl::test
