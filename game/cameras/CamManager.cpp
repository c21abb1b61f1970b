/*
 * Takes the play scene's camera from the opening show to the driving views. onStart chooses
 * between StartShow, whose routine moves the camera through the spawn city's points, and a short
 * wait; both ways lead on to handOver, which calls PlayGame once. A finished show and a skipped
 * one both pass through settleAfterShow, which turns the rig back on and picks a view. From then
 * on ChangeCamera sets the view from cameraChangeCount, deciding which script or parent moves the
 * camera, and onAfterFrame corrects the wheel view's position.
 */
#include "game/cameras/CamManager.h"

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/tween/TweenAnimation.h"
#include "game/cameras/CockpitCamera.h"
#include "game/cameras/WheelCamera.h"
#include "game/flow/GameCodes.h"
#include "game/flow/ManagerOnTruck.h"
#include "game/flow/PlayManager.h"
#include "game/flow/SaveKeys.h"
#include "game/menus/UIAnimation.h"
#include "vehicle/CameraConfig.h"
#include "vehicle/CameraObstruction.h"
#include "vehicle/ChaseCamera.h"
#include "vehicle/OrbitCamera.h"
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleSwitcher.h"

namespace hl {
namespace {
void show(const Ref<GameObject>& o, bool on) {
    if (GameObject* g = o.get()) g->setActive(on);
}
// Activates the fade's object and plays it again from the start.
void fade(const Ref<TweenAnimation>& tween) {
    TweenAnimation* t = tween.get();
    if (!t) return;
    t->gameObject().setActive(true);
    t->restart();
    t->playForward();
}
UIAnimation* menus() { return UIAnimation::instance.get(); }
std::vector<Ref<GameObject>>* cityPoints(PlayManager& pm, int city) {
    switch (city) {
        case 0:
            return &pm.T1;
        case 1:
            return &pm.T2;
        case 2:
            return &pm.T3;
        case 3:
            return &pm.T4;
        default:
            return nullptr;
    }
}
}  // namespace

bool CamManager::showRunning() const { return showActive_; }

void CamManager::onStart() {
    cameraChangeCount = 0;
    carCamera = gameObject().getComponent<ChaseCamera>();
    target = carCamera ? carCamera->playerCar : Ref<GameObject>();
    orbitScript = gameObject().getComponent<OrbitCamera>();
    // The orbit script is added when the object lacks one, so later code can use orbitScript
    // without a null check.
    if (!orbitScript) orbitScript = &gameObject().addComponent<OrbitCamera>();
    // Read before any view changes the lens, because setNearPlane overwrites the value that the
    // chase, wheel and orbit views need back.
    if (carCamera)
        if (Camera* lens = carCamera->gameObject().getComponent<Camera>()) ownNearPlane_ = lens->nearClipPlane;

    // The switcher's hand-over takes the view from here: the counter set to
    // 7 makes the next change land on the chase view.
    if (VehicleSwitcher* sw = gameObject().getComponent<VehicleSwitcher>()) {
        Ref<CamManager> self(this);
        sw->onDrive = [self](VehicleController& v) {
            CamManager* c = self.get();
            if (!c) return;
            c->setEnabled(true);
            c->target = &v.gameObject();
            c->cameraChangeCount = 7;
            c->ChangeCamera();
        };
    }

    PlayManager& pm = *PlayManager::instance;
    // With previews on, a save without the "Preview" key stores 0 and plays the show, a stored 1
    // plays it too, and any other value falls through to the short wait. Once 0 is stored, a later
    // start goes without the show unless something sets the key to 1.
    if (PreviewOn) {
        IsSkiped = false;
        if (!SaveKeys::has("Preview")) {
            pm.ShowPreview = 0;
            Prefs::setInt("Preview", 0);
            StartShow();
            return;
        }
        pm.ShowPreview = SaveKeys::readInt("Preview");
        if (pm.ShowPreview == 1) {
            StartShow();
            return;
        }
    }
    startRoutine(ONStartCheckPlayerEninge());
}

void CamManager::onFrame() {
    if (world().input().keyDown("c")) ChangeCamera();
}

void CamManager::onAfterFrame() {
    // The wheel view hangs outside the truck's flank: beside a wall it comes
    // in towards the truck's middle rather than into the wall.
    if (cameraChangeCount != 4 || !carCamera) return;
    GameObject* truck = target.get();
    WheelCamera* point = wheelCamera.get();
    if (!truck || !point) return;
    Transform& cam = carCamera->transform();
    // Until ChangeCamera has parented the camera to this truck, a truck-local correction would
    // move it to the wrong place; target can change before the parent does.
    if (cam.parent() != &truck->transform()) return;
    if (world().headless()) {
        CameraObstruction::settleWithoutRay(world());  // unseen: no ray
        return;
    }
    const Vec3 local = point->transform().localPosition();
    // The wanted place is worked out afresh from the marker each frame, not from the camera, so
    // the camera moves back out once the wall is passed. A marker at (1.5, 0.8, 2) gives a middle
    // of (0, 0.8, 2): same height and same place along the truck, so the pull is purely sideways.
    const Vec3 wanted = truck->transform().transformPoint(local);
    const Vec3 middle = truck->transform().transformPoint({0, local.y, local.z});
    cam.setPosition(CameraObstruction::pullIn(world(), middle, wanted, 0.4f));
}

void CamManager::setNearPlane(float metres) {
    if (!carCamera) return;
    if (Camera* lens = carCamera->gameObject().getComponent<Camera>()) lens->nearClipPlane = metres;
}

Routine CamManager::ONStartCheckPlayerEninge() {
    co_await waitSeconds(kNoShowWait);
    PlayManager& pm = *PlayManager::instance;
    pm.PlayerUpdate();
    handOver();
}

void CamManager::handOver() {
    // The switcher toggles on every call: a second hand-over in one play
    // scene would take the truck away from the player again.
    if (handedOver_) return;
    handedOver_ = true;
    PlayManager::instance->PlayGame();
}

// A truck without a CameraConfig leaves the last distance and height in force. ChangeCamera also
// gives dist to the orbit script, so this must run before that.
void CamManager::applyCameraConfig() {
    GameObject* t = target.get();
    if (!t) return;
    if (CameraConfig* cfg = t->getComponent<CameraConfig>()) {
        dist = cfg->distance;
        height = cfg->height;
        if (ChaseCamera* chase = carCamera.get()) {
            chase->distance = dist;
            chase->height = height;
        }
    }
}

void CamManager::placeChaseAt(const GameObject& point) {
    carCamera->transform().setPositionAndRotation(point.transform().position(), point.transform().rotation());
}

void CamManager::refreshChase() {
    carCamera = gameObject().getComponent<ChaseCamera>();
    target = carCamera ? carCamera->playerCar : Ref<GameObject>();
    applyCameraConfig();
}

// Undoes the switching off in StartShow. The chase script comes on whatever the view, so
// ChangeCamera has to follow and turn it off for the views that do not use it.
void CamManager::enableRig() {
    setEnabled(true);
    if (ChaseCamera* chase = gameObject().getComponent<ChaseCamera>()) chase->setEnabled(true);
    if (VehicleSwitcher* sw = gameObject().getComponent<VehicleSwitcher>()) sw->setEnabled(true);
}

void CamManager::StartShow() {
    PlayManager& pm = *PlayManager::instance;
    if (UIAnimation* ui = menus()) fade(ui->FadePanel);
    if (!target) Log::write("Target None");
    target = pm.playerIns;
    carCamera->playerCar = target;
    if (VehicleSwitcher* sw = gameObject().getComponent<VehicleSwitcher>()) sw->setEnabled(false);
    applyCameraConfig();
    orbitScript->setEnabled(false);
    // A running chase or a parent truck would move the camera off the show points, so both are
    // removed before it is placed.
    carCamera->setEnabled(false);
    carCamera->transform().setParent(nullptr);
    placeChaseAt(*at(pm.T1, 0, "T1"));
    pm.CameraCount = camview::IntroShow;
    pm.StartCameraUI();
    showActive_ = true;
    showRoutine_ = startRoutine(GetDiffView());
}

// Steps through the city's points from index 1, playing a fade on both sides of each move. With 4
// points the timing is 0.5 s, three moves of 2 + 1.5 s, then 2 + 1.5 s to close: 14.5 s in all.
// With no points or just one, the loop makes no move and the show closes after 4 s.
Routine CamManager::GetDiffView() {
    PlayManager& pm = *PlayManager::instance;
    const int city = SaveKeys::readInt("SpawnPoint");
    std::vector<Ref<GameObject>>* points = cityPoints(pm, city);
    const int count = points ? static_cast<int>(points->size()) : 0;
    co_await waitSeconds(0.5f);

    pm.PanelSettings(layout::NothingShown);
    for (int i = 1;; ++i) {
        if (i >= count) {
            co_await waitSeconds(2.0f);
            break;
        }
        if (IsSkiped) co_return;
        // Point 0 of the first city is the opening placement of every city.
        for (auto& p : pm.T1) show(p, false);
        co_await waitSeconds(2.0f);

        if (IsSkiped) co_return;
        if (UIAnimation* ui = menus()) fade(ui->FadePanelReverce);
        co_await waitSeconds(1.5f);

        if (IsSkiped) co_return;
        if (UIAnimation* ui = menus()) fade(ui->FadePanel);
        GameObject& point = *at(*points, i, "camera points");
        point.setActive(true);
        placeChaseAt(point);
        show(SkipButton, true);
    }

    if (UIAnimation* ui = menus()) fade(ui->FadePanelReverce);
    co_await waitSeconds(1.5f);

    if (UIAnimation* ui = menus()) fade(ui->FadePanel);
    showActive_ = false;
    settleAfterShow();
    handOver();
    pm.PlayerUpdate();
    show(SkipButton, false);
}

// Stops the routine, sets the flag its loop checks and repeats the routine's closing steps, with
// play handed over half a second later. A second call can't start play twice, since handOver keeps
// its own flag.
void CamManager::skipCamShow() {
    PlayManager& pm = *PlayManager::instance;
    show(SkipButton, false);
    IsSkiped = true;
    if (showRoutine_) stopRoutine(showRoutine_);
    showRoutine_ = 0;
    showActive_ = false;
    if (UIAnimation* ui = menus()) {
        // The stopped routine can't finish a fade it began, so both fade objects are hidden in
        // case the skip fell in the middle of one.
        if (TweenAnimation* t = ui->FadePanelReverce.get()) t->gameObject().setActive(false);
        if (TweenAnimation* t = ui->FadePanel.get()) t->gameObject().setActive(false);
    }
    settleAfterShow();
    pm.PlayerUpdate();
    // The call is made by name, so the string must match the one registered in reflect.
    invoke("BannerCallDeley", kSkipHandOverDelay);
}

// Where the show leaves the game whether it ran to its end or was skipped:
// the camera UI up, the chase view behind the truck at the first city's
// opening point and the view counter moved on to the first held view.
void CamManager::settleAfterShow() {
    PlayManager& pm = *PlayManager::instance;
    pm.CameraCount = camview::ShowOver;
    // ChangeCamera adds 1 first: 1 becomes 2, which is passed over, then 3, so the cockpit view is
    // held if the truck has its marker.
    cameraChangeCount = 1;
    pm.StartCameraUI();
    // carCamera is refreshed before placeChaseAt uses it, and ChangeCamera comes last so that its
    // choice of scripts overrides enableRig's.
    refreshChase();
    placeChaseAt(*at(pm.T1, 0, "T1"));
    enableRig();
    ChangeCamera();
}

void CamManager::BannerCallDeley() {
    PlayManager::instance->PlayerUpdate();
    handOver();
}

// Each pass moves on by one view, and a view that can't be held uses continue to start the next
// pass. From the cockpit view with no wheel marker and no orbit camera, the count runs 4, 5, 6, 0
// and stops at the chase.
void CamManager::ChangeCamera() {
    PlayManager& pm = *PlayManager::instance;
    // Views 2 and 5 are never held, and views the truck or rig lacks are
    // passed over; the loop ends at view 0 at the latest.
    for (;;) {
        Log::write("cameraChangeCount = " + std::to_string(cameraChangeCount));
        GameObject* truck = target.get();
        if (!truck) return;
        ManagerOnTruck* onTruck = pm.TruckManager.get();
        if (onTruck) show(onTruck->MirrorObject, false);

        cameraChangeCount += 1;
        // Both 6 and the preset 7 lead to view 0: 6 + 1 = 7 and 7 + 1 = 8 are wrapped alike.
        if (cameraChangeCount >= 7) cameraChangeCount = 0;
        pm.CameraCount = camview::Changed;
        pm.CheckCamView();
        applyCameraConfig();
        if (useOrbitCamera) {
            orbitScript->target = pm.playerIns;
            orbitScript->distance = dist;
        }
        if (auto* c = truck->getComponentInChildren<CockpitCamera>(true)) cockpitCamera = c;
        if (auto* w = truck->getComponentInChildren<WheelCamera>(true)) wheelCamera = w;

        Transform& cam = carCamera->transform();
        Camera* lens = carCamera->gameObject().getComponent<Camera>();
        auto showCabAndRig = [&] {
            show(ThisObject, true);
            if (onTruck) show(onTruck->InView, true);
        };
        switch (cameraChangeCount) {
            case 0:
                showCabAndRig();
                orbitScript->setEnabled(false);
                carCamera->setEnabled(true);
                cam.setParent(nullptr);
                setNearPlane(ownNearPlane_);
                // The chase starts behind the truck, wherever the last view
                // or camera point left the camera (a show point may stand
                // in a building across the street).
                carCamera->snapBehind();
                return;
            case 1: {
                orbitScript->setEnabled(false);
                carCamera->setEnabled(false);
                cam.setParent(&truck->transform());
                // The cab view needs the truck's own camera point: without
                // it the scene is misconfigured (reported, not a crash).
                ManagerOnTruck& cab = *pm.TruckManager;
                show(cab.MirrorObject, true);
                GameObject& inView = *cab.InView;
                cam.setPositionAndRotation(inView.transform().position(), inView.transform().rotation());
                if (lens) lens->fieldOfView = 80;
                setNearPlane(cabNearPlane);
                pm.CameraCount = camview::Cab;
                pm.CheckCamView();
                return;
            }
            case 3:
            case 4: {
                showCabAndRig();
                orbitScript->setEnabled(false);
                carCamera->setEnabled(false);
                cam.setParent(&truck->transform());
                Behaviour* point = cameraChangeCount == 3 ? static_cast<Behaviour*>(cockpitCamera.get())
                                                          : static_cast<Behaviour*>(wheelCamera.get());
                // The parent and scripts set so far are set again by whichever view ends the loop.
                if (!point) continue;
                // The marker's local pose is used as a pose in the truck's space, which matches
                // the marker's real place only if it sits directly under the truck.
                cam.setLocalPosition(point->transform().localPosition());
                cam.setLocalRotation(point->transform().localRotation());
                if (lens) lens->fieldOfView = 60;
                setNearPlane(cameraChangeCount == 3 ? cockpitNearPlane : ownNearPlane_);
                return;
            }
            case 6:
                showCabAndRig();
                if (!useOrbitCamera) continue;
                orbitScript->setEnabled(true);
                carCamera->setEnabled(false);
                cam.setParent(nullptr);
                setNearPlane(ownNearPlane_);
                return;
            default:  // 2 and 5
                continue;
        }
    }
}

void CamManager::reflect(TypeBuilder<CamManager>& t) {
    t.field("ThisObject", &CamManager::ThisObject);
    t.field("SkipButton", &CamManager::SkipButton);
    t.field("useOrbitCamera", &CamManager::useOrbitCamera);
    t.field("PreviewOn", &CamManager::PreviewOn);
    t.field("dist", &CamManager::dist);
    t.field("height", &CamManager::height);
    t.field("cameraChangeCount", &CamManager::cameraChangeCount);
    t.field("target", &CamManager::target);
    t.field("cabNearPlane", &CamManager::cabNearPlane);
    t.field("cockpitNearPlane", &CamManager::cockpitNearPlane);
    t.method("StartShow", &CamManager::StartShow);
    t.method("skipCamShow", &CamManager::skipCamShow);
    t.method("ChangeCamera", &CamManager::ChangeCamera);
    // Reached by the delayed call after a skip.
    t.method("BannerCallDeley", ArgKind::None, [](CamManager& c, const Arg&) { c.BannerCallDeley(); });
}

}  // namespace hl
