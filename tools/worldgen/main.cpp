// Writes the game's world files from the world plan:
//   haulage-worldgen [--out DIR] [--check]
// --check compares instead of writing and fails when a file is out of date,
// so the committed content never drifts from its generator.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/worldgen/WorldLayout.h"
#include "tools/worldgen/WorldScene.h"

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
    std::string out = "content/world";
    bool check = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else if (a == "--check") {
            check = true;
        } else {
            std::cerr << "usage: haulage-worldgen [--out DIR] [--check]\n";
            return 2;
        }
    }
    struct File {
        std::string name, text;
    };
    hl::WorldLayout world(hl::WorldLayout::standard());
    std::vector<File> files = {{"world.json", hl::WorldScene::text(hl::WorldScene::build(world))}};
    int stale = 0;
    for (const File& f : files) {
        std::string path = out + "/" + f.name;
        if (check) {
            if (!sameAsFile(path, f.text)) {
                std::cerr << path << " is out of date: run haulage-worldgen --out " << out << "\n";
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
}
