#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/data/Registry.h"
#include "engine/math/Vec3.h"
#include "engine/ui/Rect.h"

namespace hl {

class Camera;

// A vehicle selection screen drawn with immediate-mode buttons: the camera
// glides to the vehicle shown, Next and Previous step through the scene's
// vehicles, Select hands the shown one to the player and "Select Screen"
// takes it back.
class HomeCamera : public Behaviour {
public:
    Vec3 cameraOffset{0, 1, 0};

    // Where the buttons sit on a screen of the given size (pixels, origin
    // bottom left): the row of three 100 px above the bottom edge's band,
    // "Select Screen" near the top right.
    static Rect nextRect(Vec2 screen);
    static Rect previousRect(Vec2 screen);
    static Rect selectRect(Vec2 screen);
    static Rect selectScreenRect(Vec2 screen);

    int shownVehicle() const { return activeObjectIdx; }
    bool selecting() const { return selectScreen; }
    const std::vector<Ref<GameObject>>& vehicles() const { return objects; }

    static void reflect(TypeBuilder<HomeCamera>& t);

protected:
    void onCreate() override;
    void onFrame() override;
    void onGui() override;

private:
    void select();
    void backToSelection();

    std::vector<Ref<GameObject>> objects;
    int activeObjectIdx = 0;
    Ref<Camera> mainCamera;
    bool selectScreen = true;
};

}  // namespace hl
