// The lamps drawn on the shipped rigs follow the driver's controls: which
// glowing parts are lit with the lights switch, the brake, reverse gear and
// the indicators, on the truck and on the back of the trailer it tows.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/flow/PlayManager.h"
#include "tests/app/rigs/RealRig.h"

namespace hl {
namespace {

using test::RealRig;

// Which kinds of lamp are lit: the glowing parts shown, by the end of their name.
std::set<std::string> litLamps(RealRig& rig) {
    static const char* kinds[] = {"HeadLight", "BrakeLight", "ReverseLight", "RearIndicator", "Indicator"};
    std::set<std::string> lit;
    for (MeshRenderer* r : rig.truckObject->getComponentsInChildren<MeshRenderer>()) {
        GameObject& o = r->gameObject();
        if (!r->emissive || !o.activeInHierarchy()) continue;
        const bool trailer = o.name.find("Trailer") != std::string::npos;
        for (const char* k : kinds) {
            const std::string name = o.name;
            const size_t at = name.rfind(k);
            if (at == std::string::npos || name.size() != at + std::string(k).size() + 1) continue;
            const char side = name.back();
            lit.insert(std::string(trailer ? "trailer " : "") + k + (side == '0' ? " left" : " right"));
            break;
        }
    }
    return lit;
}

TEST(RigLamps, FollowTheLightsBrakeGearAndIndicators) {
    RealRig rig;
    PlayManager& pm = *PlayManager::instance.get();
    struct Case {
        const char* what;
        bool lights;
        float throttle, brake;  // held for a second from a standstill
        int indicator;          // 0 none, -1 left, 1 right, 2 hazard
        std::set<std::string> lit;
    };
    const std::set<std::string> brakes = {"BrakeLight left", "BrakeLight right", "trailer BrakeLight left",
                                          "trailer BrakeLight right"};
    const std::set<std::string> reverse = {"ReverseLight left", "ReverseLight right", "trailer ReverseLight left",
                                           "trailer ReverseLight right"};
    const std::set<std::string> left = {"Indicator left", "RearIndicator left", "trailer RearIndicator left"};
    const std::set<std::string> right = {"Indicator right", "RearIndicator right", "trailer RearIndicator right"};
    auto join = [](std::set<std::string> a, const std::set<std::string>& b) {
        a.insert(b.begin(), b.end());
        return a;
    };
    // A truck standing still holds itself on its brakes, and shows it.
    const Case cases[] = {
        {"parked", false, 0, 0, 0, brakes},
        {"lights on", true, 0, 0, 0, join(brakes, {"HeadLight left", "HeadLight right"})},
        {"driving off", false, 0.6f, 0, 0, {}},
        {"left indicator, lit phase", false, 0, 0, -1, join(brakes, left)},
        {"right indicator, lit phase", false, 0, 0, 1, join(brakes, right)},
        {"hazard lights with the lights on", true, 0, 0, 2,
         join(join(brakes, join(left, right)), {"HeadLight left", "HeadLight right"})},
        {"brake pedal held from a standstill: backing in reverse gear", false, 0, 0.8f, 0, reverse},
    };
    for (int truck : {0, 3}) {
        for (int look : {0, 2}) {
            for (const Case& c : cases) {
                SCOPED_TRACE(::testing::Message() << "truck " << truck << ", look " << look << ": " << c.what);
                // A touch of the pedal at a standstill puts a truck left in
                // reverse back in forward gear.
                rig.use(truck, look);
                rig.hands(0.5f, 0, 0);
                rig.run(0.1f);
                rig.use(truck, look);
                pm.playerIns = rig.truckObject;
                pm.PlayerControle = rig.truck;
                rig.truck->headLightsOn = false;
                if (c.lights) pm.HeadLightON();
                rig.hands(c.throttle, c.brake, 0);
                if (c.indicator == -1) pm.TurnLeft();
                if (c.indicator == 1) pm.TurnRight();
                if (c.indicator == 2) pm.TurnBothOn();
                // The first lit phase of a blink is 0.5 s to 1 s after the press.
                rig.run(0.75f);
                EXPECT_EQ(litLamps(rig), c.lit);
                if (c.indicator != 0) {
                    rig.run(0.5f);  // the dark phase
                    for (const std::string& l : litLamps(rig)) EXPECT_EQ(l.find("Indicator"), std::string::npos) << l;
                    // Off again, so the next case starts dark.
                    if (c.indicator == -1) pm.TurnLeft();
                    if (c.indicator == 1) pm.TurnRight();
                    if (c.indicator == 2) pm.TurnBothOn();
                    rig.run(1.1f);
                }
                rig.hands(0, 0, 0);
            }
        }
    }
}

// Braking while rolling forwards lights the brake lamps, truck and trailer
// alike, and nothing else; letting go while rolling puts them out.
TEST(RigLamps, BrakingWhileRollingLightsTheBrakeLamps) {
    RealRig rig;
    rig.use(1, 1);
    rig.hands(0.8f, 0, 0);
    rig.run(3.0f);
    rig.hands(0, 1, 0);
    rig.run(0.3f);
    EXPECT_EQ(litLamps(rig), (std::set<std::string>{"BrakeLight left", "BrakeLight right", "trailer BrakeLight left",
                                                    "trailer BrakeLight right"}));
    ASSERT_GT(rig.truck->speed, 5.0f) << "the rig stopped already";
    rig.hands(0, 0, 0);
    rig.run(0.1f);
    EXPECT_EQ(litLamps(rig), std::set<std::string>{});
}

}  // namespace
}  // namespace hl
