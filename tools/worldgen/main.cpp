// Writes the game's world files from the world plan:
//   haulage-worldgen [--out DIR] [--check]
// --check compares instead of writing and fails when a file is out of date,
// so the committed content never drifts from its generator.
#include <string>
#include <vector>

#include "tools/common/GeneratorMain.h"
#include "tools/worldgen/WorldLayout.h"
#include "tools/worldgen/WorldScene.h"

int main(int argc, char** argv) {
    return hl::generatorMain(argc, argv, "haulage-worldgen", "content/world", [](const std::string&) {
        hl::WorldLayout world(hl::WorldLayout::standard());
        return std::vector<hl::GeneratedFile>{{"world.json", hl::WorldScene::text(hl::WorldScene::build(world))}};
    });
}
