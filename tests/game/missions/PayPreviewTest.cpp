#include <gtest/gtest.h>

#include <string>

#include "game/missions/PayPreview.h"
#include "game/missions/RouteGuide.h"

namespace hl {
namespace {

// The total the panel promises follows the tally's own rules: the clock
// starts from the limit's whole seconds, 25 a whole second left (halves to
// the even neighbour), never below nothing, never more than the limit's worth.
TEST(PayPreview, ExpectedTotalFollowsTheTallysRules) {
    struct Case {
        const char* what;
        float pay, limit, seconds, total;
    };
    const Case cases[] = {
        {"a quick drive", 400, 180, 100, 400 + 200 + 25 * 80},
        {"half a second left over goes to the even second", 400, 180, 101.5f, 400 + 200 + 25 * 78},
        {"and from an odd one up", 400, 180, 100.5f, 400 + 200 + 25 * 80},
        {"the limit's fraction never reaches the clock", 500, 90.7f, 30, 500 + 200 + 25 * 60},
        {"a drive longer than the limit earns the pay alone", 900, 300, 420, 900 + 200},
        {"an instant drive earns no more than the limit", 1000, 360, -5, 1000 + 200 + 25 * 360},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FLOAT_EQ(PayPreview::expectedTotal(c.pay, c.limit, c.seconds, 200), c.total);
    }
}

TEST(PayPreview, CaptionsReadTheWayThePanelWritesThem) {
    EXPECT_EQ(PayPreview::massCaption(8000), "8 吨 t");
    EXPECT_EQ(PayPreview::massCaption(8500), "8.5 吨 t");
    EXPECT_EQ(PayPreview::massCaption(21449), "21.4 吨 t");
    EXPECT_EQ(PayPreview::previewCaption(2575), "约$2575");
}

// The guide writes its distances on the HUD's scale, in driver-sized steps.
TEST(RouteGuide, CaptionsUseTheHudsDistances) {
    EXPECT_EQ(RouteGuide::turnCaption(RouteTurn::Way::Left, 30), "左转 Left 120 m");
    EXPECT_EQ(RouteGuide::turnCaption(RouteTurn::Way::Right, 250), "右转 Right 1 km");
    EXPECT_EQ(RouteGuide::turnCaption(RouteTurn::Way::Straight, 10), "直行 Straight 40 m");
    EXPECT_EQ(RouteGuide::arriveCaption(20), "到达 Arrive 80 m");
    EXPECT_EQ(RouteGuide::remainCaption(1000), "剩余 To go 4 km");
    EXPECT_EQ(RouteGuide::remainCaption(300), "剩余 To go 1.2 km");
    EXPECT_EQ(RouteGuide::distanceCaption(249), "1000 m");
    EXPECT_EQ(RouteGuide::distanceCaption(3.3f), "10 m");
    EXPECT_EQ(RouteGuide::distanceCaption(-4), "0 m");
}

}  // namespace
}  // namespace hl
