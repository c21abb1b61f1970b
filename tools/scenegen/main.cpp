// Writes the game's scene list and scene files from the world plan:
//   haulage-scenegen [--out DIR] [--check]
// DIR is the content folder (default "content"). --check compares instead
// of writing and fails when a file is out of date.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "tools/scenegen/GameScenes.h"
#include "tools/worldgen/WorldLayout.h"

namespace {

bool sameAsFile(const std::string& path, const std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str() == text;
}

}  // namespace

int main(int argc, char** argv) {
    std::string out = "content";
    bool check = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else if (a == "--check") {
            check = true;
        } else {
            std::cerr << "usage: haulage-scenegen [--out DIR] [--check]\n";
            return 2;
        }
    }
    try {
        hl::WorldLayout world(hl::WorldLayout::standard());
        hl::GameScenes scenes(world);
        int stale = 0;
        for (const auto& f : scenes.files()) {
            const std::string path = out + "/" + f.name;
            if (check) {
                if (!sameAsFile(path, f.text)) {
                    std::cerr << path << " is out of date: run haulage-scenegen --out " << out << "\n";
                    ++stale;
                }
                continue;
            }
            std::ofstream o(path, std::ios::binary);
            o << f.text;
            o.close();
            if (!o) {
                std::cerr << "cannot write " << path << "\n";
                return 1;
            }
            std::cout << "wrote " << path << " (" << f.text.size() << " bytes)\n";
        }
        return stale ? 1 : 0;
    } catch (const std::exception& e) {
        std::cerr << "haulage-scenegen: " << e.what() << "\n";
        return 1;
    }
}
