// The windowed game as players start it: the haulage program, on SDL's
// offscreen driver, with a script that clicks a real on-screen button.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>

#include "app/render/Screenshot.h"
#include "tests/app/render/WindowTestSupport.h"

namespace hl {
namespace {

// What one run of the program leaves for a test to judge. Both output streams land in out, which
// the tests also print when a check fails.
struct Outcome {
    // The exit code, or -1 when the process did not exit by itself, for instance when a signal
    // ended it.
    int code;
    std::string out;
};

// Runs the program through the shell and waits for it to end. The name picks the data directory,
// which is wiped first so that nothing saved by an earlier run changes this one. Tests that may
// run side by side need different names, or one would delete the directory under the other. The
// args go into the command as they stand, so callers put their paths in quotes.
Outcome haulage(const std::string& args, const std::string& name) {
    std::string dir = std::string(HAULAGE_TEST_OUTPUT_DIR) + "/" + name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::string outFile = dir + "/out.txt";
    // The two variables hold for this one command. The order of the redirects matters: 2>&1 comes
    // after the file, so errors go to the file too, not to the terminal.
    std::string cmd = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" + std::string(HAULAGE_BINARY) +
                      "' --data-dir '" + dir + "' " + args + " > '" + outFile + "' 2>&1";
    // Gives a wait status, not an exit code, hence the macros below. The call blocks, so the
    // output file is complete when it is read.
    int status = std::system(cmd.c_str());
    std::ifstream in(outFile);
    std::stringstream ss;
    ss << in.rdbuf();
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ss.str()};
}

const std::string kFixtures = std::string(HAULAGE_TEST_FIXTURE_DIR);

TEST(WindowedRun, AScriptClicksARealButtonAndThePictureIsWritten) {
    std::string shot = std::string(HAULAGE_TEST_OUTPUT_DIR) + "/tap-add-two.png";
    // A picture left by an earlier run would otherwise pass for this one's if the game wrote none.
    std::filesystem::remove(shot);
    Outcome r = haulage("--script '" + kFixtures + "/tap-add-two.json' --size 640x360 --screenshot '" + shot + "'",
                        "tap-add-two");
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("0 failed"), std::string::npos) << r.out;
    Screenshot::Image img = Screenshot::readPng(shot);
    // ASSERT leaves the test here, before the update branch could store a picture of the wrong
    // width as the new reference.
    ASSERT_EQ(img.width, 640) << r.out;
    ASSERT_EQ(img.height, 360);
    Screenshot::Image want = Screenshot::readPng(std::string(HAULAGE_REFERENCE_DIR) + "/tap-add-two.png");
    // With the variable set to exactly 1, the fresh picture becomes the reference and nothing is
    // compared. An unset variable gives null, which has to be tested before a string is built from
    // it.
    const char* update = std::getenv("HAULAGE_UPDATE_REFERENCES");
    if (update && std::string(update) == "1") {
        Screenshot::writePng(std::string(HAULAGE_REFERENCE_DIR) + "/tap-add-two.png", img);
        return;
    }
    Screenshot::Difference d = Screenshot::compare(img, want, 12);
    ASSERT_TRUE(d.sameSize) << "no reference tap-add-two.png";
    EXPECT_LE(d.differingPixels, 0.002) << "the picture is in " << shot;
}

TEST(WindowedRun, AScriptTakesAPictureOnTheWay) {
    // The step writes where the game runs from, as --screenshot does.
    const std::string shot = (std::filesystem::current_path() / "shot-on-the-way.png").string();
    // The child process inherits this test's working directory, so the current path here is also
    // the place the script's step writes to.
    std::filesystem::remove(shot);
    Outcome r = haulage("--script '" + kFixtures + "/shot-on-the-way.json' --size 640x360", "shot-on-the-way");
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("0 failed"), std::string::npos) << r.out;
    Screenshot::Image img = Screenshot::readPng(shot);
    EXPECT_EQ(img.width, 640) << r.out;
    EXPECT_EQ(img.height, 360);
    // This picture lies outside the output directory, so the test clears it away itself. The
    // checks above are EXPECTs, so a failed one still gets here.
    std::filesystem::remove(shot);
}

