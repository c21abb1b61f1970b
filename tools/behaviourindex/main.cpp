// Writes docs/behaviour-index.md from the registry and the source tree:
//   haulage-behaviour-index [--out DIR] [--check]
// DIR is the top of the tree (default "."). --check compares instead of
// writing and fails when the index is out of date.
#include <string>
#include <vector>

#include "app/autopilot/AutopilotTypes.h"
#include "app/runner/AppTypes.h"
#include "tools/behaviourindex/BehaviourIndex.h"
#include "tools/common/GeneratorMain.h"

int main(int argc, char** argv) {
    return hl::generatorMain(argc, argv, "haulage-behaviour-index", ".", [](const std::string& root) {
        // What the shipped game registers; the test-only fixtures stay out.
        hl::registerAppTypes();
        hl::registerAutopilotTypes();
        const auto entries = hl::BehaviourIndex::build(hl::Registry::get().all(), root);
        return std::vector<hl::GeneratedFile>{{"docs/behaviour-index.md", hl::BehaviourIndex::markdown(entries)}};
    });
}
