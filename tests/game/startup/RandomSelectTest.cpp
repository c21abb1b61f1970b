/*
 * Checks that RandomSelect puts a random sprite into an image each time its panel is switched on.
 * draws switches a panel off and on many times and counts the sprites seen; the cases compare
 * those counts with an even share, or check what an empty sprite list does.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "game/CameraTimerStartupTypes.h"
#include "game/startup/RandomSelect.h"

namespace hl {
namespace {

struct RandomSelectFixture : ::testing::Test {
    World w;
    void SetUp() override {
        registerCameraTimerStartupTypes();
        Log::setEcho(false);
        Log::clear();
        w.makeCurrent();
        // A fixed seed makes the draws repeatable, so the tolerance below does not fail by chance
        // from run to run.
        w.seed(7);
    }
    void TearDown() override { Log::setEcho(true); }

    std::map<std::string, int> draws(std::vector<std::string> sprites, int times) {
        GameObject& panel = w.createObject("exit");
        GameObject& pic = w.createObject("picture");
        auto& image = pic.addComponent<Image>();
        auto& r = panel.addComponent<RandomSelect>();
        r.ExitAdImage = std::move(sprites);
        r.ExitAd = &image;
        std::map<std::string, int> seen;
        for (int i = 0; i < times; ++i) {
            panel.setActive(false);
            panel.setActive(true);
            ++seen[image.sprite];
            EXPECT_EQ(image.sprite, r.ExitAdImage[static_cast<size_t>(r.num)]);
        }
        return seen;
    }
};

TEST_F(RandomSelectFixture, EverySpriteIsDrawnAboutEquallyOftenTheLastOneIncluded) {
    struct Case {
        std::vector<std::string> sprites;
    } cases[] = {{{"only"}}, {{"first", "second"}}, {{"a", "b", "c", "d"}}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.sprites.size());
        const int times = 2000;
        auto seen = draws(c.sprites, times);
        const double expected = static_cast<double>(times) / static_cast<double>(c.sprites.size());
        // With four sprites the share is 2000 / 4 = 500 and the tolerance 75, so 425 to 575
        // passes; a last sprite that was never drawn would count 0 and fail.
        for (auto& s : c.sprites) EXPECT_NEAR(seen[s], expected, expected * 0.15) << s;
    }
}

TEST_F(RandomSelectFixture, NoSpritesIsAConfigurationFaultThatLeavesThePictureAlone) {
    GameObject& panel = w.createObject("exit");
    // The panel is off while the component is set up, so the draw, and with it the fault, comes
    // only after the mark is taken.
    panel.setActive(false);
    auto& image = w.createObject("picture").addComponent<Image>();
    image.sprite = "before";
    auto& r = panel.addComponent<RandomSelect>();
    r.ExitAd = &image;
    size_t mark = Log::mark();
    panel.setActive(true);  // the engine writes the fault to the log and goes on
    EXPECT_TRUE(Log::containsSince(mark, "ExitAdImage"));
    EXPECT_EQ(image.sprite, "before");
}

}  // namespace
}  // namespace hl
