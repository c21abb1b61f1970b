#include <iostream>
#include <string>
#include <vector>

#include "app/runner/Runner.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return hl::Runner::main(args, std::cout, std::cerr);
}
