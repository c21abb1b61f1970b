#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace hl {

// Breaks a UI text into lines that fit a width. Latin words stay whole and
// break at spaces; Chinese and Japanese text has no spaces, so it may break
// between any two of its characters, except that closing marks ("，。）」"…)
// never start a line and opening marks ("（《“"…) never end one. A word
// wider than the line is cut where it overflows, so nothing runs past the
// rectangle. Newlines always break.
class TextWrap {
public:
    struct Line {
        size_t begin, end;  // byte range in the text, trailing spaces left out
        float width;
    };
    using Advance = std::function<float(uint32_t codepoint)>;

    static std::vector<Line> wrap(const std::string& utf8, float width, const Advance& advance);

    // Scripts written without spaces between words.
    static bool breaksAnywhere(uint32_t c);
    static bool closingMark(uint32_t c);
    static bool openingMark(uint32_t c);
};

}  // namespace hl
