#pragma once
// A marker on the minimap: sits on (or under) the scene object it marks and
// is drawn at that object's position while it is live and shown.
//
//   item->Hide();  item->Show();   // the marker only; the object is untouched
//   item->DestroyItem();           // gone from the map at once, for good
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/data/Registry.h"
#include "engine/math/Color.h"

namespace hl {

class MiniMapItem : public Behaviour {
public:
    std::string icon = "marker";
    Color colour{1, 0.8f, 0, 1};
    float size = 1.0f;  // relative to the map's standard marker size

    void Show();
    void Hide();
    // Takes the marker off the map now; the component goes at the end of the
    // frame, its object stays.
    void DestroyItem();

    bool shown() const { return shown_; }
    bool removed() const { return removed_; }
    // Whether the minimap draws it now.
    bool visibleOnMap() const { return shown_ && !removed_ && isActiveAndEnabled(); }

    static void reflect(TypeBuilder<MiniMapItem>& t);

protected:
    void onEnable() override;
    void onDisable() override;

private:
    bool shown_ = true;
    bool removed_ = false;
};

}  // namespace hl
