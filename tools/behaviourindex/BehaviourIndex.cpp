/*
 * Finds where each component type's header lies and which scenes and tests use it, then renders
 * the result as a Markdown table. build() first reads the headers, content and tests into memory,
 * then searches their text for each type by plain search and regular expression, without parsing
 * C++ or JSON. Paths are relative to the root and both files and entries are sorted, so the output
 * does not hang on directory order. markdown() works from the finished entries alone and reads no
 * files.
 */
#include "tools/behaviourindex/BehaviourIndex.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "engine/core/ConfigError.h"

namespace hl {
namespace {

namespace fs = std::filesystem;

// The layers' source folders, where the types live.
const char* const kSourceTops[] = {"engine", "vehicle", "services", "game", "app"};

struct File {
    std::string path;  // from the top of the tree, with '/'
    std::string text;
};

// Reads the bytes as they are, with no line-end conversion. A file that cannot be opened gives an
// empty string, not an exception.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool endsWith(const std::string& s, const std::string& end) {
    // The size test must come first: with a shorter `s` the subtraction would wrap round and
    // compare would throw.
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// Every file below `top` whose name ends in one of `ends`, sorted by path.
std::vector<File> filesUnder(const fs::path& root, const std::string& top, std::initializer_list<const char*> ends) {
    std::vector<File> files;
    const fs::path dir = root / top;
    // A missing folder counts as an empty one; without this test the iterator would throw.
    if (!fs::is_directory(dir)) return files;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        if (!e.is_regular_file()) continue;
        const std::string name = e.path().filename().string();
        if (std::none_of(ends.begin(), ends.end(), [&](const char* end) { return endsWith(name, end); })) continue;
        // generic_string writes '/' on any platform, which the include lines and the index both
        // rely on.
        files.push_back({fs::relative(e.path(), root).generic_string(), readFile(e.path())});
    }
    // Directory iteration has no set order, so without the sort the lists in the index could
    // change from one machine to the next.
    std::sort(files.begin(), files.end(), [](const File& a, const File& b) { return a.path < b.path; });
    return files;
}

// C++ text without its line comments, so a type named in prose is not a use.
std::string withoutComments(const std::string& text) {
    std::string out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // Without a comment `c` is npos, and substr then keeps the whole line.
        const size_t c = line.find("//");
        out += line.substr(0, c) + "\n";
    }
    return out;
}

// The cast is needed because isalnum is undefined for negative values, which bytes above 127
// become where char is signed.
bool isWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The type named as a word of its own, and not as the last part of another
// namespace's name (::testing::Test is not the game's Test).
bool namesType(const std::string& code, const std::string& type) {
    // A refused match moves the search on by one character, so a later good one is still found.
    // For the type Truck, MyTruck fails on the letter before, TruckConfig on the letter after and
    // hl::Truck on the colons. A test that writes only the qualified form can still count through
    // its include line in build().
    for (size_t at = code.find(type); at != std::string::npos; at = code.find(type, at + 1)) {
        const size_t end = at + type.size();
        if (at > 0 && isWordChar(code[at - 1])) continue;
        if (end < code.size() && isWordChar(code[end])) continue;
        if (at >= 2 && code.compare(at - 2, 2, "::") == 0) continue;
        return true;
    }
    return false;
}

std::regex addsType(const std::string& type) {
    // "type": "Name" in a scene file, also inside a C++ string with escaped quotes.
    return std::regex("\\\\?\"type\\\\?\"\\s*:\\s*\\\\?\"" + type + "\\\\?\"");
}

std::string kindOf(const TypeInfo& t, const TypeInfo* behaviour) {
    // A type without a create function is a base, whatever it derives from. If the list held no
    // Behaviour, the others are all called components.
    if (!t.create) return "base (not in scenes)";
    return behaviour && t.isA(*behaviour) ? "behaviour" : "component";
}

}  // namespace

