#pragma once
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/data/Registry.h"

namespace hl {

class ChaseCamera;
class OrbitCamera;
class CockpitCamera;
class WheelCamera;

// The play scene's camera rig. When the scene starts it plays the intro
// camera show around the spawn city (skippable) or waits a second, then hands
// the truck to the player, exactly once. While driving, ChangeCamera steps
// through the views: 0 chase, 1 cab interior, 3 cockpit, 4 wheel, 6 orbit;
// views a truck or rig lacks are passed over.
class CamManager : public Behaviour {
public:
    static constexpr float kNoShowWait = 1.0f;
    static constexpr float kSkipHandOverDelay = 0.5f;

    Ref<GameObject> ThisObject;
    Ref<GameObject> SkipButton;
    bool useOrbitCamera = false;
    bool PreviewOn = true;
    float dist = 25.0f;
    float height = 5.0f;
    int cameraChangeCount = 0;
    Ref<GameObject> target;
    // Near planes of the two views from the driver's seat, metres: past the
    // windscreen, so the road shows through the glass instead of the glass
    // filling the screen. The other views keep the camera's own.
    float cabNearPlane = 1.05f;
    float cockpitNearPlane = 0.7f;

    void StartShow();
    void skipCamShow();
    void ChangeCamera();

    // ---- inspection
    bool skipped() const { return IsSkiped; }
    bool handedOver() const { return handedOver_; }
    bool showRunning() const;
    ChaseCamera* chaseCamera() const { return carCamera.get(); }
    OrbitCamera* orbitCamera() const { return orbitScript.get(); }

    static void reflect(TypeBuilder<CamManager>& t);

protected:
    void onStart() override;
    void onFrame() override;
    void onAfterFrame() override;

private:
    Routine ONStartCheckPlayerEninge();
    Routine GetDiffView();
    void BannerCallDeley();
    void handOver();
    void applyCameraConfig();
    void placeChaseAt(const GameObject& point);
    void refreshChase();
    void enableRig();
    void setNearPlane(float metres);
    void settleAfterShow();

    Ref<ChaseCamera> carCamera;
    Ref<OrbitCamera> orbitScript;
    Ref<CockpitCamera> cockpitCamera;
    Ref<WheelCamera> wheelCamera;
    bool IsSkiped = false;
    bool handedOver_ = false;
    uint64_t showRoutine_ = 0;
    bool showActive_ = false;
    // The rig camera's own near plane, taken when the rig starts.
    float ownNearPlane_ = 0.3f;
};

}  // namespace hl
