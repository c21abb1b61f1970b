#include <iostream>
#include <string>
#include <vector>

#include "app/autopilot/AutopilotTypes.h"
#include "app/autopilot/DriveToStep.h"
#include "app/runner/Runner.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    hl::registerAutopilotTypes();
    hl::registerDriveToStep();
    return hl::Runner::main(args, std::cout, std::cerr);
}
