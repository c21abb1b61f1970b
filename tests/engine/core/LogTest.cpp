#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <string>

namespace hl {
namespace {

struct LogTest : ::testing::Test {
    void SetUp() override { Log::setEcho(false); }
    void TearDown() override {
        Log::setSink({});
        Log::setEcho(true);
    }
};

// Each entry is one line of plain text, whatever a file or a player typed
// into it: a newline cannot forge a second line, a control code cannot reach
// the terminal. Printable text, UTF-8 included, is left as it is.
TEST_F(LogTest, ControlCharactersAreWrittenEscaped) {
    struct Case {
        std::string text;
        std::string kept;
    } cases[] = {
        {"opening https://a.example/x", "opening https://a.example/x"},
        {"opening https://a\nerror: forged line", "opening https://a\\nerror: forged line"},
        {"a\r\tb", "a\\r\\tb"},
        {std::string("nul\0here", 8), "nul\\x00here"},
        {"\x1b[2Jwiped", "\\x1b[2Jwiped"},
        {"del\x7f", "del\\x7f"},
        {"运输 ok", "运输 ok"},
    };
    std::string sunk;
    Log::setSink([&](const Log::Line& l) { sunk = l.text; });
    for (const Case& c : cases) {
        Log::write(c.text);
        EXPECT_EQ(Log::lines().back().text, c.kept);
        EXPECT_EQ(sunk, c.kept);  // the window console sees what the log keeps
    }
}

// A long run keeps only the latest lines; marks still count every line ever
// written, so "since a mark" reads the same across the drop.
TEST_F(LogTest, TheKeptLinesAreARingAndMarksCountEveryLine) {
    Log::clear();
    size_t start = Log::mark();
    const size_t total = Log::kKeptLines * 3 + 7;
    for (size_t i = 0; i < total; ++i) Log::write("line " + std::to_string(i));
    EXPECT_EQ(Log::lines().size(), Log::kKeptLines);
    EXPECT_EQ(Log::mark(), start + total);
    EXPECT_EQ(Log::lines().front().text, "line " + std::to_string(total - Log::kKeptLines));
    EXPECT_EQ(Log::lines().back().text, "line " + std::to_string(total - 1));
    size_t mark = Log::mark();
    EXPECT_FALSE(Log::containsSince(mark, "line"));
    Log::write("after");
    EXPECT_TRUE(Log::containsSince(mark, "after"));
    EXPECT_TRUE(Log::containsSince(start, "line " + std::to_string(total - 1)));  // an old mark reads what is kept
    ASSERT_EQ(Log::since(mark).size(), 1u);
    EXPECT_EQ(Log::since(mark)[0].text, "after");
    EXPECT_EQ(Log::since(start).size(), Log::kKeptLines);
}

}  // namespace
}  // namespace hl
