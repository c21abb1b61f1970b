#include "app/window/WindowedGame.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "app/render/FixtureScene.h"
#include "app/window/CodePages.h"
#include "app/window/GameWindow.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"

namespace hl {
namespace {

struct WindowedGameTest : ::testing::Test {
    void SetUp() override {
        Log::setEcho(false);
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        RunOptions o;
        o.frames = 10;
        o.width = 640;
        o.height = 360;
        game = std::make_unique<WindowedGame>(world, o);
    }
    void TearDown() override {
        game.reset();
        Log::setEcho(true);
    }
    void push(Uint8 windowEvent) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = windowEvent;
        e.window.windowID = SDL_GetWindowID(game->window().sdlWindow());
        SDL_PushEvent(&e);
    }
    World world;
    std::unique_ptr<WindowedGame> game;
};

// Losing the window tells the game once and lets go of what was held; the
// game (not the window) decides to pause.
TEST_F(WindowedGameTest, LosingTheFocusTellsTheGameAndLetsGoOfEverything) {
    Button& start = FixtureScene::menu(world);
    std::vector<bool> heard;
    world.application().addFocusListener([&](bool f) { heard.push_back(f); });
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_w;
    SDL_PushEvent(&key);
    ASSERT_TRUE(game->frame(world));
    ASSERT_TRUE(world.input().key("w"));
    (void)start;
    push(SDL_WINDOWEVENT_FOCUS_LOST);
    game->frame(world);
    EXPECT_FALSE(world.application().hasFocus());
    EXPECT_EQ(heard, (std::vector<bool>{false}));
    EXPECT_FALSE(world.input().key("w")) << "no key stays down without its release";
    EXPECT_EQ(world.input().axis("throttle"), 0);
    push(SDL_WINDOWEVENT_FOCUS_GAINED);
    game->frame(world);
    EXPECT_TRUE(world.application().hasFocus());
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
    EXPECT_EQ(world.timeScale(), 1) << "the window does not pause the game itself";
}

TEST_F(WindowedGameTest, FixedRunsStepTheGameBySixtiethsAndCloseOnQuit) {
    FixtureScene::yard(world);
    for (int i = 0; i < 6; ++i) ASSERT_TRUE(game->frame(world));
    EXPECT_NEAR(world.time(), 0.1, 1e-9) << "pictures of a run do not depend on the machine's speed";
    EXPECT_EQ(game->frameSeconds().size(), 6u);
    EXPECT_GT(game->medianFrameSeconds(), 0);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(game->frame(world)) << "closing the window ends the run";
}

// The libraries' clean pages are let go of after start-up, not every
// frame: the code each frame runs comes back after a release, and that
// alone must not read as the growth that asks for another.
TEST_F(WindowedGameTest, CodePagesAreLetGoOfAfterStartUpNotEveryFrame) {
    FixtureScene::yard(world);
    const size_t before = CodePages::releases();
    for (int i = 0; i < 40; ++i) ASSERT_TRUE(game->frame(world));
    EXPECT_GE(CodePages::releases() - before, 1u) << "start-up's pages are let go of";
    EXPECT_LE(CodePages::releases() - before, 3u);
}

}  // namespace
}  // namespace hl
