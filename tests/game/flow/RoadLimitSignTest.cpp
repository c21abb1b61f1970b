// The HUD's limit sign: the town's limit inside a town's area, the
// highways' outside, the text rebuilt as the truck crosses.
#include <gtest/gtest.h>

#include "../PlayScene.h"
#include "engine/ui/Text.h"
#include "game/flow/RoadLimitSign.h"

namespace hl::test {
namespace {

TEST(RoadLimitSign, ShowsTheTownsLimitInTownAndTheHighwaysBetween) {
    PlayScene s;
    s.frame();  // started: the truck is the manager's
    GameObject& o = s.world.createObject("LimitSign");
    Text& text = o.addComponent<Text>();
    RoadLimitSign& sign = o.addComponent<RoadLimitSign>();
    sign.TownMin = {{-170, -170}, {1370, 1030}};
    sign.TownMax = {{170, 170}, {1030, 1370}};  // the second given corner first
    sign.TownLimit = 50;
    sign.RoadLimit = 60;
    sign.LimitText = &text;
    struct Case {
        const char* where;
        Vec3 at;
        const char* shown;
    } cases[] = {
        {"town 0's middle", {0, 0.6f, 0}, "50"},
        {"town 0's edge street", {170, 0.6f, -57}, "50"},
        {"just out of town 0", {171, 0.6f, -57}, "60"},
        {"on the highway", {600, 0.6f, 40}, "60"},
        {"in town 1, corners given the wrong way round", {1200, 0.6f, 1200}, "50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        s.truck().transform().setPosition(c.at);
        s.frame();
        EXPECT_EQ(text.text, c.shown);
        EXPECT_EQ(sign.shownLimit, std::stof(c.shown));
    }
}

}  // namespace
}  // namespace hl::test