// The game's own screens, each reached by a short script on the shipped
// content, against the pictures kept beside the fixture ones. A script that
// no longer reaches its screen fails on its own expectations first. The
// driving HUD is also pictured on a 19.5:9 phone, where the canvas leaves
// extra width at the sides. Each camera view is pictured with a trailer
// hitched, on both shapes, and so is the reversing aid. One test a screen,
// so the runner can play them side by side.
struct Screen {
    // File name under screens in the fixtures, without .json. Rows may share a script: driving-hud
    // runs at 1280x720 and at 1560x720.
    const char* script;
    // Both 1560x720 and 2340x1080 come to 2.17 to 1, which is 19.5:9; 1280x720 is 16:9.
    int width, height;
    // Picture name without .png. It also names the written picture, the data directory and the
    // test, so no two rows may share it.
    const char* reference;
};

const Screen kScreens[] = {
    {"startup-notice", 1280, 720, "startup-notice"},
    {"garage-home", 1280, 720, "garage-home"},
    {"truck-showroom", 1280, 720, "truck-showroom"},
    {"city-map", 1280, 720, "city-map"},
    {"job-panel", 1280, 720, "job-panel"},
    {"driving-hud", 1280, 720, "driving-hud"},
    {"pause-page", 1280, 720, "pause-page"},
    {"job-tally", 1280, 720, "job-tally"},
    {"driving-hud", 1560, 720, "driving-hud-phone"},
    {"trailer-chase", 1280, 720, "trailer-chase"},
    {"trailer-chase", 2340, 1080, "trailer-chase-phone"},
    {"trailer-cab", 1280, 720, "trailer-cab"},
    {"trailer-cab", 2340, 1080, "trailer-cab-phone"},
    {"trailer-cockpit", 1280, 720, "trailer-cockpit"},
    {"trailer-cockpit", 2340, 1080, "trailer-cockpit-phone"},
    {"trailer-wheel", 1280, 720, "trailer-wheel"},
    {"trailer-wheel", 2340, 1080, "trailer-wheel-phone"},
    {"steering-wheel", 1280, 720, "steering-wheel"},
    {"steering-wheel", 2340, 1080, "steering-wheel-phone"},
    {"tilt-hud", 1280, 720, "tilt-hud"},
    {"tilt-hud", 2340, 1080, "tilt-hud-phone"},
    {"pause-keys", 1280, 720, "pause-keys"},
    {"pause-keys", 2340, 1080, "pause-keys-phone"},
    {"speed-fine", 1280, 720, "speed-fine"},
    {"speed-fine", 2340, 1080, "speed-fine-phone"},
    {"reverse-aid", 1280, 720, "reverse-aid"},
    {"reverse-aid", 2340, 1080, "reverse-aid-phone"},
    {"reverse-assist", 1280, 720, "reverse-assist"},
    {"reverse-assist", 2340, 1080, "reverse-assist-phone"},
    {"traffic-street", 1280, 720, "traffic-street"},
    {"traffic-street", 2340, 1080, "traffic-street-phone"},
    {"route-job-panel", 1280, 720, "route-job-panel"},
    {"route-job-panel", 2340, 1080, "route-job-panel-phone"},
    {"route-hud", 1280, 720, "route-hud"},
    {"route-hud", 2340, 1080, "route-hud-phone"},
    {"route-full-map", 1280, 720, "route-full-map"},
    {"route-full-map", 2340, 1080, "route-full-map-phone"},
    {"terrain-hillside", 1280, 720, "terrain-hillside"},
    {"terrain-highway", 1280, 720, "terrain-highway"},
    {"terrain-highway", 2340, 1080, "terrain-highway-phone"},
    {"highway-sign", 1280, 720, "highway-sign"},
    {"highway-sign", 2340, 1080, "highway-sign-phone"},
};

