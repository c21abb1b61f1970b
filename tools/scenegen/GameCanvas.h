#pragma once
#include <nlohmann/json.hpp>

#include "tools/scenegen/SceneDoc.h"

namespace hl {

class JobCatalogue;

// The screen of a scene with a game manager: every page, prompt, HUD part
// and tutorial overlay the manager and the menus name, laid out for the
// 1280 x 720 reference screen. The home, garage and play scenes share one
// layout, so a page looks the same wherever it opens; what differs by scene
// is which pages the scene starts on, the buttons that lead out of a page,
// and the behaviours only the play scene runs (mission clock, tally).
class GameCanvas {
public:
    enum class Kind { Home = 0, Garage = 1, Play = 2 };

    // Builds the canvas under the id "Canvas" and the menu behaviours
    // ("Menus": UIAnimation; "Adverts": AdsExample and the service-page
    // buttons' behaviour).
    static void build(SceneDoc& doc, Kind kind, const JobCatalogue& jobs);

    // The game manager's fields that name objects of the canvas, with the
    // scene kind and the catalogue's trucks and cities.
    static nlohmann::json managerFields(Kind kind);

    // Component ids used by buttons.
    static constexpr const char* kManager = "PlayManager";
    static constexpr const char* kMenus = "UIAnimation";
    static constexpr const char* kAds = "AdsExample";
    static constexpr const char* kUi = "NewUIManager";
};

}  // namespace hl
