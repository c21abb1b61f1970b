#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/data/Registry.h"
#include "vehicle/RigKinematics.h"

namespace hl {

class HoldButton;
class TerrainCollider;
class Text;
class TrailerPhysics;
class VehicleController;

// The reversing aid of the driving HUD. While the player's truck is in
// reverse with a trailer hitched, it predicts where the truck's rear axle
// and the trailer's axle will go for the next metres at the steering given
// (the app draws both on the ground, red from where the rig would fold past
// saving), shows the trailer's angle, and offers a hold-to-assist button:
// held, it steers for the player, backing the trailer onto the job's drop
// point when it lies behind, otherwise straightening the rig. Shows nothing
// at any other time.
class ReversingAid : public Behaviour {
public:
    static Ref<ReversingAid> instance;

    Ref<GameObject> AnglePanel;  // the trailer's angle, shown while the aid is
    Ref<Text> AngleText;
    Ref<HoldButton> AssistButton;  // shown while the aid is
    Ref<VehicleController> Truck;  // unset: the player's truck of the scene's manager
    float PathLength = 10;         // metres ahead of the backing rig
    float TargetRange = 60;        // a drop point further than this is not aimed at
    // As shown: the trailer's angle in degrees (positive: its tail swings
    // out left), and the steering the aid suggests, -1 full left .. 1 right.
    float Articulation = 0;
    float SuggestedSteer = 0;
    bool Showing = false;

    // ---- what the HUD and the app read
    bool showing() const { return Showing; }
    bool assisting() const;  // the assist steers now
    const RigPrediction& prediction() const { return prediction_; }
    // Changes whenever what the paths would draw changes.
    uint64_t pathVersion() const { return pathVersion_; }

    // The angle line of the HUD ("挂车 Trailer 12°").
    static std::string angleText(float degrees, bool pastSaving);

    static void reflect(TypeBuilder<ReversingAid>& t);

protected:
    void onCreate() override;
    void onAfterFrame() override;
    void onDisable() override;
    void onDestroy() override;

private:
    VehicleController* truck() const;
    TrailerPhysics* hitched() const;
    // The drop point to back onto, if one is in reach behind the trailer.
    bool target(Vec3& at) const;
    void route(VehicleController* truck);
    void show(bool on);

    VehicleController* routed_ = nullptr;
    Ref<VehicleController> routedRef_;
    Ref<TerrainCollider> land_;  // the rolling ground the paths lie on, if the world has one
    bool landLooked_ = false;
    RigPrediction prediction_;
    bool pastSaving_ = false;
    int shownDegrees_ = 1000;
    uint64_t pathVersion_ = 0;
};

}  // namespace hl
