#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/data/Registry.h"

namespace hl {

class Image;

// A list of selectable points: the menu's city map, and in the play scene the
// rows of the job panel.
class MapSelection : public Behaviour {
public:
    std::string Selected, UnSelected;  // pictures
    std::vector<Ref<Image>> MapPoint;

    void SelectPoint(int Num);

    // City of a city-map point: the map's points are not in city order.
    // -1 for a value that is not a point of the map.
    static int cityOfPoint(int point);

    static void reflect(TypeBuilder<MapSelection>& t);

protected:
    void onStart() override;

private:
    bool inPlayScene() const;
    void highlight(int point);
    int MapSelected = 2;
};

}  // namespace hl
