// Writes the game's scene list and scene files from the world plan:
//   haulage-scenegen [--out DIR] [--check]
// DIR is the content folder (default "content"). --check compares instead
// of writing and fails when a file is out of date.
#include <string>
#include <vector>

#include "tools/common/GeneratorMain.h"
#include "tools/scenegen/GameScenes.h"
#include "tools/worldgen/WorldLayout.h"

int main(int argc, char** argv) {
    return hl::generatorMain(argc, argv, "haulage-scenegen", "content", [](const std::string&) {
        hl::WorldLayout world(hl::WorldLayout::standard());
        hl::GameScenes scenes(world);
        std::vector<hl::GeneratedFile> files;
        for (const auto& f : scenes.files()) files.push_back({f.name, f.text});
        return files;
    });
}
