/*
 * Measures how deeply JSON is nested, in raw text or in a parsed value, and renders a value as a
 * short excerpt of limited size. The walks over parsed values keep their own stacks instead of
 * recursing, so deep nesting uses heap and not call stack. All of them stop early: the depth
 * functions once `stopAt` is passed, the excerpt writer once its output is longer than its limit.
 * jsonExcerpt then shortens that output with utf8Prefix.
 */
#include "engine/data/JsonText.h"

#include <vector>

namespace hl {

// Counts brackets outside strings without checking that the text is valid JSON. {"a":[1,"]"]}
// gives 2, as the quoted bracket is skipped. Past the limit the result is stopAt + 1, not the true
// depth.
size_t jsonTextDepth(std::string_view text, size_t stopAt) {
    size_t depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) {
                deepest = depth;
                if (deepest > stopAt) return deepest;
            }
        } else if ((c == ']' || c == '}') && depth > 0) {
            // A closer with nothing open is ignored by the test above; the unsigned depth would
            // otherwise wrap around.
            --depth;
        }
    }
    return deepest;
}

// A scalar has depth 0, [] has 1 and [[1], 2] has 2.
size_t jsonDepth(const json& v, size_t stopAt) {
    if (!v.is_structured()) return 0;
    // Each entry is a container and how deep it sits.
    std::vector<std::pair<const json*, size_t>> todo{{&v, 1}};
    size_t deepest = 0;
    while (!todo.empty()) {
        // Copied out, since the pop and the later emplace_back would leave a reference dangling.
        auto [node, depth] = todo.back();
        todo.pop_back();
        if (depth > deepest) {
            deepest = depth;
            if (deepest > stopAt) return deepest;
        }
        for (const json& child : *node)
            if (child.is_structured()) todo.emplace_back(&child, depth + 1);
    }
    return deepest;
}

// For "aé" (three bytes) and a limit of 2, the cut lands on the second byte of é, backs off to 1
// and yields "a".
std::string utf8Prefix(std::string_view s, size_t maxBytes) {
    if (s.size() <= maxBytes) return std::string(s);
    size_t cut = maxBytes;
    // Back off over continuation bytes (10xxxxxx) to the start of the
    // character the cut falls in; that character is left out whole.
    while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
    return std::string(s.substr(0, cut));
}

namespace {

// Writes compact JSON into `out` until it holds more than `limit` bytes.
class ExcerptWriter {
public:
    explicit ExcerptWriter(size_t limit) : limit_(limit) {}

    std::string write(const json& v) {
        struct Frame {
            const json* container;
            json::const_iterator next;
            bool first;
        };
        std::vector<Frame> stack;
        auto open = [&](const json& c) {
            out_ += c.is_object() ? '{' : '[';
            stack.push_back({&c, c.cbegin(), true});
        };
        if (v.is_structured())
            open(v);
        else
            scalar(v);
        // Stopping here can leave containers unclosed; the text is then over the limit and
        // jsonExcerpt cuts it anyway.
        while (!stack.empty() && !full()) {
            Frame& f = stack.back();
            if (f.next == f.container->cend()) {
                out_ += f.container->is_object() ? '}' : ']';
                stack.pop_back();
                continue;
            }
            if (!f.first) out_ += ',';
            f.first = false;
            // Advanced before open() can grow the stack and move the frame.
            json::const_iterator it = f.next++;
            if (f.container->is_object()) {
                scalar(json(utf8Prefix(it.key(), limit_ + 1)));
                out_ += ':';
            }
            if (it->is_structured())
                open(*it);  // `f` may move; not used below
            else
                scalar(*it);
        }
        return out_;
    }

private:
    bool full() const { return out_.size() > limit_; }

    void scalar(const json& v) {
        // A long key may already have used up the limit, and its value is then skipped.
        if (full()) return;
        if (v.is_string()) {
            // Only as much of a long string as can show.
            const std::string& s = v.get_ref<const std::string&>();
            // The replace handler substitutes invalid UTF-8, where the default one would throw.
            out_ += json(utf8Prefix(s, limit_ + 1)).dump(-1, ' ', false, json::error_handler_t::replace);
        } else {
            out_ += v.dump();
        }
    }

    size_t limit_;
    std::string out_;
};

}  // namespace

std::string jsonExcerpt(const json& v, size_t maxBytes) {
    std::string s = ExcerptWriter(maxBytes).write(v);
    if (s.size() <= maxBytes) return s;
    // Leaves room for the dots: [1,2,3,4,5] with a limit of 8 keeps 5 bytes and becomes
    // "[1,2,...". The test prevents an unsigned wrap for limits below 3.
    size_t keep = maxBytes > 3 ? maxBytes - 3 : 0;
    return utf8Prefix(s, keep) + "...";
}

}  // namespace hl
