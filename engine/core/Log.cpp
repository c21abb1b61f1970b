#include "engine/core/Log.h"

#include <cstdio>

#include "engine/core/Object.h"

namespace hl {
namespace {
// Bound the memory a long headless run can spend on its log.
constexpr size_t kMaxKept = 200000;

struct LogState {
    std::vector<Log::Line> lines;
    size_t dropped = 0;
    bool echo = true;
    std::function<void(const Log::Line&)> sink;
};
LogState& state() {
    static LogState s;
    return s;
}
}  // namespace

void Log::write(const std::string& text) { write(text, nullptr); }

void Log::write(const std::string& text, const Object* context) {
    LogState& s = state();
    Line line{text, context ? context->describe() : std::string()};
    if (s.echo) {
        if (line.context.empty())
            std::fprintf(stderr, "%s\n", text.c_str());
        else
            std::fprintf(stderr, "%s [%s]\n", text.c_str(), line.context.c_str());
    }
    if (s.sink) s.sink(line);
    if (s.lines.size() >= kMaxKept) {
        s.lines.erase(s.lines.begin(), s.lines.begin() + kMaxKept / 2);
        s.dropped += kMaxKept / 2;
    }
    s.lines.push_back(std::move(line));
}

void Log::error(const std::string& text) { write("error: " + text); }

const std::vector<Log::Line>& Log::lines() { return state().lines; }

size_t Log::mark() { return state().dropped + state().lines.size(); }

bool Log::containsSince(size_t mark, const std::string& substring) {
    LogState& s = state();
    size_t start = mark > s.dropped ? mark - s.dropped : 0;
    for (size_t i = start; i < s.lines.size(); ++i)
        if (s.lines[i].text.find(substring) != std::string::npos) return true;
    return false;
}

void Log::clear() {
    state().dropped += state().lines.size();
    state().lines.clear();
}

void Log::setEcho(bool echo) { state().echo = echo; }
bool Log::echo() { return state().echo; }
void Log::setSink(std::function<void(const Line&)> sink) { state().sink = std::move(sink); }

}  // namespace hl
