/*
 * Runs a vehicle picker whose buttons, camera glide and hand-over all hang on selectScreen and
 * activeObjectIdx. onCreate gathers the vehicles and takes control from them; while selecting,
 * onFrame moves the main camera towards the shown one and onGui changes the index. select ends
 * that and passes the vehicle to the CamManager and ChaseCamera on the same object, and
 * backToSelection disables those scripts again so that onFrame has the camera to itself.
 */
#include "game/cameras/HomeCamera.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/math/Quat.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderRegistry.h"
#include "engine/ui/Gui.h"
#include "game/cameras/CamManager.h"
#include "vehicle/ChaseCamera.h"
#include "vehicle/OrbitCamera.h"
#include "vehicle/VehicleController.h"

namespace hl {
namespace {
constexpr float kRowWidth = 120, kRowHeight = 50, kRowTop = 100;  // from the top edge
// The buttons are laid out from the top edge, as the screen reads; the GUI
// counts from the bottom.
Rect fromTop(Vec2 screen, float x, float top, float w, float h) { return {x, screen.y - top - h, w, h}; }
float half(Vec2 screen) { return static_cast<float>(static_cast<int>(screen.x) / 2); }
}  // namespace

// On a 1280 by 720 screen x is 640 + 65 = 705 and the bottom edge is 720 - 620 - 50 = 50. Previous
// starts at 455 and Select at 580, so the 120-pixel buttons stand 5 pixels apart.
Rect HomeCamera::nextRect(Vec2 s) { return fromTop(s, half(s) + 65, s.y - kRowTop, kRowWidth, kRowHeight); }
Rect HomeCamera::previousRect(Vec2 s) { return fromTop(s, half(s) - 185, s.y - kRowTop, kRowWidth, kRowHeight); }
Rect HomeCamera::selectRect(Vec2 s) { return fromTop(s, half(s) - 60, s.y - kRowTop, kRowWidth, kRowHeight); }
Rect HomeCamera::selectScreenRect(Vec2 s) { return fromTop(s, s.x - 270, 350, 240, 50); }

void HomeCamera::onCreate() {
    for (VehicleController* v : world().findAll<VehicleController>(true)) {
        objects.emplace_back(&v->gameObject());
        v->canControl = false;
        v->startEngineOnWake = false;
        v->engineRunning = false;
    }
    mainCamera = Camera::main(world());
}

void HomeCamera::onFrame() {
    if (!selectScreen || objects.empty() || !mainCamera) return;
    GameObject& shown = *at(objects, activeObjectIdx, "vehicles");
    Transform& cam = mainCamera->transform();
    const Vec3 p = shown.transform().position();
    const Vec3 q = cam.position();
    // A 0.02 s frame covers a tenth of the way left; the clamp keeps a frame longer than 0.2 s
    // from overshooting.
    const float t = std::clamp(Time::deltaTime() * 5.0f, 0.0f, 1.0f);
    cam.setPosition(q + (p - cam.forward() * 15.0f + cameraOffset - q) * t);
}

void HomeCamera::onGui() {
    const Vec2 screen = world().system<RenderRegistry>().screenSize();
    const int n = static_cast<int>(objects.size());
    if (selectScreen) {
        // Both steps wrap: with 3 vehicles Next goes from 2 to 0 and Previous from 0 to 2, and an
        // empty list keeps the index at 0.
        if (Gui::button(nextRect(screen), "Next")) activeObjectIdx = n == 0 ? 0 : (activeObjectIdx + 1) % n;
        if (Gui::button(previousRect(screen), "Previous"))
            activeObjectIdx = activeObjectIdx - 1 < 0 ? std::max(0, n - 1) : activeObjectIdx - 1;
        if (Gui::button(selectRect(screen), "Select")) select();
    } else if (Gui::button(selectScreenRect(screen), "Select Screen")) {
        backToSelection();
    }
}

void HomeCamera::select() {
    GameObject& chosen = *at(objects, activeObjectIdx, "vehicles");
    selectScreen = false;
    if (VehicleController* v = chosen.getComponent<VehicleController>()) {
        v->canControl = true;
        // The toggle counts on the engine being off, as onCreate and backToSelection leave it.
        v->ToggleEngine();
    }
    if (CamManager* rig = gameObject().getComponent<CamManager>()) {
        rig->setEnabled(true);
        rig->target = &chosen;
    }
    if (ChaseCamera* chase = gameObject().getComponent<ChaseCamera>()) chase->playerCar = &chosen;
    if (CamManager* rig = gameObject().getComponent<CamManager>()) {
        // ChangeCamera turns 7 into view 0, the chase, so target and playerCar are set first.
        rig->cameraChangeCount = 7;
        rig->ChangeCamera();
    }
}

void HomeCamera::backToSelection() {
    selectScreen = true;
    if (GameObject* chosen = at(objects, activeObjectIdx, "vehicles").get())
        if (VehicleController* v = chosen->getComponent<VehicleController>()) {
            v->canControl = false;
            v->engineRunning = false;
        }
    if (CamManager* rig = gameObject().getComponent<CamManager>()) rig->setEnabled(false);
    if (ChaseCamera* chase = gameObject().getComponent<ChaseCamera>()) chase->setEnabled(false);
    if (OrbitCamera* orbit = gameObject().getComponent<OrbitCamera>()) orbit->setEnabled(false);
    if (Camera* cam = mainCamera.get()) {
        const Quat r = cam->transform().rotation();
        // The x and z parts of the rotation quaternion, read as degrees.
        cam->transform().setEulerAngles({r.x, 140.0f, r.z});
    }
}

void HomeCamera::reflect(TypeBuilder<HomeCamera>& t) { t.field("cameraOffset", &HomeCamera::cameraOffset); }

}  // namespace hl
