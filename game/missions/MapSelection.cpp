#include "game/missions/MapSelection.h"

#include "engine/prefs/Prefs.h"
#include "game/flow/PlayManager.h"
#include "game/flow/SaveKeys.h"
#include "game/flow/SceneAccess.h"

namespace hl {

int MapSelection::cityOfPoint(int point) {
    switch (point) {
        case 0:
            return 1;
        case 1:
            return 3;
        case 2:
            return 0;
        case 3:
            return 2;
        default:
            return -1;
    }
}

bool MapSelection::inPlayScene() const {
    PlayManager* pm = PlayManager::instance.get();
    return pm && pm->SceneName == PlayManager::SceneNameType::Play;
}

void MapSelection::highlight(int point) {
    if (point < 0 || point >= static_cast<int>(MapPoint.size())) return;  // not a point: nothing lit
    scene::setSprite(MapPoint[static_cast<size_t>(point)], Selected);
}

void MapSelection::onStart() {
    if (inPlayScene()) {
        for (auto& p : MapPoint) scene::setSprite(p, UnSelected);
    } else {
        if (SaveKeys::has("MapSelected")) {
            MapSelected = SaveKeys::readInt("MapSelected");
        } else {
            MapSelected = 2;
            Prefs::setInt("MapSelected", 2);
        }
        highlight(MapSelected);
    }
    // Free drive has drawn its own city on the way in; the map's last choice
    // is for job mode.
    if (inPlayScene() && SaveKeys::readInt("FreeMode") == 2) return;
    const int city = cityOfPoint(SaveKeys::readInt("MapSelected"));
    if (city >= 0) PlayManager::instance->CitySelected(city);
}

void MapSelection::SelectPoint(int Num) {
    for (auto& p : MapPoint) scene::setSprite(p, UnSelected);
    const bool play = inPlayScene();
    // In the play scene these points are job rows: a job index is no city
    // point, so it is not saved as the map's selection.
    if (!play) Prefs::setInt("MapSelected", Num);
    highlight(Num);
    if (play) {
        if (Num >= 0 && Num < static_cast<int>(MapPoint.size()))
            scene::setImageEnabled(MapPoint[static_cast<size_t>(Num)], true);
        PlayManager::instance->SelectedJob(Num);
        return;
    }
    // The tapped city is the spawn city from now on, whichever scene start
    // reads it first.
    const int city = cityOfPoint(Num);
    if (city >= 0) PlayManager::instance->CitySelected(city);
}

void MapSelection::reflect(TypeBuilder<MapSelection>& t) {
    t.field("Selected", &MapSelection::Selected);
    t.field("UnSelected", &MapSelection::UnSelected);
    t.field("MapPoint", &MapSelection::MapPoint, rules::count(4));
    t.method("SelectPoint", &MapSelection::SelectPoint);
}

}  // namespace hl
