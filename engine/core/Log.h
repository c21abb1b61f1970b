#pragma once
#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace hl {

class Object;

// The engine log. Lines go to stderr (unless muted) and the latest
// kKeptLines are kept, so tests and the scenario runner can read what was
// written since a mark. Control characters in a line are written escaped
// ("\n", "\x1b"), so every entry is one line of plain text.
class Log {
public:
    // Enough for the busiest step of a script; a long run keeps its memory flat.
    static constexpr size_t kKeptLines = 4096;

    struct Line {
        std::string text;
        std::string context;  // text form of the context object, if any
    };

    static void write(const std::string& text);
    static void write(const std::string& text, const Object* context);
    static void error(const std::string& text);

    // The kept lines, oldest first.
    static const std::deque<Line>& lines();
    static size_t mark();  // count of lines ever written: the next line's mark
    static bool containsSince(size_t mark, const std::string& substring);
    // The kept lines written since the mark, oldest first.
    static std::vector<Line> since(size_t mark);
    static void clear();
    static void setEcho(bool echo);
    static bool echo();
    // Called for every line (the app mirrors lines into a window console).
    static void setSink(std::function<void(const Line&)> sink);
    // The text as a log line holds it: control characters escaped.
    static std::string escape(const std::string& text);
};

}  // namespace hl
