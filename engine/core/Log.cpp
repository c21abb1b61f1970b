/*
 * Keeps the log in one process-wide state. Each entry is escaped, echoed to stderr if wanted,
 * handed to the sink and then stored in a bounded deque. A mark is an absolute position that
 * counts discarded lines too, so it still points at the right place after old lines have gone.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <deque>

#include "engine/core/Object.h"

namespace hl {
namespace {
struct LogState {
    std::deque<Log::Line> lines;
    // Also the absolute position of lines.front(); whatever removes lines from the front must add
    // to it, or marks go wrong.
    size_t dropped = 0;
    bool echo = true;
    std::function<void(const Log::Line&)> sink;
};
// Built on first use, so logging from another static's constructor finds it ready.
LogState& state() {
    static LogState s;
    return s;
}
}  // namespace

std::string Log::escape(const std::string& text) {
    // The unsigned cast matters: where char is signed, UTF-8 bytes from 0x80 up would be negative
    // and count as control codes.
    size_t i = 0;
    while (i < text.size() && static_cast<unsigned char>(text[i]) >= 0x20 && text[i] != 0x7f) ++i;
    if (i == text.size()) return text;  // the usual case: nothing to do
    static const char* const kHex = "0123456789abcdef";
    std::string out = text.substr(0, i);
    for (; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != 0x7f) {
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            out += "\\x";
            // High four bits first: 0x1b gives '1', then 'b'.
            out += kHex[c >> 4];
            out += kHex[c & 0xf];
        }
    }
    return out;
}

void Log::write(const std::string& text) { write(text, nullptr); }

void Log::write(const std::string& text, const Object* context) {
    LogState& s = state();
    // One entry is one line: a newline in a name or a link from a file must
    // not forge a line of its own, nor a control code reach the terminal.
    Line line{escape(text), context ? escape(context->describe()) : std::string()};
    if (s.echo) {
        if (line.context.empty())
            std::fprintf(stderr, "%s\n", line.text.c_str());
        else
            std::fprintf(stderr, "%s [%s]\n", line.text.c_str(), line.context.c_str());
    }
    if (s.sink) s.sink(line);
    // A ring: a long run keeps its latest lines, not all of them.
    if (s.lines.size() >= kKeptLines) {
        s.lines.pop_front();
        ++s.dropped;
    }
    s.lines.push_back(std::move(line));
}

void Log::error(const std::string& text) { write("error: " + text); }

const std::deque<Log::Line>& Log::lines() { return state().lines; }

size_t Log::mark() { return state().dropped + state().lines.size(); }

bool Log::containsSince(size_t mark, const std::string& substring) {
    LogState& s = state();
    // With 100 lines dropped, mark 130 starts at index 30; mark 80 points at a line already gone,
    // so the search starts at 0.
    size_t start = mark > s.dropped ? mark - s.dropped : 0;
    for (size_t i = start; i < s.lines.size(); ++i)
        if (s.lines[i].text.find(substring) != std::string::npos) return true;
    return false;
}

std::vector<Log::Line> Log::since(size_t mark) {
    LogState& s = state();
    size_t start = mark > s.dropped ? mark - s.dropped : 0;
    if (start >= s.lines.size()) return {};
    return {s.lines.begin() + static_cast<std::ptrdiff_t>(start), s.lines.end()};
}

void Log::clear() {
    // Cleared lines count as dropped, so mark() does not fall back and earlier marks do not shift
    // onto later lines.
    state().dropped += state().lines.size();
    state().lines.clear();
}

void Log::setEcho(bool echo) { state().echo = echo; }
bool Log::echo() { return state().echo; }
void Log::setSink(std::function<void(const Line&)> sink) { state().sink = std::move(sink); }

}  // namespace hl
