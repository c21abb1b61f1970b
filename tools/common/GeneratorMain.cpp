/*
 * Takes the arguments, has `make` produce the files' text in memory, then writes each one or
 * compares it with the disk. `make` runs inside the try block, so its exceptions become exit code
 * 1.
 */
#include "tools/common/GeneratorMain.h"

#include <exception>
#include <fstream>
#include <iostream>
#include <sstream>

namespace hl {
namespace {

bool sameAsFile(const std::string& path, const std::string& text) {
    std::ifstream in(path, std::ios::binary);
    // A missing file counts as different, so --check reports it as out of date.
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str() == text;
}

}  // namespace

int generatorMain(int argc, char** argv, const std::string& tool, const std::string& defaultOut,
                  const std::function<std::vector<GeneratedFile>(const std::string& out)>& make) {
    std::string out = defaultOut;
    bool check = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // As the last argument, --out has no folder after it and falls through to the usage
        // message.
        if (a == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else if (a == "--check") {
            check = true;
        } else {
            std::cerr << "usage: " << tool << " [--out DIR] [--check]\n";
            return 2;
        }
    }
    try {
        int stale = 0;
        for (const GeneratedFile& f : make(out)) {
            const std::string path = out + "/" + f.name;
            if (check) {
                if (!sameAsFile(path, f.text)) {
                    std::cerr << path << " is out of date: run " << tool << " --out " << out << "\n";
                    ++stale;
                }
                // Checking goes on past a stale file so that all are named; writing stops at the
                // first failure.
                continue;
            }
            std::ofstream o(path, std::ios::binary);
            o << f.text;
            // Closing flushes the buffer, so the test below also catches a write that fails only
            // then.
            o.close();
            if (!o) {
                std::cerr << "cannot write " << path << "\n";
                return 1;
            }
            std::cout << "wrote " << path << " (" << f.text.size() << " bytes)\n";
        }
        return stale ? 1 : 0;
    } catch (const std::exception& e) {
        std::cerr << tool << ": " << e.what() << "\n";
        return 1;
    }
}

}  // namespace hl
