#include <iostream>
#include <string>
#include <vector>

#include "app/autopilot/AutopilotTypes.h"
#include "app/autopilot/DriveToStep.h"
#include "app/bot/CampaignBot.h"
#include "app/runner/Runner.h"
#ifdef HAULAGE_TEST_TYPES
#include "app/runner/TestTypes.h"
#endif
#if defined(HAULAGE_HAS_WINDOW)
#include "app/window/WindowedGame.h"
#elif defined(HAULAGE_WINDOW_MODULE)
#include "app/runner/RunOptions.h"
#include "app/runner/WindowModule.h"
#endif

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    hl::registerAutopilotTypes();
    hl::registerDriveToStep();
#ifdef HAULAGE_TEST_TYPES
    hl::registerTestTypes();  // haulage-fixtures only: the shipped game has none
#endif
    if (hl::CampaignBot::wanted(args)) return hl::CampaignBot::main(args, std::cout, std::cerr);
#if defined(HAULAGE_HAS_WINDOW)
    // Without --headless the game opens its window.
    hl::WindowedGame::install();
#elif defined(HAULAGE_WINDOW_MODULE)
    // Without --headless the game opens its window, from the window module;
    // a headless run never loads it. A command line the runner will refuse
    // needs no window either.
    bool headless = true;
    try {
        const hl::RunOptions o = hl::RunOptions::parse(args);
        headless = o.headless || o.help;
    } catch (const std::exception&) {
    }
    if (headless) {
        hl::WindowModule::addHeadlessSteps();
    } else if (std::string why; !hl::WindowModule::load(why)) {
        std::cerr << "haulage: cannot open the window: the window module did not load (" << why
                  << "); --headless plays without one\n";
        return 2;
    }
#endif
    return hl::Runner::main(args, std::cout, std::cerr);
}
