/*
 * Runs a generator's command-line front end in-process, with small fake generators and captured
 * output streams. It checks that files are written, that --check reports drift without writing,
 * and that failures come back as an exit code and a message. Each test works in a temporary folder
 * named after the process.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/common/GeneratorMain.h"

namespace hl {
namespace {

namespace fs = std::filesystem;

struct Outcome {
    int code;
    std::string err;
};

// Calls generatorMain as a shell would and returns its exit code with what it wrote to std::cerr;
// standard output is captured and dropped.
Outcome run(std::vector<std::string> args, const std::function<std::vector<GeneratedFile>(const std::string&)>& make) {
    args.insert(args.begin(), "haulage-gen");
    std::vector<char*> argv;
    // The pointers refer to the strings in `args`, a local copy, so it must not change or grow
    // after this loop.
    for (auto& a : args) argv.push_back(a.data());
    std::ostringstream err, out;
    auto* oldErr = std::cerr.rdbuf(err.rdbuf());
    auto* oldOut = std::cout.rdbuf(out.rdbuf());
    int code = generatorMain(static_cast<int>(argv.size()), argv.data(), "haulage-gen", "unused", make);
    // Both streams get their own buffers back before `err` and `out` are destroyed; otherwise they
    // would go on writing to buffers that no longer exist.
    std::cerr.rdbuf(oldErr);
    std::cout.rdbuf(oldOut);
    return {code, err.str()};
}

// Returns the bytes unchanged; a file that cannot be opened reads as an empty string.
std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class GeneratorMainTest : public ::testing::Test {
protected:
    // The process id keeps test processes running at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("haulage-gen-" + std::to_string(getpid()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
};

std::vector<GeneratedFile> twoFiles(const std::string&) { return {{"a.json", "{}\n"}, {"b.json", "[1]\n"}}; }

TEST_F(GeneratorMainTest, WritesThenChecksAndCatchesADriftedFile) {
    EXPECT_EQ(run({"--check", "--out", dir.string()}, twoFiles).code, 1);  // nothing written yet
    EXPECT_EQ(run({"--out", dir.string()}, twoFiles).code, 0);
    EXPECT_EQ(read(dir / "b.json"), "[1]\n");
    EXPECT_EQ(run({"--check", "--out", dir.string()}, twoFiles).code, 0);

    // Only b.json is altered, so the check below must name it and stay silent about a.json.
    std::ofstream(dir / "b.json") << "[2]\n";
    // --check comes last here and first above: the order of the options must not matter.
    Outcome r = run({"--out", dir.string(), "--check"}, twoFiles);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("b.json is out of date: run haulage-gen --out"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("a.json"), std::string::npos) << r.err;
    EXPECT_EQ(read(dir / "b.json"), "[2]\n");  // a check writes nothing
}

TEST_F(GeneratorMainTest, FaultsAndBadCommandLinesAreSaidNotThrown) {
    // Code 2 stands for a command line that was not understood, code 1 for a fault during the
    // work. `says` needs to be only a part of the message.
    struct Case {
        const char* what;
        std::vector<std::string> args;
        bool throws;
        int code;
        const char* says;
    };
    const Case cases[] = {
        {"unknown option", {"--force"}, false, 2, "usage: haulage-gen [--out DIR] [--check]"},
        {"--out without a folder", {"--out"}, false, 2, "usage:"},
        {"the generator throws", {"--out", dir.string()}, true, 1, "haulage-gen: no world plan"},
        {"the generator throws while checking", {"--check", "--out", dir.string()}, true, 1, "no world plan"},
        {"a folder that is not there", {"--out", (dir / "missing").string()}, false, 1, "cannot write"},
    };
    for (const Case& c : cases) {
        // The fake generator either throws or returns the two files, so the missing-folder case
        // fails on writing and not on generating.
        Outcome r = run(c.args, [&](const std::string& out) {
            if (c.throws) throw std::runtime_error("no world plan");
            return twoFiles(out);
        });
        EXPECT_EQ(r.code, c.code) << c.what;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.what << ": " << r.err;
    }
}

}  // namespace
}  // namespace hl
