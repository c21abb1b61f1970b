/*
 * The path expected for the window module keeps the program's folder and puts haulage-window.so
 * after it, so a bare or even an empty program path gives just that name, with no slash in front.
 */
#include "app/runner/WindowModule.h"

#include <gtest/gtest.h>

#include <string>

namespace hl {
namespace {

TEST(WindowModule, IsLookedForBesideTheProgram) {
    struct Case {
        std::string program, module;
    } cases[] = {
        {"/opt/haulage/bin/haulage", "/opt/haulage/bin/haulage-window.so"},
        {"/haulage", "/haulage-window.so"},
        {"build/app/haulage", "build/app/haulage-window.so"},
        // No folder known: the library path decides.
        {"haulage", "haulage-window.so"},
        {"", "haulage-window.so"},
    };
    for (const Case& c : cases) EXPECT_EQ(WindowModule::pathBeside(c.program), c.module) << c.program;
}

}  // namespace
}  // namespace hl
