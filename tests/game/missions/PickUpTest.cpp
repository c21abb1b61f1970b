// Pick points, trailer holders and the hitch.
#include <gtest/gtest.h>

#include "../PlayScene.h"
#include "engine/physics/Rigidbody.h"

namespace hl::test {
namespace {

// The second argument chooses the mode. With 0 the given point is left on alone, and with 1 all
// four come on, even though the index passed then is 0.
TEST(PickUp, PickPointsOneOrAllWithTheirMarkers) {
    PlayScene s;
    s.frame();
    s.pm->PickPointActive(3, 0);
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(s.pickPoints[c]->activeSelf(), c == 3);
        // Each marker sits under its pick point, so the search passes true to find it under a
        // point that is switched off as well.
        EXPECT_EQ(s.pickPoints[c]->getComponentInChildren<MiniMapItem>(true)->shown(), c == 3);
    }
    s.pm->PickPointActive(0, 1);
    for (int c = 0; c < 4; ++c) {
        EXPECT_TRUE(s.pickPoints[c]->activeSelf());
        EXPECT_TRUE(s.pickPoints[c]->getComponentInChildren<MiniMapItem>(true)->shown());
    }
}

TEST(PickUp, TheTrucksHolderConfiguresPartsAndCentreOfMassByVariant) {
    struct Case {
        int variant;
        bool longParts;
        // Variant 0 uses the long parts and Com[0], while variants 1 and 2 share the small parts
        // and Com[1].
        int com;
    } cases[] = {{0, true, 0}, {1, false, 1}, {2, false, 1}};
    PlayScene s;
    s.frame();
    TrailerManager& holder = *s.pm->TManager;
    auto* physics = holder.Trailer->getComponent<TrailerPhysics>();
    // All cases run on one holder, so each call must also undo what the variant before it switched
    // on.
    for (const auto& c : cases) {
        s.pm->TrailerSet(c.variant);
        EXPECT_TRUE(holder.Trailer->activeSelf());
        EXPECT_EQ(holder.LongTrailer[0]->activeSelf(), c.longParts) << c.variant;
        EXPECT_EQ(holder.SmallTrailer[0]->activeSelf(), !c.longParts) << c.variant;
        EXPECT_EQ(physics->centerOfMass.get(), holder.Com[c.com].get()) << c.variant;
        for (int v = 0; v < 3; ++v) EXPECT_EQ(holder.PlayerTrailer[v]->activeSelf(), v == c.variant);
    }
}

// The hitched trailer weighs what the job's cargo does; with no job under
// way (free drive) it keeps its own load.
TEST(PickUp, TheHitchedTrailerCarriesTheJobsCargo) {
    PlayScene s;
    s.frame();
    auto* physics = s.pm->TManager->Trailer->getComponent<TrailerPhysics>();
    const float own = physics->cargoMass;
    // The cargo is in the job table before the first TrailerSet, so the first check shows that the
    // figure counts only once a job is selected and active.
    s.gm->_gmMissionsLevels[1]._missions[3]._cargoMass = 17500;
    s.pm->TrailerSet(1);
    EXPECT_FLOAT_EQ(physics->cargoMass, own) << "no job: the trailer's own load";
    s.gm->_currentCityNo = 1;
    s.gm->_currMissionIndex = 3;
    s.pm->MissionActive = true;
    s.pm->TrailerSet(0);
    EXPECT_FLOAT_EQ(physics->cargoMass, 17500);
    s.frame();
    EXPECT_FLOAT_EQ(s.pm->TManager->Trailer->getComponent<Rigidbody>()->mass, physics->tareMass + 17500)
        << "the body weighs tare and load from the next step";
}

TEST(PickUp, AWaitingTrailerNeverTouchesACentreOfMass) {
    PlayScene s;
    s.frame();
    TrailerManager& waiting = *s.waiting[0]->getComponent<TrailerManager>();
    waiting.Com.clear();  // it has none, and needs none
    // On the truck's holder variant 2 takes Com[1]. Here the list is empty, so the call has to
    // switch the variant without reading an entry.
    waiting.GetTrailer(2);
    EXPECT_TRUE(waiting.PlayerTrailer[2]->activeSelf());
}

TEST(PickUp, AVariantOutsideTheHolderIsAConfigurationFault) {
    PlayScene s;
    s.frame();
    EXPECT_THROW(s.pm->TManager->GetTrailer(5), ConfigError);
}

TEST(PickUp, BrowsingWrapsBothWays) {
    PlayScene s;
    s.frame();
    // With three variants, next from 2 wraps to 0 and previous from 0 wraps to 2. The holder's own
    // index has to follow the manager's.
    s.pm->CurrentTrailer = 2;
    s.pm->TrailerNext();
    EXPECT_EQ(s.pm->CurrentTrailer, 0);
    s.pm->TrailerPre();
    EXPECT_EQ(s.pm->CurrentTrailer, 2);
    EXPECT_EQ(s.pm->TManager->CurrentTrailer, 2);
    s.pm->TManager->PlayerTrailer.clear();
    // With no variants there is nothing to wrap around, so the index must stay at 2.
    s.pm->TrailerNext();
    EXPECT_EQ(s.pm->CurrentTrailer, 2);
}

TEST(PickUp, OnlyTheTruckHitchesButEveryEntryTakesTheJobsVariant) {
    PlayScene s;
    s.frame();
    s.enterBoard(2);
    s.selectJob(2);
    s.accept();
    GameObject& stranger = s.world.createObject("Car");
    // Number is cleared first, so the 2 found afterwards can only come from the stranger's entry.
    s.hitches[2]->Number = 0;
    s.hitches[2]->enter(stranger);
    EXPECT_EQ(s.hitches[2]->Number, 2);
    EXPECT_TRUE(s.waiting[2]->activeSelf());
    EXPECT_FALSE(s.truckTrailers[3]->activeSelf());
    s.hitch(2);
    EXPECT_FALSE(s.waiting[2]->activeSelf());
    EXPECT_EQ(s.pm->CurrentTrailer, 2);
}

TEST(PickUp, TheHoldUnderThrottleKeepsTheTruckInPlace) {
    PlayScene s;
    s.frame();
    s.enterBoard(0);
    s.selectJob(0);
    s.accept();
    s.controller().StartEngine();
    s.controller().touch.accelerator = 1;
    s.hitch(0);
    const Vec3 at = s.truck().transform().position();
    // The hold lasts about half a second, so 0.4 s of full throttle still falls inside it.
    s.run(0.4f);
    EXPECT_LT(Vec3::distance(s.truck().transform().position(), at), 0.01f);
}

}  // namespace
}  // namespace hl::test