std::vector<BehaviourIndex::Entry> BehaviourIndex::build(const std::vector<const TypeInfo*>& types,
                                                         const std::string& root) {
    std::vector<File> sources;
    for (const char* top : kSourceTops)
        for (File& f : filesUnder(root, top, {".h"})) sources.push_back(std::move(f));
    const std::vector<File> scenes = filesUnder(root, "content", {".json"});
    std::vector<File> tests = filesUnder(root, "tests", {".cpp", ".h", ".json"});
    // JSON keeps its text whole, since `//` there can be part of a string.
    for (File& f : tests)
        if (!endsWith(f.path, ".json")) f.text = withoutComments(f.text);

    const TypeInfo* behaviour = nullptr;
    for (const TypeInfo* t : types)
        if (t->name == "Behaviour") behaviour = t;

    std::vector<Entry> entries;
    for (const TypeInfo* t : types) {
        // Component and Behaviour are the roots the kinds are told by, so they get no row of their
        // own.
        if (!t->isComponent || t == behaviour || t->name == "Component") continue;
        Entry e{t->name, kindOf(*t, behaviour), {}, {}, {}};

        // One class per header named after it; a few small ones share their
        // base's header, so failing the name the declaration is looked for.
        std::string header;
        for (const File& f : sources)
            if (fs::path(f.path).filename() == t->name + ".h") header = f.path;
        if (header.empty()) {
            // The pattern wants a brace before any semicolon: `class Truck : public Component {`
            // matches, while the forward declaration `class Truck;` does not. The word boundary
            // keeps out TruckConfig.
            const std::regex decl("(class|struct)\\s+" + t->name + "\\b[^;]*\\{");
            for (const File& f : sources)
                if (f.text.find(t->name) != std::string::npos && std::regex_search(f.text, decl)) {
                    header = f.path;
                    break;
                }
        }
        if (header.empty()) throw ConfigError("no header under the source folders declares " + t->name);
        e.folder = fs::path(header).parent_path().generic_string();

        // The patterns all hold the name: a plain search first spares the
        // regex the files that never name the type (the world file is large).
        const std::regex adds = addsType(t->name);
        auto names = [&](const File& f) { return f.text.find(t->name) != std::string::npos; };
        for (const File& f : scenes)
            if (names(f) && std::regex_search(f.text, adds)) e.scenes.push_back(f.path);

        // The header's path starts at the root, so an include counts when it is written out from
        // there.
        const std::string include = "#include \"" + header + "\"";
        // The quote or slash in front keeps MyTruck.speed from counting as a use of Truck.
        const std::regex reaches("[\"/]" + t->name + "\\.[A-Za-z_]");  // a scenario's Type.field or Name/Type.Op
        for (const File& f : tests) {
            const bool used = endsWith(f.path, ".json")
                                  ? names(f) && (std::regex_search(f.text, adds) || std::regex_search(f.text, reaches))
                                  : f.text.find(include) != std::string::npos || namesType(f.text, t->name);
            if (used) e.tests.push_back(f.path);
        }
        entries.push_back(std::move(e));
    }
    // Orders by folder, then type, so the order in which types were registered does not show in
    // the table.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.folder != b.folder ? a.folder < b.folder : a.type < b.type;
    });
    return entries;
}

std::string BehaviourIndex::markdown(const std::vector<Entry>& entries) {
    // Joins up to `most` items and counts the rest: ten scenes with a limit of 8 give eight names
    // and "and 2 more". An empty list gives a dash.
    auto list = [](const std::vector<std::string>& items, const std::string& strip, size_t most) {
        if (items.empty()) return std::string("-");
        std::string s;
        for (size_t i = 0; i < items.size() && i < most; ++i) {
            // rfind from position 0 can match only at the start, so the folder is cut off as a
            // prefix and never from the middle of a path.
            std::string item = items[i].rfind(strip, 0) == 0 ? items[i].substr(strip.size()) : items[i];
            s += (i ? ", " : "") + item;
        }
        if (items.size() > most) s += " and " + std::to_string(items.size() - most) + " more";
        return s;
    };
    std::ostringstream out;
    out << "# Behaviour index\n\n"
        << "Written by `haulage-behaviour-index --out .` from the registry and the tree; the test\n"
        << "`behaviour_index.up_to_date` fails when this file and the code differ, so after adding,\n"
        << "renaming or moving a type, a scene use or a test, run it again and commit the result.\n"
        << "See docs/engineering.md for how to add a type, a scene use and a test.\n\n"
        << "Scenes are the shipped files under content/ that add the type; tests are the files under\n"
        << "tests/ that include its header or name it (C++), or add or call it (scene fixtures and\n"
        << "scenario scripts).\n\n"
        << "| Type | Kind | Source | Scenes | Tests |\n"
        << "| --- | --- | --- | --- | --- |\n";
    std::vector<std::string> unused;
    for (const Entry& e : entries) {
        out << "| " << e.type << " | " << e.kind << " | " << e.folder << " | " << list(e.scenes, "content/", 8) << " | "
            << list(e.tests, "tests/", 4) << " |\n";
        // Both lists must be empty: a type that only a test reaches, or only a scene uses, is not
        // listed as unused.
        if (e.scenes.empty() && e.tests.empty()) unused.push_back(e.type);
    }
    out << "\n## Used by no shipped scene and reached by no test\n\n";
    if (unused.empty()) out << "None.\n";
    for (const std::string& u : unused) out << "- " << u << "\n";
    return out.str();
}

}  // namespace hl
