/*
 * Plays short drive_to scripts through Runner::runScript and checks the exit code together with a
 * piece of the printed text. Each case gets its own Runner and its own District built into that
 * runner's world, so no truck position or printed line carries over to the next. The last script
 * runs with the truck's tag taken away. Log echo is off from the first line of the test and back
 * on at the end.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/autopilot/District.h"
#include "app/autopilot/DriveToStep.h"
#include "app/runner/Runner.h"
#include "engine/core/Log.h"

namespace hl {
namespace {

// The drive_to step as a script meets it: in the test district, through the
// runner's own loop.
TEST(DriveToStep, ReachesTheObjectOrSaysWhyNot) {
    Log::setEcho(false);
    registerDriveToStep();
    struct Case {
        const char* what;
        json steps;
        int exitCode;
        const char* says;  // in the output
    };
    const Case cases[] = {
        {"the job board ahead", json::array({{{"drive_to", "JobBoard0"}, {"timeout", 60}}}), 0,
         "\"state\":\"arrived\""},
        {"twice in a row, round the blocks the second time",
         json::array({{{"drive_to", "JobBoard0"}, {"timeout", 60}}, {{"drive_to", "HitchPoint0"}, {"timeout", 200}}}),
         0, "2 passed, 0 failed"},
        {"too little time", json::array({{{"drive_to", "HitchPoint0"}, {"timeout", 3}}}), 1,
         "did not reach HitchPoint0 in 3 s"},
        {"no such object", json::array({{{"drive_to", "Nowhere"}}}), 1, "Nowhere"},
        {"a timeout that is no time", json::array({{{"drive_to", "JobBoard0"}, {"timeout", 0}}}), 1, "timeout"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what));
        std::ostringstream out;
        Runner r(out);
        test::District d(r.world());
        int code = r.runScript({{"steps", c.steps}});
        EXPECT_EQ(code, c.exitCode) << out.str();
        EXPECT_NE(out.str().find(c.says), std::string::npos) << out.str();
    }
    // Without a truck there is nothing to drive.
    std::ostringstream out;
    Runner r(out);
    test::District d(r.world());
    // The truck stays in the world; it only loses the "Player" tag that District gave it, and that
    // alone must make the step fail.
    d.truck->tag = "Untagged";
    EXPECT_EQ(r.runScript({{"steps", json::array({{{"drive_to", "JobBoard0"}}})}}), 1);
    EXPECT_NE(out.str().find("no truck"), std::string::npos) << out.str();
    Log::setEcho(true);
}

}  // namespace
}  // namespace hl
