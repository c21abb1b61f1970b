// The reversing aid on the shipped play scene, and the ribbons the renderer
// makes of its paths: only while a hitched rig backs, red from the fold.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/render/GroundPaths.h"
#include "engine/ui/HoldButton.h"
#include "game/flow/ReversingAid.h"
#include "tests/app/rigs/RealRig.h"

namespace hl::test {
namespace {

bool red(const GroundPaths::Vertex& v) { return v.r > 0.9f && v.g < 0.3f; }

TEST(GroundPaths, TheAidShowsItsPathsOnlyWhileAHitchedRigBacks) {
    RealRig rig;
    ReversingAid* aid = ReversingAid::instance.get();
    ASSERT_NE(aid, nullptr) << "the play scene has no reversing aid";
    std::vector<GroundPaths::Vertex> v;
    v.reserve(2 * (RigPrediction::kSteps * 6 + 6));
    const size_t room = v.capacity();
    struct Case {
        int look;  // < 0: no trailer
        float brake, throttle;
        bool shows;
    };
    const Case cases[] = {{0, 0, 0, false}, {0, 0, 1, false}, {0, 1, 0, true}, {1, 1, 0, true}, {-1, 1, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "look " << c.look << " brake " << c.brake << " throttle " << c.throttle);
        rig.use(0, c.look);
        aid->Truck = rig.truck;
        rig.hands(c.throttle, c.brake, 0);
        rig.run(1.5f);
        EXPECT_EQ(aid->showing(), c.shows);
        EXPECT_EQ(rig.object("ReverseAnglePanel").activeSelf(), c.shows);
        EXPECT_EQ(rig.object("ReverseAssistButton").activeSelf(), c.shows);
        GroundPaths::build(*aid, v);
        EXPECT_EQ(v.capacity(), room) << "the ribbons outgrew their storage";
        if (!c.shows) {
            EXPECT_TRUE(v.empty());
            continue;
        }
        // Straight back: two whole ribbons, nothing red.
        EXPECT_EQ(v.size(), size_t(2 * RigPrediction::kSteps * 6));
        EXPECT_EQ(std::count_if(v.begin(), v.end(), red), 0);
        // A steer that folds the rig within the ten metres: red from there,
        // and a bar across each ribbon.
        rig.hands(0, 1, 1);
        rig.run(0.5f);
        GroundPaths::build(*aid, v);
        const RigPrediction& p = aid->prediction();
        ASSERT_GE(p.jackknifeAt, 0);
        EXPECT_GT(std::count_if(v.begin(), v.end(), red), 0);
        EXPECT_FALSE(red(v.front())) << "red from the start";
        EXPECT_EQ(v.size(), size_t(2 * ((p.count - 1) * 6 + 6)));
    }
}

TEST(GroundPaths, HoldingTheAssistStraightensTheRigWhateverTheSteering) {
    RealRig rig;
    ReversingAid* aid = ReversingAid::instance.get();
    ASSERT_NE(aid, nullptr);
    rig.use(0, 0);
    aid->Truck = rig.truck;
    rig.hands(0, 1, 0.6f);
    rig.run(3);
    ASSERT_GT(rig.trailer->articulation(), 10);
    auto* assist = rig.object("ReverseAssistButton").getComponent<HoldButton>();
    ASSERT_TRUE(assist->press(7));
    rig.run(0.1f);
    // The player still holds the steer right; the assist steers left.
    EXPECT_LT(aid->SuggestedSteer, 0);
    EXPECT_LT(rig.truck->steerTarget(), 0);
    rig.run(8);
    EXPECT_NEAR(rig.trailer->articulation(), 0, 3);
    assist->release(7);
    rig.run(0.5f);
    EXPECT_GT(rig.truck->steerTarget(), 0) << "the player's steering is back";
}

}  // namespace
}  // namespace hl::test
