#pragma once
#include <functional>
#include <string>
#include <vector>

namespace hl {

class Object;

// The engine log. Lines go to stderr (unless muted) and are kept, so tests and
// the scenario runner can read what was written since a mark.
class Log {
public:
    struct Line {
        std::string text;
        std::string context;  // text form of the context object, if any
    };

    static void write(const std::string& text);
    static void write(const std::string& text, const Object* context);
    static void error(const std::string& text);

    static const std::vector<Line>& lines();
    static size_t mark();  // index of the next line
    static bool containsSince(size_t mark, const std::string& substring);
    static void clear();
    static void setEcho(bool echo);
    static bool echo();
    // Called for every line (the app mirrors lines into a window console).
    static void setSink(std::function<void(const Line&)> sink);
};

}  // namespace hl
