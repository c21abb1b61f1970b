// The HUD's limit sign: the town's limit inside a town's area, the
// highways' outside, the text rebuilt as the truck crosses, and never more
// than the fines allow.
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

// A scene posting more than the fines allow (the open road once read 80
// while the first fine fell above 60): the sign shows at most the speed fined
// first, and driving at the figure it shows is never fined.
TEST(RoadLimitSign, NeverPostsMoreThanTheFirstFineAllows) {
    PlayScene s;
    s.frame();
    s.enterBoard(0);
    s.selectJob(0);
    s.accept();
    Prefs::setInt("MyMoney", 1000);
    s.pm->Gold = 1000;
    GameObject& o = s.world.createObject("LimitSign");
    Text& text = o.addComponent<Text>();
    RoadLimitSign& sign = o.addComponent<RoadLimitSign>();
    sign.TownMin = {{-170, -170}};
    sign.TownMax = {{170, 170}};
    sign.TownLimit = 70;
    sign.RoadLimit = 80;
    sign.LimitText = &text;
    for (Vec3 at : {Vec3{0, 0.6f, 0}, Vec3{600, 0.6f, 40}}) {
        SCOPED_TRACE(at.x);
        s.truck().transform().setPosition(at);
        s.controller().speed = 0;
        s.frame();
        EXPECT_EQ(text.text, "60");
        s.controller().speed = sign.shownLimit;
        s.frame();
        EXPECT_EQ(s.pm->Gold, 1000) << "fined at the posted speed";
        EXPECT_FALSE(s.shown("FinePanel"));
        // Just over what is posted: the fine the player was warned of.
        s.controller().speed = sign.shownLimit + 0.5f;
        s.frame();
        EXPECT_EQ(s.pm->Gold, 900);
        s.pm->Gold = 1000;
        Prefs::setInt("MyMoney", 1000);
        s.controller().speed = 0;
        s.frame();
    }
}

}  // namespace
}  // namespace hl::test