// Named by its picture in the runner's listing.
void PrintTo(const Screen& s, std::ostream* os) { *os << s.reference << " at " << s.width << "x" << s.height; }

class GameScreen : public ::testing::TestWithParam<Screen> {};

TEST_P(GameScreen, MatchesItsReference) {
    const Screen& s = GetParam();
    std::string shot = std::string(HAULAGE_TEST_OUTPUT_DIR) + "/" + s.reference + ".png";
    std::filesystem::remove(shot);
    std::string size = std::to_string(s.width) + "x" + std::to_string(s.height);
    Outcome r = haulage(
        "--script '" + kFixtures + "/screens/" + s.script + ".json' --size " + size + " --screenshot '" + shot + "'",
        std::string("screen-") + s.reference);
    EXPECT_EQ(r.code, 0) << r.out;
    // The space in front keeps a count such as 10 failed from matching.
    EXPECT_NE(r.out.find(" 0 failed"), std::string::npos) << r.out;
    Screenshot::Image img = Screenshot::readPng(shot);
    ASSERT_EQ(img.width, s.width) << r.out;
    std::string ref = std::string(HAULAGE_REFERENCE_DIR) + "/" + s.reference + ".png";
    const char* update = std::getenv("HAULAGE_UPDATE_REFERENCES");
    if (update && std::string(update) == "1") {
        Screenshot::writePng(ref, img);
        return;
    }
    Screenshot::Difference d = Screenshot::compare(img, Screenshot::readPng(ref), 12);
    ASSERT_TRUE(d.sameSize) << "no reference " << ref;
    EXPECT_LE(d.differingPixels, 0.002) << "the picture is in " << shot;
}

// GoogleTest takes letters, digits and underscores in a parameter's name, so dashes are replaced:
// driving-hud-phone becomes driving_hud_phone.
std::string screenName(const ::testing::TestParamInfo<Screen>& info) {
    std::string name = info.param.reference;
    for (char& c : name)
        if (c == '-') c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(WindowedRun, GameScreen, ::testing::ValuesIn(kScreens), screenName);

TEST(WindowedRun, RealTapsTakeTheGarageIntoPlayAndTheAutopilotReachesTheJobBoard) {
    Outcome r = haulage("--script '" + kFixtures + "/garage-to-job-board.json' --size 1280x720", "garage-to-job-board");
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find(" 0 failed"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"state\":\"arrived\""), std::string::npos) << r.out;
}

// Checks that the labels are printed, not the figures after them, which differ from machine to
// machine.
TEST(WindowedRun, FpsPrintsTheMedianFrameTheStartAndTheMemory) {
    Outcome r = haulage("--scenes '" + kFixtures + "/scenes.json' --frames 20 --fps --size 320x180", "fps");
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("median frame"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("first frame"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("peak memory"), std::string::npos) << r.out;
}

TEST(WindowedRun, BadRequestsAreRefusedWithAReason) {
    struct Case {
        // Names the data directory as well as the trace, so it has to differ from row to row.
        const char* name;
        std::string args;
        const char* says;
    };
    const Case cases[] = {
        {"headless-shot", "--headless --scenes '" + kFixtures + "/scenes.json' --screenshot x.png",
         "leave out --headless"},
        {"unwritable-shot", "--scenes '" + kFixtures + "/scenes.json' --frames 1 --screenshot /nonexistent/dir/x.png",
         "cannot write the screenshot"},
        {"headless-tap", "--headless --script '" + kFixtures + "/tap-add-two.json'", "tap needs the windowed game"},
        {"headless-shot-step", "--headless --script '" + kFixtures + "/shot-on-the-way.json'",
         "screenshot needs the windowed game"},
        {"covered-tap", "--script '" + kFixtures + "/covered-tap.json'", "PlayButton is covered by the advert card"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome r = haulage(c.args, c.name);
        EXPECT_NE(r.code, 0) << r.out;
        // A crash also gives a non-zero code, -1 here, so the message is what proves a refusal
        // with a reason.
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
    }
}

}  // namespace
}  // namespace hl
