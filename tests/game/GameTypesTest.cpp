#include <gtest/gtest.h>

#include <string>

#include "engine/core/ConfigError.h"
#include "engine/data/SceneLoader.h"
#include "game/GameTypes.h"

namespace hl {
namespace {

// A misspelt type in a scene file tells the reader where to look for the
// spellings the game knows.
TEST(GameTypes, AnUnknownTypeInASceneNamesTheFilesThatRegisterTypes) {
    registerGameTypes();
    std::string m;
    try {
        SceneLoader::loadText(R"({"objects": [{"id": "gm", "components": [{"type": "PlayManger"}]}]})", "play.json");
    } catch (const ConfigError& e) {
        m = e.what();
    }
    for (const char* s : {"play.json", "unknown type \"PlayManger\"", "game/GameTypes.cpp",
                          "game/CameraTimerStartupTypes.cpp", "vehicle/VehicleTypes.cpp"})
        EXPECT_NE(m.find(s), std::string::npos) << s << " in: " << m;
}

}  // namespace
}  // namespace hl
