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
#ifdef HAULAGE_HAS_WINDOW
#include "app/window/WindowedGame.h"
#endif

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    hl::registerAutopilotTypes();
    hl::registerDriveToStep();
#ifdef HAULAGE_TEST_TYPES
    hl::registerTestTypes();  // haulage-fixtures only: the shipped game has none
#endif
    if (hl::CampaignBot::wanted(args)) return hl::CampaignBot::main(args, std::cout, std::cerr);
#ifdef HAULAGE_HAS_WINDOW
    // Without --headless the game opens its window.
    hl::WindowedGame::install();
#endif
    return hl::Runner::main(args, std::cout, std::cerr);
}
