#include "app/render/TextWrap.h"

#include <gtest/gtest.h>

namespace hl {
namespace {

// Every character is 10 pixels wide, so widths read as character counts.
std::vector<std::string> wrapped(const std::string& text, float width) {
    std::vector<std::string> out;
    // begin and end are byte offsets, end exclusive, not character counts.
    for (const TextWrap::Line& l : TextWrap::wrap(text, width, [](uint32_t) { return 10.0f; }))
        out.push_back(text.substr(l.begin, l.end - l.begin));
    return out;
}

using Lines = std::vector<std::string>;

TEST(TextWrap, LinesBreakWhereTheScriptAllows) {
    struct Case {
        const char* name;
        std::string text;
        float width;
        Lines want;
    };
    // A line may fill its width exactly: "truck home" is 10 characters, 100 pixels. At width 20,
    // 你好 would fit, but 。 would then start the next line, so 好 moves down with it.
    const Case cases[] = {
        {"latin words stay whole", "drive the truck home", 100, {"drive the", "truck home"}},
        {"a word wider than the line is cut", "deliveries", 40, {"deli", "veri", "es"}},
        {"chinese breaks between any characters", "本游戏为单机游戏", 30, {"本游戏", "为单机", "游戏"}},
        {"a closing mark never starts a line", "你好。再见", 20, {"你", "好。", "再见"}},
        {"an opening mark never ends a line", "由《卡车》", 20, {"由", "《卡", "车》"}},
        {"mixed text breaks at the space or the ideograph", "由 Haulage 工作室开发", 100, {"由 Haulage", "工作室开发"}},
        {"newlines always break and keep empty lines", "a\n\nb", 100, {"a", "", "b"}},
        {"a closing newline leaves an empty last line", "a\n", 100, {"a", ""}},
        {"spaces at a wrap are dropped, an indent kept", "ab cd\n  ef", 40, {"ab", "cd", "  ef"}},
        {"empty text is one empty line", "", 100, {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(wrapped(c.text, c.width), c.want);
    }
}

TEST(TextWrap, NoLineIsWiderThanTheBoxAndNothingIsLost) {
    // The start-up agreement's sort of text: long paragraphs of Chinese with
    // Latin names and punctuation.
    const std::string text =
        "欢迎您使用《Haulage》（以下简称“本游戏”）。本游戏由 Haulage 工作室开发和运营。\n"
        "我们不会收集您的姓名、电话号码、通讯录、位置等个人信息。";
    for (float width : {45.0f, 120.0f, 333.0f}) {
        SCOPED_TRACE(width);
        std::string joined;
        for (const TextWrap::Line& l : TextWrap::wrap(text, width, [](uint32_t) { return 10.0f; })) {
            EXPECT_LE(l.width, width);
            joined += text.substr(l.begin, l.end - l.begin);
        }
        // Wrapping drops spaces and newlines at breaks, so the source is compared without them.
        // Going byte by byte works because no byte of a multi-byte UTF-8 character equals either.
        std::string compact;
        for (char ch : text)
            if (ch != ' ' && ch != '\n') compact += ch;
        std::string joinedCompact;
        for (char ch : joined)
            if (ch != ' ') joinedCompact += ch;
        EXPECT_EQ(joinedCompact, compact) << "every character shows, once, in order";
    }
}

TEST(TextWrap, BrokenUtf8StillMovesOn) {
    // E4 B8 lacks its third byte and FF never occurs in UTF-8. The literals are split because c
    // and e would otherwise be read as further hex digits.
    const std::string text = std::string("ab\xE4\xB8") + "cd\xFF" + "ef";
    auto lines = TextWrap::wrap(text, 20, [](uint32_t) { return 10.0f; });
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().end, text.size());
    for (const auto& l : lines) EXPECT_LE(l.begin, l.end);
}

}  // namespace
}  // namespace hl
