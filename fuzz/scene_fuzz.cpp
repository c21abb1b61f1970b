// Scene files come from disk and may be hand-edited: whatever the bytes, the
// loader either hands back a step that builds the scene or throws a
// ConfigError naming the fault. A scene it accepts is then handed to a world
// and played for a few frames, the way a load in the game would go on.
// Any other exception, or a crash, is a bug.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/runner/AppTypes.h"
#include "engine/core/ConfigError.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/SceneLoader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    hl::registerAppTypes();
    hl::Log::setEcho(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    hl::Log::clear();
    std::string text(reinterpret_cast<const char*>(data), size);
    hl::SceneList::Commit commit;
    try {
        commit = hl::SceneLoader::loadText(text, "fuzz.json");
    } catch (const hl::ConfigError&) {
        return 0;
    }
    if (!commit) std::abort();  // a scene accepted must come with its step

    hl::World world;
    world.sceneList().addBuilder("fuzz", [&](hl::World& w) { commit(w); });
    world.loadSceneNow(0);
    for (int frame = 0; frame < 3; ++frame) world.tick(1.0 / 60.0);
    return 0;
}
