// The shipped HUD on screens from 4:3 to 21:9 at their densities: every
// control a finger can reach is at least 9 mm tall, lies on the screen,
// overlaps no other, and the HUD reaches the screen's sides.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "app/autopilot/AutopilotTypes.h"
#include "app/runner/Runner.h"
#include "app/window/WindowedGame.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/RenderRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/HoldButton.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiLayout.h"

namespace hl {
namespace {

struct Shape {
    const char* name;
    float width, height, dpi;
};
const Shape kShapes[] = {
    {"4:3 tablet", 2048, 1536, 264},       {"4:3 small tablet", 1024, 768, 132}, {"16:9 desktop", 1280, 720, 96},
    {"16:9 dense phone", 1920, 1080, 441}, {"18:9 phone", 2160, 1080, 402},      {"19.5:9 phone", 2340, 1080, 400},
    {"20:9 phone", 2400, 1080, 405},       {"21:9 phone", 2520, 1080, 400},      {"21:9 monitor", 3440, 1440, 110},
};

bool isTarget(const UiLayout::Node& n) {
    if (!(n.alpha > 0) || !n.blocksRaycasts || !n.interactable) return false;
    const GameObject& o = *n.object;
    for (auto* b : o.getComponents<Button>())
        if (b->isActiveAndEnabled() && b->isInteractable()) return true;
    for (auto* b : o.getComponents<HoldButton>())
        if (b->isActiveAndEnabled() && b->isInteractable()) return true;
    for (auto* s : o.getComponents<Slider>())
        if (s->isActiveAndEnabled() && s->isInteractable()) return true;
    return false;
}

struct Play : ::testing::Test {
    std::ostringstream out;
    std::unique_ptr<Runner> runner;
    void SetUp() override {
        Log::setEcho(false);
        Prefs::openInMemory();
        registerAutopilotTypes();
        runner = std::make_unique<Runner>(out);
        runner->loadSceneList(std::string(HAULAGE_CONTENT_DIR) + "/scenes.json");
    }
    void TearDown() override { Log::setEcho(true); }
    void steps(const std::string& text) {
        ASSERT_EQ(runner->runScript(json::parse(R"({"steps": )" + text + "}")), 0) << out.str();
    }

    // Checks the live targets of the screen as it stands on every shape;
    // `reachesSides`: the targets span the screen from side to side.
    // `under`: only the targets of that page, when set.
    void checkTargets(const char* state, bool reachesSides, size_t atLeast, const char* under = nullptr) {
        World& w = runner->world();
        for (const Shape& s : kShapes) {
            SCOPED_TRACE(std::string(state) + ", " + s.name);
            w.system<RenderRegistry>().setScreenDpi(s.dpi);
            std::vector<std::pair<std::string, Rect>> targets;
            for (const UiLayout::Node& n : UiLayout::build(w, s.width, s.height)) {
                if (!isTarget(n)) continue;
                bool inPage = !under;
                for (const GameObject* o = n.object; o && !inPage; o = o->parent()) inPage = o->name == under;
                if (!inPage) continue;
                const Rect r = n.screenRect;
                // Slid out of sight (a page's own HUD put away): not reachable.
                if (r.xMax() <= 0 || r.x >= s.width || r.yMax() <= 0 || r.y >= s.height) continue;
                targets.push_back({n.object->name, r});
            }
            ASSERT_GE(targets.size(), atLeast);
            float left = s.width, right = 0;
            const float mmPerPixel = Canvas::kMillimetresPerInch / s.dpi;
            for (size_t i = 0; i < targets.size(); ++i) {
                const auto& [name, r] = targets[i];
                SCOPED_TRACE(name);
                EXPECT_GE(r.height * mmPerPixel, 9.0f - 1e-3f);
                EXPECT_GE(r.x, -0.5f);
                EXPECT_GE(r.y, -0.5f);
                EXPECT_LE(r.xMax(), s.width + 0.5f);
                EXPECT_LE(r.yMax(), s.height + 0.5f);
                left = std::min(left, r.x);
                right = std::max(right, r.xMax());
                for (size_t j = i + 1; j < targets.size(); ++j) {
                    const Rect& o = targets[j].second;
                    const bool overlap = r.x < o.xMax() - 0.5f && o.x < r.xMax() - 0.5f && r.y < o.yMax() - 0.5f &&
                                         o.y < r.yMax() - 0.5f;
                    EXPECT_FALSE(overlap) << "overlaps " << targets[j].first;
                }
            }
            if (reachesSides) {
                // Within 24 layout units of either side (the HUD's margin),
                // not a band of the screen left unused.
                const float unit = w.findAll<Canvas>()[0]->scaleFor(s.width, s.height, s.dpi);
                EXPECT_LE(left, 24 * unit);
                EXPECT_LE(s.width - right, 24 * unit);
            }
        }
        w.system<RenderRegistry>().setScreenDpi(0);
    }
};

TEST_F(Play, EveryTouchTargetOfTheDrivingHudAndThePausePageIsAThumbTall) {
    steps(R"([{"prefs": {"1001": 1, "Preview": 1, "FreeMode": 1, "MapSelected": 2}}, {"load": 3},
              {"until": {"active:SkipButton": true}, "timeout": 10}])");
    checkTargets("camera show", false, 1);
    steps(R"([{"click": "SkipButton"}, {"until": {"active:PlayPanel": true}, "timeout": 3}, {"frames": 60}])");
    checkTargets("driving", true, 14);
    steps(R"([{"click": "PauseButton"}, {"until": {"active:PausePanel": true}, "timeout": 2}, {"frames": 30}])");
    checkTargets("pause page", false, 3, "PausePanel");
}

// Without a figure from the platform the screen is taken for a 6.4-inch
// phone; a display's own figure wins, scaled to the drawable's pixels.
TEST(ScreenDensity, ComesFromThePlatformOrAnAssumedPhone) {
    EXPECT_NEAR(WindowedGame::screenDpi(2340, 1080, 0, 1), 400, 0.5f);
    EXPECT_NEAR(WindowedGame::screenDpi(1280, 720, 0, 1), 228, 0.5f);
    EXPECT_FLOAT_EQ(WindowedGame::screenDpi(2560, 1440, 96, 2), 192);
}

}  // namespace
}  // namespace hl
