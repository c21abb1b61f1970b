#include "app/render/TextWrap.h"

namespace hl {
namespace {

// One code point at `i`, moving `i` past it; a broken sequence reads as one
// byte of U+FFFD so the walk always moves on.
uint32_t next(const std::string& s, size_t& i) {
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = b(i);
    int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + static_cast<size_t>(len) > s.size()) {
        ++i;
        return 0xFFFD;
    }
    uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k < len; ++k) {
        if ((b(i + static_cast<size_t>(k)) & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b(i + static_cast<size_t>(k)) & 0x3F);
    }
    i += static_cast<size_t>(len);
    return cp;
}

}  // namespace

bool TextWrap::breaksAnywhere(uint32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) ||  // CJK radicals, punctuation, kana, ideographs
           (c >= 0xAC00 && c <= 0xD7AF) ||  // Hangul syllables
           (c >= 0xF900 && c <= 0xFAFF) ||  // compatibility ideographs
           (c >= 0xFF00 && c <= 0xFFEF) ||  // full-width forms
           (c >= 0x20000 && c <= 0x3FFFF);  // the supplementary ideographs
}

bool TextWrap::closingMark(uint32_t c) {
    switch (c) {
        case 0x3001:
        case 0x3002:
        case 0xFF0C:
        case 0xFF0E:
        case 0xFF1A:
        case 0xFF1B:
        case 0xFF01:
        case 0xFF1F:
        case 0xFF09:
        case 0x300B:
        case 0x300D:
        case 0x300F:
        case 0x3011:
        case 0x201D:
        case 0x2019:
        case 0xFF3D:
        case 0x3009:
        case 0x30FC:
        case 0x2026:
        case 0xFF5E:
        case ',':
        case '.':
        case ':':
        case ';':
        case '!':
        case '?':
        case ')':
        case ']':
        case '}':
            return true;
        default:
            return false;
    }
}

bool TextWrap::openingMark(uint32_t c) {
    switch (c) {
        case 0xFF08:
        case 0x300A:
        case 0x300C:
        case 0x300E:
        case 0x3010:
        case 0x201C:
        case 0x2018:
        case 0xFF3B:
        case 0x3008:
        case '(':
        case '[':
        case '{':
            return true;
        default:
            return false;
    }
}

std::vector<TextWrap::Line> TextWrap::wrap(const std::string& s, float width, const Advance& advance) {
    std::vector<Line> lines;
    size_t lineStart = 0;
    float lineWidth = 0;
    // The last place the line may end, and its width there.
    size_t breakAt = 0, resumeAt = 0;
    float breakWidth = 0;
    bool haveBreak = false;
    // The line so far without its trailing spaces.
    size_t inkEnd = 0;
    float inkWidth = 0;
    uint32_t prev = 0;
    size_t i = 0;

    auto endLine = [&](size_t end, float w, size_t resume, bool wrapped = true) {
        lines.push_back({lineStart, end, w});
        lineStart = resume;
        // Spaces at the start of a wrapped line are swallowed by the break;
        // after a newline they are the author's indent.
        while (wrapped && lineStart < s.size() && s[lineStart] == ' ') ++lineStart;
        i = lineStart;
        lineWidth = inkWidth = 0;
        inkEnd = lineStart;
        haveBreak = false;
        prev = 0;
    };

    while (i < s.size()) {
        if (s[i] == '\n') {
            endLine(inkEnd, inkWidth, i + 1, false);
            if (i >= s.size()) lines.push_back({s.size(), s.size(), 0});  // a closing newline: an empty last line
            continue;
        }
        const size_t at = i;
        const uint32_t c = next(s, i);
        if (c == ' ') {
            if (inkEnd > lineStart) {  // an indent is no place to break
                breakAt = inkEnd, breakWidth = inkWidth, resumeAt = i, haveBreak = true;
            }
            lineWidth += advance(c);
            prev = c;
            continue;
        }
        // May the line end before this character?
        if (at > lineStart && prev != ' ' && (breaksAnywhere(c) || breaksAnywhere(prev)) && !closingMark(c) &&
            !openingMark(prev)) {
            breakAt = at, breakWidth = lineWidth, resumeAt = at, haveBreak = true;
        }
        const float w = advance(c);
        if (lineWidth + w > width && at > lineStart) {
            if (haveBreak) {
                endLine(breakAt, breakWidth, resumeAt);
            } else {
                // One word wider than the line: cut it here.
                endLine(at, lineWidth, at);
            }
            continue;
        }
        lineWidth += w;
        inkEnd = i;
        inkWidth = lineWidth;
        prev = c;
    }
    if (lineStart < s.size() || lines.empty())
        lines.push_back({lineStart, inkEnd > lineStart ? inkEnd : lineStart, inkWidth});
    return lines;
}

}  // namespace hl
