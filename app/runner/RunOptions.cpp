/*
 * Turns the command line into a RunOptions, reading the arguments from left to right and throwing
 * ConfigError at the first one it can't accept. Options that need a value take the next argument,
 * and numeric ones go through number(), which insists that the whole text is a number. Range
 * checks follow each conversion, while conflicts between options wait until the end, so the order
 * they are given in doesn't matter.
 */
#include "app/runner/RunOptions.h"

#include <charconv>
#include <cmath>

#include "engine/core/ConfigError.h"

namespace hl {
namespace {

// A number for `option`; `wanted` says what it takes ("a whole number from 0
// to 4294967295"), so every refusal names the option and the reason.
template <class T>
T number(const std::string& option, const std::string& text, const std::string& wanted) {
    // std::from_chars ignores the locale and takes no leading space or plus sign, so " 5" and "+5"
    // are refused.
    T v{};
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, v);
    // Said only when the entire text is a number that doesn't fit the type: 4294967296 as a seed
    // is out of range, but 4294967296x falls to the next check as malformed.
    if (ec == std::errc::result_out_of_range && p == end)
        throw ConfigError(option + " needs " + wanted + ": \"" + text + "\" is out of range");
    // The end check catches trailing characters, which from_chars itself accepts: "12abc" would
    // otherwise be read as 12.
    if (ec != std::errc() || p != end || text.empty())
        throw ConfigError(option + " needs " + wanted + ", got \"" + text + "\"");
    return v;
}

}  // namespace

const char* RunOptions::usage() {
    return "usage: haulage [--headless] [--data-dir DIR] [--seed N] [--scene N] [--scenes LISTFILE]\n"
           "               [--script FILE] [--seconds S] [--frames N]\n"
           "               [--screenshot FILE] [--size WxH] [--fps] [--scene-pixels N]\n";
}

// A minus sign isn't part of an unsigned number here, so "-1" is refused instead of wrapping to a
// large seed.
uint32_t RunOptions::parseSeed(const std::string& text) {
    return number<uint32_t>("--seed", text, "a whole number from 0 to 4294967295");
}

RunOptions RunOptions::parse(const std::vector<std::string>& args) {
    RunOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves the loop index on, so the value isn't read again as an option. It takes whatever
        // comes next, even text starting with dashes: "--script --fps" names a script called
        // "--fps". The option's own name stays bound to the earlier argument, so messages still
        // name it correctly.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw ConfigError(a + " needs a value");
            return args[++i];
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--data-dir") {
            o.dataDir = value();
            if (o.dataDir.empty()) throw ConfigError("--data-dir needs a folder");
        } else if (a == "--seed") {
            o.seed = parseSeed(value());
        } else if (a == "--scene") {
            o.scene = number<int>(a, value(), "a scene list position (a whole number, 0 or more)");
            if (o.scene < 0) throw ConfigError("--scene needs a list position of 0 or more");
        } else if (a == "--scenes") {
            o.scenesFile = value();
        } else if (a == "--script") {
            o.script = value();
        } else if (a == "--seconds") {
            // Bounded so the frame count it makes is a number the loop can count to.
            const std::string wanted = "a time in seconds from 0 to " +
                                       std::to_string(static_cast<long long>(kMaxSeconds));
            double s = number<double>(a, value(), wanted);
            // from_chars also reads "inf" and "nan" as doubles. NaN would pass both comparisons,
            // so the finite check has to be there.
            if (!std::isfinite(s) || s < 0 || s > kMaxSeconds) throw ConfigError("--seconds needs " + wanted);
            o.seconds = s;
        } else if (a == "--frames") {
            long long n = number<long long>(a, value(), "a frame count (a whole number, 0 or more)");
            if (n < 0) throw ConfigError("--frames needs a count of 0 or more");
            o.frames = n;
        } else if (a == "--screenshot") {
            o.screenshot = value();
        } else if (a == "--size") {
            const std::string& s = value();
            // Splits at the first x: "1280x720" gives 1280 and 720, while "1280x720x2" leaves
            // "720x2" for the height, which number() refuses.
            auto x = s.find('x');
            if (x == std::string::npos) throw ConfigError("--size needs WIDTHxHEIGHT, got \"" + s + "\"");
            o.width = number<int>(a, s.substr(0, x), "WIDTHxHEIGHT in pixels");
            o.height = number<int>(a, s.substr(x + 1), "WIDTHxHEIGHT in pixels");
            if (o.width <= 0 || o.height <= 0) throw ConfigError("--size needs a positive width and height");
        } else if (a == "--scene-pixels") {
            long long n = number<long long>(a, value(), "a pixel count (a whole number, 0 for the screen's own)");
            if (n < 0) throw ConfigError("--scene-pixels needs a count of 0 or more");
            o.scenePixels = n;
        } else if (a == "--fps") {
            o.showFps = true;
        } else if (a == "--help" || a == "-h") {
            // Only sets a flag. Parsing goes on, so a bad option after it still throws.
            o.help = true;
        } else {
            throw ConfigError("unknown option \"" + a + "\"");
        }
    }
    // Tested after the loop, when every option has been seen, so either order of the two is
    // caught.
    if (o.seconds && o.frames) throw ConfigError("give --seconds or --frames, not both");
    if (!o.script.empty() && (o.seconds || o.frames))
        throw ConfigError("a script sets its own length: --seconds and --frames go without --script");
    return o;
}

}  // namespace hl
